/*
 * Drives KPlayer and runMessageLoop with injected window events, fixed clock steps and documents
 * written to temporary folders. RecordingServices logs every per-frame service call in order, so
 * the tests can check the sequence and the arguments. Each Player test creates a fresh 96 by 64
 * player after a GL context is made current, and TearDown destroys it and clears pending events.
 * StopSignals adds signal handlers around the same fixture, so a raised SIGTERM or SIGINT is
 * recorded and read by the loop instead of ending the process.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/kplayer.h"
#include "app/loading_screen.h"
#include "app/message_loop.h"
#include "bitmap/bitmap.h"
#include "engine/services.h"
#include "gpu/ktexture.h"
#include "platform/events.h"
#include "platform/framebuffer.h"
#include "platform/stop_signals.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"
#include "test_documents.h"

namespace quib {
namespace {

// Each override appends its call and its arguments to calls; touchStep instead stores the mouse
// state and the size in two parallel vectors.
class RecordingServices : public FrameServices {
 public:
  void touchStep(const MouseState& mouse, uint32_t width, uint32_t height) override {
    touches.push_back(mouse);
    sizes.emplace_back(width, height);
  }
  void receiveHostMessages() override { calls.push_back("receive"); }
  void publishTime(float now) override { calls.push_back("publish " + std::to_string(now)); }
  void runFrameScript(const std::string& script) override { calls.push_back("run " + script); }
  void syncScriptGlobals(float now) override {
    calls.push_back("sync");
    // Only this override forwards to the base, so the base's script-global work still happens
    // after the call is logged.
    FrameServices::syncScriptGlobals(now);
  }
  std::vector<std::string> calls;
  std::vector<MouseState> touches;
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
};

class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ensureGLContext());  // the video driver is up
    player = std::make_unique<KPlayer>(services);
    ASSERT_TRUE(player->create("test", 0, 0, 96, 64, 32, 60, false));
    // Drops events queued while the window was made, so each loop sees only the events the test
    // injects.
    flushEvents();
  }
  // The player goes first, then the loading screen's state; the context is made current again so
  // the next test's SetUp finds one.
  void TearDown() override {
    player.reset();
    loadingScreen().reset();
    flushEvents();
    test::ensureGLContext();
  }
  // Asks for 720 by 480 whatever the window's size; with no frame count the loop ends only on an
  // injected key, close or quit event.
  int loop(std::optional<uint32_t> frames = std::nullopt) {
    return runMessageLoop(*player, services, {720, 480, frames, {}});
  }
  // Tags the event with the player's window so the loop treats it as its own.
  WindowEvent event(EventKind kind) {
    WindowEvent e;
    e.kind = kind;
    e.windowId = player->windowId();
    return e;
  }

  RecordingServices services;
  std::unique_ptr<KPlayer> player;
};

// The loader's progress reaches the loading screen only while loading is true, so the second
// notice leaves the counter at 1.
TEST_F(Player, BuildsTheCatalogAndBecomesTheLoadersProgress) {
  EXPECT_EQ(player->classCount, 102);
  EXPECT_EQ(player->nodeCount, 0);
  loadingScreen().loading = true;
  quib::services().loading().setTotal(4);
  quib::services().loading().nodeAboutToExecute();
  EXPECT_EQ(loadingScreen().counter, 1);
  EXPECT_EQ(loadingScreen().total, 4);
  loadingScreen().loading = false;
  quib::services().loading().nodeAboutToExecute();
  EXPECT_EQ(loadingScreen().counter, 1);
}

TEST_F(Player, EscapeEndsTheLoopWithCode27) {
  WindowEvent escape = event(EventKind::Key);
  escape.code = kEscapeKey;
  injectEvent(escape);
  EXPECT_EQ(loop(), 27);
}

TEST_F(Player, ClosingTheWindowEndsTheLoopWithCode0) {
  injectEvent(event(EventKind::Close));
  EXPECT_EQ(loop(), 0);
  EXPECT_TRUE(player->quitRequested);
}

// loop(3) swaps exactly three times, and loop(0) returns 0 without drawing a frame.
TEST_F(Player, FrameLimitEndsTheLoopAfterThatManyFrames) {
  int frames = 0;
  player->beforeSwap = [&] { ++frames; };
  EXPECT_EQ(loop(3), 0);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(loop(0), 0);
  EXPECT_EQ(frames, 3);
}

// Each of the five events, including Other, gives exactly one touch step. The -5 from the move is
// passed on unclamped and is kept by the later events, and the button reads 1 from the press until
// the release.
TEST_F(Player, EveryEventFeedsTheTouchStepWithTheRequestedSize) {
  WindowEvent move = event(EventKind::MouseMove);
  move.x = -5;  // left of the window
  move.y = 7;
  WindowEvent escape = event(EventKind::Key);
  escape.code = kEscapeKey;
  for (const WindowEvent& e : {move, event(EventKind::LeftButtonDown), event(EventKind::Other),
                               event(EventKind::LeftButtonUp), escape}) {
    injectEvent(e);
  }
  EXPECT_EQ(loop(), 27);
  ASSERT_EQ(services.touches.size(), 5u);
  const uint8_t buttons[] = {0, 1, 1, 0, 0};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(services.touches[i].x, -5) << i;
    EXPECT_EQ(services.touches[i].y, 7) << i;
    EXPECT_EQ(services.touches[i].button, buttons[i]) << i;
    EXPECT_EQ(services.sizes[i], std::make_pair(720u, 480u));
  }
}

// A zero height is stored as 1, while the width of 200 is kept.
TEST_F(Player, ResizeToZeroHeightStoresOne) {
  WindowEvent resize = event(EventKind::Resize);
  resize.width = 200;
  resize.height = 0;
  injectEvent(resize);
  injectEvent(event(EventKind::Quit));
  EXPECT_EQ(loop(), 0);
  EXPECT_EQ(player->width, 200);
  EXPECT_EQ(player->height, 1);
}

// A file that does not parse loads 0 nodes; no script or service call happens, and every channel
// of all five frames stays under 25.5.
TEST_F(Player, WithoutADocumentTheIdleFrameClearsToADarkColour) {
  test::TempDir dir;
  EXPECT_EQ(player->load(dir.write("broken.quib", "not a document")), 0);
  player->prepareFirstFrame();
  EXPECT_TRUE(services.calls.empty());  // nothing runs without a document
  std::vector<RgbaImage> frames;
  player->beforeSwap = [&] { frames.push_back(readFramebuffer(96, 64)); };
  EXPECT_EQ(loop(5), 0);
  ASSERT_EQ(frames.size(), 5u);
  for (const RgbaImage& image : frames) {
    for (uint8_t value : image.pixels) ASSERT_LT(value, 0.1 * 255);
  }
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(Player, DocumentFramesRunTheirStepsInOrderOnTheFixedClock) {
  test::TempDir dir;
  player->clock.setFixedStep(0.5);
  player->clock.elapsed();  // readings before the load do not count
  ASSERT_EQ(player->load(test::writeFillDocument(dir, 0xFF336699, "step()")), 1);
  ASSERT_NE(player->document.root, nullptr);
  player->prepareFirstFrame();
  int swaps = 0;
  player->beforeSwap = [&] { ++swaps; };
  EXPECT_EQ(loop(2), 0);
  EXPECT_EQ(swaps, 2);
  const std::vector<std::string> expected = {
      "publish 0.000000", "run step()", "sync",
      "receive", "publish 0.500000", "run step()", "sync",
      "receive", "publish 1.000000", "run step()", "sync"};
  EXPECT_EQ(services.calls, expected);
  EXPECT_TRUE(player->document.root->valid);  // the root was updated
  EXPECT_NE(player->document.root->output, nullptr);
}

// The Fill's pixels go once its only reader has uploaded them; when the
// upload runs again the Fill is made again first, and the texture is right.
TEST_F(Player, ABitmapOnlyAnUploadReadsLetsGoOfItsPixels) {
  test::TempDir dir;
  // The upload document has three nodes: the Fill, its texture and the selecting root.
  ASSERT_EQ(player->load(test::writeUploadDocument(dir, 0xFF336699)), 3);
  player->prepareFirstFrame();
  EXPECT_EQ(loop(2), 0);
  OperatorNode& fill = *player->document.nodes[0];
  OperatorNode& texture = *player->document.nodes[1];
  auto* bitmap = dynamic_cast<Bitmap*>(fill.output.get());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->pixels, nullptr);
  // Reads texel (8, 8) of the 16 by 16 texture, at byte offset (8*16+8)*4 = 544; it binds 0 when
  // the output is not a KTexture.
  auto centreTexel = [&] {
    auto* t = dynamic_cast<KTexture*>(texture.output.get());
    std::vector<uint8_t> texels(16 * 16 * 4);
    glBindTexture(GL_TEXTURE_2D, t ? t->glName() : 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const uint8_t* p = &texels[(8 * 16 + 8) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(centreTexel(), (std::vector<int>{0x33, 0x66, 0x99, 255}));
  texture.invalidate();  // as the host does when it sets a parameter
  // Updating the root after invalidating it re-runs the chain, and the Fill's pixels are released
  // again afterwards.
  player->document.root->invalidate();
  player->document.root->update();
  EXPECT_EQ(centreTexel(), (std::vector<int>{0x33, 0x66, 0x99, 255}));
  EXPECT_EQ(dynamic_cast<Bitmap*>(fill.output.get())->pixels, nullptr);
}

class StopSignals : public Player {
 protected:
  void SetUp() override {
    Player::SetUp();
    installStopSignals();
  }
  void TearDown() override {
    clearStopSignal();
    Player::TearDown();
  }
};

// For SIGTERM and SIGINT the loop returns 128 plus the signal number without drawing, so frames
// stays 0; the recorded signal is cleared before each raise.
TEST_F(StopSignals, EndTheLoopBeforeTheNextFrameWith128PlusTheSignal) {
  int frames = 0;
  player->beforeSwap = [&] { ++frames; };
  for (int signal : {SIGTERM, SIGINT}) {
    clearStopSignal();
    std::raise(signal);  // the process goes on: the handler only records it
    EXPECT_EQ(stopSignal(), signal);
    EXPECT_EQ(loop(5), 128 + signal);
  }
  EXPECT_EQ(frames, 0);
}

// The signal is raised after the first frame is prepared; frame() must then skip the Fill, leaving
// the root invalid and without output.
TEST_F(StopSignals, EndAnEvaluationAtTheNextNode) {
  test::TempDir dir;
  ASSERT_EQ(player->load(test::writeFillDocument(dir)), 1);
  player->prepareFirstFrame();
  std::raise(SIGTERM);
  player->frame();
  EXPECT_FALSE(player->document.root->valid) << "the node was not executed";
  EXPECT_EQ(player->document.root->output, nullptr);
}

}  // namespace
}  // namespace quib
