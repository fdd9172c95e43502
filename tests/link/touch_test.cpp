/*
 * Checks how mouse input becomes touch messages. TouchGesture::step takes a mouse state and the
 * window size and returns a REQ_TOUCH_ACTION text for a tap or a drag, or empty text when nothing
 * is handed over. Its state field reads 0 when idle, 1 while pressed and 2 once the press has
 * moved into a drag. toTouchUnits scales a pixel coordinate to units of 4096 across the window,
 * and touchStep passes the shared gesture's messages to the script's add_msg.
 */
#include "link/touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_host.h"

namespace quib {
namespace {

std::string tap(int f0, int x, int y) {
  return "DEST[0201]SRC[0903]MSG[REQ_TOUCH_ACTION]PARAM[MODE[TAP]F0[" + std::to_string(f0) + "]F0X[" +
         std::to_string(x) + "]F0Y[" + std::to_string(y) + "]]*";
}

std::string drag(int f0, int x, int y, int sx, int sy) {
  return "DEST[0201]SRC[0903]MSG[REQ_TOUCH_ACTION]PARAM[MODE[DRAG]F0[" + std::to_string(f0) + "]F0X[" +
         std::to_string(x) + "]F0Y[" + std::to_string(y) + "]SX[" + std::to_string(sx) + "]SY[" +
         std::to_string(sy) + "]]*";
}

// The mouse is given as x, y and button; message is the exact text step must return, and state is
// gesture.state afterwards.
struct TouchEvent {
  MouseState mouse;
  std::string message;  // empty: nothing handed over
  int state;
};

struct TouchCase {
  const char* name;
  std::vector<TouchEvent> events;
};

// A 4096 x 4096 window keeps pixels and touch units equal.
TEST(TouchStep, GesturesBecomeTapsAndDrags) {
  // The move from (0, 0) to (30, 40) is exactly 50 units, so it is still a tap, while 51 units
  // switches to state 2 yet still reports that move as a tap. Later moves report drags whose SX
  // and SY keep the press point, and releasing sends one last drag with F0 0 and then nothing.
  const TouchCase cases[] = {
      {"idle stays quiet", {{{10, 10, 0}, "", 0}, {{20, 20, 0}, "", 0}}},
      {"tap and release",
       {{{100, 200, 1}, tap(1, 100, 200), 1}, {{100, 200, 0}, tap(0, 100, 200), 0}}},
      {"a held button repeats the tap", {{{5, 5, 1}, tap(1, 5, 5), 1}, {{5, 5, 1}, tap(1, 5, 5), 1}}},
      {"50 units is still a tap",
       {{{0, 0, 1}, tap(1, 0, 0), 1}, {{30, 40, 1}, tap(1, 30, 40), 1}, {{30, 40, 1}, tap(1, 30, 40), 1}}},
      {"51 units turns into a drag",
       {{{1000, 1000, 1}, tap(1, 1000, 1000), 1},
        {{1051, 1000, 1}, tap(1, 1051, 1000), 2},
        {{1200, 900, 1}, drag(1, 1200, 900, 1000, 1000), 2},
        {{1300, 900, 0}, drag(0, 1300, 900, 1000, 1000), 0},
        {{1300, 900, 0}, "", 0}}},
      {"negative coordinates",
       {{{-30, -4, 1}, tap(1, -30, -4), 1}, {{-100, -4, 1}, tap(1, -100, -4), 2},
        {{-100, -8, 0}, drag(0, -100, -8, -30, -4), 0}}},
  };
  for (const TouchCase& c : cases) {
    TouchGesture gesture;
    for (const TouchEvent& e : c.events) {
      EXPECT_EQ(gesture.step(e.mouse, 4096, 4096), e.message) << c.name;
      EXPECT_EQ(gesture.state, e.state) << c.name;
    }
  }
}

TEST(TouchStep, TouchUnitsFollowTheRequestedSize) {
  // 360 of 720 is half of 4096, giving 2048. 719 of 720 gives 4096 × 719 / 720 = 4090.3, kept as
  // 4090. -1 gives -5.69, truncated to -5. A size of 0 gives 0 instead of dividing.
  EXPECT_EQ(toTouchUnits(360, 720), 2048);
  EXPECT_EQ(toTouchUnits(240, 480), 2048);
  EXPECT_EQ(toTouchUnits(719, 720), 4090);
  EXPECT_EQ(toTouchUnits(-1, 720), -5);  // truncated towards zero
  // 32767 × 4096 is 134213632, which still fits in a 32-bit int.
  EXPECT_EQ(toTouchUnits(32767, 1), 32767 * 4096);
  EXPECT_EQ(toTouchUnits(100, 0), 0);
  TouchGesture gesture;
  // x and y scale by their own sizes, 720 and 480, so (360, 240) lands at 2048 on both axes.
  EXPECT_EQ(gesture.step({360, 240, 1}, 720, 480), tap(1, 2048, 2048));
}

TEST(TouchStep, MessagesReachAddMsg) {
  ScriptHost& host = scriptHost();
  host.reset();
  host.start();
  host.run(std::string("got = {} function add_msg(m) got[#got + 1] = m end"));
  // The gesture is shared, so it is reset before and after this test to keep earlier and later
  // tests out of each other's way.
  touchGesture().reset();
  touchStep({360, 240, 1}, 720, 480);
  touchStep({360, 240, 0}, 720, 480);
  // The second release goes from idle to idle and must add no message, leaving two.
  touchStep({360, 240, 0}, 720, 480);
  EXPECT_EQ(host.getNumber("#got"), 2);
  EXPECT_EQ(host.getWholeText("got[1]"), tap(1, 2048, 2048));
  EXPECT_EQ(host.getWholeText("got[2]"), tap(0, 2048, 2048));
  EXPECT_EQ(host.getText("extract_value(got[2], 'F0X')"), "2048");
  host.reset();
  touchGesture().reset();
}

}  // namespace
}  // namespace quib
