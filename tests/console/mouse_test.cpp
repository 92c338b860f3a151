// The mouse: the terminal's reports decoded into events, and the driver's
// queue, wake-up keys and double clicks as a program sees them.
#include <gtest/gtest.h>

#include <string>

#include "console/crt.h"
#include "console/headless.h"
#include "console/mouse.h"
#include "console/terminal_keys.h"

using console::terminal::KeyDecoder;
using console::terminal::Parse;

TEST(MouseReports, EachFormDecodesToItsEvent) {
  const KeyDecoder d;
  struct Case {
    const char* bytes;
    MOUSEKIND kind;
    MOUSEBUTTON button;
    int col, row;
  };
  const Case cases[] = {
      {"\x1b[<0;10;5M", MOUSEKIND::PRESS, MOUSEBUTTON::LEFT, 10, 5},
      {"\x1b[<0;10;5m", MOUSEKIND::RELEASE, MOUSEBUTTON::LEFT, 10, 5},
      {"\x1b[<2;1;25M", MOUSEKIND::PRESS, MOUSEBUTTON::RIGHT, 1, 25},
      {"\x1b[<1;3;4M", MOUSEKIND::PRESS, MOUSEBUTTON::MIDDLE, 3, 4},
      {"\x1b[<32;11;6M", MOUSEKIND::MOTION, MOUSEBUTTON::LEFT, 11, 6},
      {"\x1b[<64;7;8M", MOUSEKIND::WHEELUP, MOUSEBUTTON::NONE, 7, 8},
      {"\x1b[<65;7;8M", MOUSEKIND::WHEELDOWN, MOUSEBUTTON::NONE, 7, 8},
      {"\x1b[<16;2;3M", MOUSEKIND::PRESS, MOUSEBUTTON::LEFT, 2, 3},        // with Ctrl
      {"\x1b[<0;300;90M", MOUSEKIND::PRESS, MOUSEBUTTON::LEFT, 300, 90},  // past 223
      {"\x1b[M *%", MOUSEKIND::PRESS, MOUSEBUTTON::LEFT, 10, 5},          // the older form
      {"\x1b[M#*%", MOUSEKIND::RELEASE, MOUSEBUTTON::LEFT, 10, 5},
      {"\x1b[M`!!", MOUSEKIND::WHEELUP, MOUSEBUTTON::NONE, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const auto r = d.decode(c.bytes, false);
    ASSERT_EQ(r.result, Parse::Mouse);
    EXPECT_EQ(r.length, std::string(c.bytes).size());
    EXPECT_EQ(r.mouse.kind, c.kind);
    EXPECT_EQ(r.mouse.button, c.button);
    EXPECT_EQ(r.mouse.col, c.col);
    EXPECT_EQ(r.mouse.row, c.row);
  }
}

TEST(MouseReports, UnfinishedReportsWaitAndBrokenOnesTypeNothing) {
  const KeyDecoder d;
  for (const char* part : {"\x1b[<", "\x1b[<0;1", "\x1b[<0;10;5", "\x1b[M", "\x1b[M "}) {
    SCOPED_TRACE(testing::PrintToString(std::string(part)));
    EXPECT_EQ(d.decode(part, false).result, Parse::NeedMore);
    const auto r = d.decode(part, true);
    EXPECT_EQ(r.result, Parse::Dropped);
    EXPECT_EQ(r.length, std::string(part).size());
  }
  // A report with too many or too few fields, or motion without a button.
  for (const char* bad : {"\x1b[<0;1;2;3M", "\x1b[<0;1M", "\x1b[<35;4;4M", "\x1b[<0;1;2x"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bad)));
    const auto r = d.decode(bad, false);
    EXPECT_EQ(r.result, Parse::Dropped);
    EXPECT_EQ(r.length, std::string(bad).size());
  }
}

TEST(MouseDriver, EventsWakeKeyWaitsOnlyAfterAResetAndAsTheMaskSays) {
  console::headless::start();
  // Before a reset the clicks are dropped: the key after them is read.
  console::headless::keys("<Click:5,6>x");
  EXPECT_EQ(BIOSREADKEY() & 0xFF, 'x');

  int buttons = 0;
  ASSERT_TRUE(MOUSERESET(buttons));
  EXPECT_EQ(buttons, 3);
  console::headless::keys("<Press:5,6><Drag:6,6><Release:7,6><WheelDown:1,1>");
  MOUSEEVENT e{};
  EXPECT_TRUE(ISMOUSEKEY(BIOSREADKEY()));
  ASSERT_TRUE(MOUSEREAD(e));
  EXPECT_EQ(e.KIND, MOUSEKIND::PRESS);
  EXPECT_EQ(e.COL, 5);
  EXPECT_EQ(e.ROW, 6);
  int col = 0, row = 0;
  uint8_t held = 0;
  MOUSESTATUS(col, row, held);
  EXPECT_EQ(held, 1);
  // By default motion and release only move the state; the wheel wakes.
  EXPECT_TRUE(ISMOUSEKEY(BIOSREADKEY()));
  ASSERT_TRUE(MOUSEREAD(e));
  EXPECT_EQ(e.KIND, MOUSEKIND::WHEELDOWN);
  EXPECT_FALSE(MOUSEREAD(e));
  MOUSESTATUS(col, row, held);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(col, 1);

  MOUSEWAKE(MOUSEWAKEPRESS | MOUSEWAKERELEASE | MOUSEWAKEMOTION);
  console::headless::keys("<Press:2,2><Drag:3,2><Release:3,2>");
  for (MOUSEKIND k : {MOUSEKIND::PRESS, MOUSEKIND::MOTION, MOUSEKIND::RELEASE}) {
    EXPECT_TRUE(ISMOUSEKEY(BIOSREADKEY()));
    ASSERT_TRUE(MOUSEREAD(e));
    EXPECT_EQ(e.KIND, k);
  }
  MOUSEOFF();
  console::headless::keys("<Click:1,1>y");
  EXPECT_EQ(BIOSREADKEY() & 0xFF, 'y');
}

TEST(MouseDriver, ASecondPressOnTheSameCellSoonAfterIsADoubleClick) {
  console::headless::start();
  int buttons = 0;
  ASSERT_TRUE(MOUSERESET(buttons));
  // Presses 50 ms apart (the script's pace): the second is a double click, a
  // third starts anew; a press on another cell is a single click.
  console::headless::keys("<Click:4,4><Click:4,4><Click:4,4><Click:5,4>");
  std::vector<int> clicks;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(ISMOUSEKEY(BIOSREADKEY()));
    MOUSEEVENT e{};
    ASSERT_TRUE(MOUSEREAD(e));
    clicks.push_back(e.CLICKS);
  }
  EXPECT_EQ(clicks, (std::vector<int>{1, 2, 1, 1}));
}

TEST(MouseDriver, DosMouseOffLeavesTheMouseToTheTerminal) {
  console::headless::start();
  setenv("DOS_MOUSE", "off", 1);
  int buttons = 7;
  EXPECT_FALSE(MOUSERESET(buttons));
  unsetenv("DOS_MOUSE");
  EXPECT_EQ(buttons, 0);
  EXPECT_FALSE(MOUSEACTIVE());
}
