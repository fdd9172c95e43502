// Helpers for the texture tests: bitmaps with known pixels, read-back of
// GL images, execution contexts built by hand and log capture.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "engine/bits.h"
#include "engine/context.h"
#include "engine/log.h"
#include "gpu/gpu_state.h"
#include "gpu/ktexture.h"
#include "platform/gl.h"
#include "support/gl_fixture.h"

namespace quib::test {

using Pixel = std::array<float, 4>;

// Calls f for every pixel, row y = 0 first, and copies its four floats into place. allocate takes
// a single side, so every image is square.
inline std::unique_ptr<Bitmap> makeBitmap(int side, const std::function<Pixel(int x, int y)>& f) {
  auto b = std::make_unique<Bitmap>();
  b->allocate(side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      Pixel p = f(x, y);
      std::memcpy(b->pixel(x, y), p.data(), sizeof p);
    }
  return b;
}

inline std::unique_ptr<Bitmap> solidBitmap(int side, Pixel p) {
  return makeBitmap(side, [p](int, int) { return p; });
}

using Texel = std::array<int, 4>;

// Level `level` of the image target of the texture `name` bound to
// bindTarget, bottom row first as GL keeps it.
struct TexImage {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  Texel at(int s, int t) const {
    // Each row is width times 4 bytes, which is always a multiple of 4, so GL's default pack
    // alignment adds no padding. t counts rows from the bottom.
    const uint8_t* p = bytes.data() + (static_cast<size_t>(t) * width + s) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

inline TexImage readTexImage(GLenum bindTarget, GLenum imageTarget, GLuint name, int level = 0) {
  TexImage img;
  // Leaves name bound to bindTarget. imageTarget differs from bindTarget only for cube faces, such
  // as GL_TEXTURE_CUBE_MAP_POSITIVE_X + i.
  glBindTexture(bindTarget, name);
  glGetTexLevelParameteriv(imageTarget, level, GL_TEXTURE_WIDTH, &img.width);
  glGetTexLevelParameteriv(imageTarget, level, GL_TEXTURE_HEIGHT, &img.height);
  img.bytes.resize(static_cast<size_t>(img.width) * img.height * 4);
  // A missing level reports width 0, so the read is skipped and the image comes back empty. Tests
  // rely on this to see that no level was built.
  if (!img.bytes.empty())
    glGetTexImage(imageTarget, level, GL_RGBA, GL_UNSIGNED_BYTE, img.bytes.data());
  return img;
}

inline TexImage read2D(const KTexture& t, int level = 0) {
  return readTexImage(GL_TEXTURE_2D, GL_TEXTURE_2D, t.glName(), level);
}

inline GLint texParameter(GLenum target, GLuint name, GLenum pname) {
  // The texture is bound first because the query reads whatever is bound to target.
  glBindTexture(target, name);
  GLint v = 0;
  glGetTexParameteriv(target, pname, &v);
  return v;
}

inline GLfloat texParameterf(GLenum target, GLuint name, GLenum pname) {
  glBindTexture(target, name);
  GLfloat v = 0;
  glGetTexParameterfv(target, pname, &v);
  return v;
}

// An execution context for one operator call: parameter words, inputs and
// the output texture.
struct OperatorCall {
  // Thirty-two zeroed parameter words. slot must be below 32, and setVector takes three slots
  // starting at slot.
  std::vector<uint32_t> values = std::vector<uint32_t>(32, 0);
  std::string text;
  ExecutionContext context;

  void setInt(int slot, int32_t v) { values[slot] = static_cast<uint32_t>(v); }
  void setFloat(int slot, float v) { values[slot] = bitsFromFloat(v); }
  void setVector(int slot, float x, float y, float z) {
    setFloat(slot, x);
    setFloat(slot + 1, y);
    setFloat(slot + 2, z);
  }

  ExecutionContext& prepare(KTexture& output, const std::vector<Bitmap*>& bitmaps,
                            const std::vector<KTexture*>& textures) {
    // Clearing first lets prepare run again on the same object. Only the addresses of values and
    // text are stored, so this object must outlive the context's use of them.
    context.clearInputs();
    context.currentValues = values.data();
    context.text = &text;
    for (Bitmap* b : bitmaps) context.bitmapInputs.push_back(b);
    for (KTexture* t : textures) context.textureInputs.push_back(t);
    // Bitmaps and textures count together, so one of each gives 2.
    context.inputCount = static_cast<int>(bitmaps.size() + textures.size());
    context.textureOutput = &output;
    return context;
  }
};

struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // Every logged line is appended. The destructor installs an empty sink, so logging no longer
    // reaches a destroyed capture.
    setLogSink([this](const char* text) { lines.emplace_back(text); });
  }
  ~LogCapture() { setLogSink({}); }
  bool contains(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// GL tests of the texture subsystem start with the process-wide values fresh.
class TextureTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // The process-wide texture state is reset after the GL setup, so nothing an earlier test left
    // there carries over.
    gpuState().reset();
  }
  void TearDown() override {
    // glGetError also clears the flag it returns, so this one check covers the whole test.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
};

}  // namespace quib::test
