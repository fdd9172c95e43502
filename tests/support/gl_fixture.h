// The shared headless GL fixture: one hidden off-screen window with a
// current compatibility-profile context per test executable, opened on
// first use and closed after the last test.
#pragma once
#include <gtest/gtest.h>

#include "platform/framebuffer.h"

namespace quib::test {

constexpr int kGLWidth = 256;
constexpr int kGLHeight = 256;

// Opens the window and context once (the off-screen video driver is chosen
// unless the environment names another) and makes the context current.
// False when no context can be had.
bool ensureGLContext();

// The fixture window's id, for injecting window events (0 without one).
uint32_t glWindowId();

// Reads width x height pixels from the lower-left corner of the back
// buffer, top row first (the whole fixture window by default).
RgbaImage readBack(int width = kGLWidth, int height = kGLHeight);

// Tests that draw: the context is current, the one-time GL set-up has run,
// the viewport covers the window and GL errors are drained before each test.
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace quib::test
