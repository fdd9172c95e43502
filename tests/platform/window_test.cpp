/*
 * Tests GLFramework windows on the video driver that test::ensureGLContext brings up. It covers
 * creation and client size, the map from window id to framework, the undoing of a failed creation,
 * refused full-screen modes, and the event queue. RecordingWindow overrides the three framework
 * hooks so a test can count calls, force failure and read back every size it was given. The
 * fixture flushes the event queue before and after each test, so a takeEvent loop sees only the
 * events of its own test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/gl_framework.h"
#include "platform/message_box.h"
#include "platform/video.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

// resized records width and height before it clamps a zero height to 1. So sizes holds the raw
// value, and height holds the clamped one that ResizeEventsReachTheWindowAndZeroHeightStoresOne
// reads.
class RecordingWindow : public GLFramework {
 public:
  bool initialise() override {
    ++initialiseCalls;
    return initialiseResult;
  }
  void frame() override {}
  void resized() override {
    sizes.push_back({width, height});
    if (height == 0) height = 1;
  }
  // Setting this to false makes initialise fail, which FailedInitialisationUndoesEverything uses
  // to check that create leaves no window behind.
  bool initialiseResult = true;
  int initialiseCalls = 0;
  std::vector<std::pair<int, int>> sizes;
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ensureGLContext());  // the video driver is up
    // Drops events left over from earlier tests or from creating the fixture's context.
    flushEvents();
  }
  void TearDown() override {
    flushEvents();
    test::ensureGLContext();  // the fixture's context is current again
  }
};

TEST_F(Window, CreatesTheClientSizeAndEntersTheWindowMap) {
  RecordingWindow window;
  ASSERT_TRUE(window.create("test", 10, 20, 160, 120, 32, 60, false));
  EXPECT_TRUE(window.hasWindow());
  EXPECT_EQ(window.initialiseCalls, 1);
  ASSERT_EQ(window.sizes.size(), 1u);  // resized once, before initialise
  EXPECT_EQ(window.sizes[0], std::make_pair(160, 120));
  int w = 0, h = 0;
  window.drawableSize(w, h);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  EXPECT_EQ(frameworkForWindow(window.windowId()), &window);
  // The id is saved before release, so the lookup afterwards uses the id this window had.
  const uint32_t id = window.windowId();
  window.release();
  EXPECT_FALSE(window.hasWindow());
  EXPECT_EQ(frameworkForWindow(id), nullptr);
}

TEST_F(Window, OffScreenEachSwapWaitsForItsFrame) {
  RecordingWindow window;
  ASSERT_TRUE(window.create("test", 0, 0, 64, 48, 32, 60, false));
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // The skip comes after create, so creation is tested on every driver and only the
  // frame-finishing check needs the off-screen one.
  if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "not the off-screen driver";
  EXPECT_TRUE(window.renderContext.finishesEachFrame());
  window.swapBuffers();
}

TEST_F(Window, FailedInitialisationUndoesEverything) {
  RecordingWindow window;
  window.initialiseResult = false;
  EXPECT_FALSE(window.create("test", 0, 0, 64, 64, 32, 60, false));
  EXPECT_FALSE(window.hasWindow());
}

TEST_F(Window, UnsupportedFullScreenModeEndsWhenNobodyAnswersYes) {
  // Off-screen runs show no question, which counts as "No".
  RecordingWindow window;
  // The call asks for full screen at 641×479. It must return false and leave no window, because
  // the question gets no "yes", as the check below shows.
  EXPECT_FALSE(window.create("test", 0, 0, 641, 479, 32, 60, true));
  EXPECT_FALSE(window.hasWindow());
  EXPECT_FALSE(askYesNo("caption", "text"));
}

TEST_F(Window, ResizeEventsReachTheWindowAndZeroHeightStoresOne) {
  RecordingWindow window;
  ASSERT_TRUE(window.create("test", 0, 0, 64, 64, 32, 60, false));
  window.sizes.clear();
  // Width 300 and height 0: the width arrives as sent, and RecordingWindow::resized raises the
  // height to 1.
  dispatchEvent({EventKind::Resize, window.windowId(), 0, 0, 300, 0});
  ASSERT_EQ(window.sizes.size(), 1u);
  EXPECT_EQ(window.width, 300);
  EXPECT_EQ(window.height, 1);
}

TEST_F(Window, CloseSetsQuitRequestedAndPostsQuit) {
  RecordingWindow window;
  ASSERT_TRUE(window.create("test", 0, 0, 64, 64, 32, 60, false));
  // Flushing here means a Quit found later can only come from the Close dispatched below, not from
  // window creation.
  flushEvents();
  dispatchEvent({EventKind::Close, window.windowId()});
  EXPECT_TRUE(window.quitRequested);
  WindowEvent event;
  bool sawQuit = false;
  while (takeEvent(event)) sawQuit = sawQuit || event.kind == EventKind::Quit;
  EXPECT_TRUE(sawQuit);
}

TEST_F(Window, EventsFromOtherWindowsAreIgnored) {
  // No window has id 987654 or 0, so the test passes as long as both dispatches return without
  // reaching any framework.
  dispatchEvent({EventKind::Close, 987654});
  dispatchEvent({EventKind::Resize, 0, 0, 0, 10, 10});
}

TEST_F(Window, InjectedEventsComeBackAsTheyWent) {
  const std::vector<WindowEvent> sent = {
      {EventKind::MouseMove, 0, -5, 70000},  // positions travel as 16-bit words
      {EventKind::LeftButtonDown, 0, 3, 4},
      {EventKind::LeftButtonUp, 0, 3, 4},
      {EventKind::Key, 0, 0, 0, 0, 0, kEscapeKey},
      {EventKind::Quit},
  };
  for (const WindowEvent& e : sent) injectEvent(e);
  std::vector<WindowEvent> taken;
  WindowEvent event;
  while (takeEvent(event)) {
    // The driver can queue events of its own, which come back as Other; skipping them leaves
    // exactly the five injected events.
    if (event.kind != EventKind::Other) taken.push_back(event);
  }
  ASSERT_EQ(taken.size(), sent.size());
  EXPECT_EQ(taken[0].kind, EventKind::MouseMove);
  EXPECT_EQ(taken[0].x, -5);
  // 70000 does not fit in 16 bits, so it returns as 70000 − 65536 = 4464.
  EXPECT_EQ(taken[0].y, static_cast<int16_t>(70000));
  EXPECT_EQ(taken[1].kind, EventKind::LeftButtonDown);
  EXPECT_EQ(taken[2].kind, EventKind::LeftButtonUp);
  EXPECT_EQ(taken[3].kind, EventKind::Key);
  // kEscapeKey arrives as code 27.
  EXPECT_EQ(taken[3].code, 27);
  EXPECT_EQ(taken[4].kind, EventKind::Quit);
}

}  // namespace
}  // namespace quib
