// The console operations on display memory, through the headless back-end.
#include <gtest/gtest.h>

#include "console/bios.h"
#include "console/crt.h"
#include "console/headless.h"
#include "dos/dos.h"

namespace hl = console::headless;

// The window, the attribute, the display and the recorded tones are global state. Starting the
// back-end before each test gives it the blank screen and empty tone list that the expectations
// count on.
class Crt : public ::testing::Test {
 protected:
  void SetUp() override { hl::start(); }
};

TEST_F(Crt, WindowIgnoresBadRectanglesAndHomesTheCursor) {
  struct Case { int x1, y1, x2, y2; bool taken; };
  // The refused rectangles have their corners swapped, start at column 0, or reach one past column
  // 80 or row 25.
  const Case cases[] = {
      {10, 5, 20, 8, true}, {20, 5, 10, 8, false}, {10, 8, 20, 5, false},
      {0, 1, 80, 25, false}, {1, 1, 81, 25, false}, {1, 1, 80, 26, false}, {1, 1, 80, 25, true},
  };
  for (const Case& c : cases) {
    // The full window and a cursor at 3,3 are set first, so that a refused call shows as nothing
    // changed. For the full-screen case WINDMIN is 0 either way, and only the homed cursor proves
    // that the call was taken.
    WINDOW(1, 1, 80, 25);
    GOTOXY(3, 3);
    WINDOW(c.x1, c.y1, c.x2, c.y2);
    if (c.taken) {
      // WINDMIN holds the 0-based top row in its high byte and the left column in its low byte:
      // 10,5 gives 0x0409.
      EXPECT_EQ(WINDMIN, ((c.y1 - 1) << 8) | (c.x1 - 1));
      EXPECT_EQ(WHEREX(), 1);
      EXPECT_EQ(WHEREY(), 1);
      EXPECT_EQ(hl::cursorCol(), c.x1);
    } else {
      EXPECT_EQ(WINDMIN, 0) << c.x1 << "," << c.y1;
      EXPECT_EQ(WHEREX(), 3);
    }
  }
}

TEST_F(Crt, GotoOutsideTheWindowIsIgnored) {
  // This window is 11 columns by 4 rows, so column 12 and row 5 are each one too far. The accepted
  // 5,2 is screen column 10 + 5 - 1 = 14 and row 5 + 2 - 1 = 6.
  WINDOW(10, 5, 20, 8);
  GOTOXY(5, 2);
  GOTOXY(12, 1);
  GOTOXY(1, 5);
  GOTOXY(0, 1);
  EXPECT_EQ(WHEREX(), 5);
  EXPECT_EQ(WHEREY(), 2);
  EXPECT_EQ(hl::cursorCol(), 14);
  EXPECT_EQ(hl::cursorRow(), 6);
}

TEST_F(Crt, WriteWrapsAtTheWindowEdgeAndScrollsPastItsBottom) {
  WINDOW(5, 3, 8, 4);
  TEXTATTR = 0x1E;
  WRITE("abcdef");
  EXPECT_EQ(hl::text(5, 3, 4), "abcd");
  EXPECT_EQ(hl::text(5, 4, 4), "ef  ");
  // Filling the window's last cell wraps the cursor and scrolls at once.
  WRITE("gh");
  EXPECT_EQ(hl::text(5, 3, 4), "efgh");
  EXPECT_EQ(hl::text(5, 4, 4), "    ");
  EXPECT_EQ(WHEREX(), 1);
  EXPECT_EQ(WHEREY(), 2);
  WRITE("ij");
  EXPECT_EQ(hl::text(5, 4, 4), "ij  ");
  // This cell was blanked by the scroll, and it carries the current TEXTATTR.
  EXPECT_EQ(hl::attrAt(8, 4), 0x1E);
  EXPECT_EQ(hl::text(4, 3, 1), " ");  // outside the window untouched
}

TEST_F(Crt, LastCellOfTheFullScreenScrollsIt) {
  GOTOXY(1, 1);
  WRITE("top");
  GOTOXY(80, 25);
  WRITE("X");
  // The X was written on row 25 and has already moved up to row 24, which pushed "top" off the
  // screen.
  EXPECT_EQ(hl::text(80, 24, 1), "X");
  EXPECT_EQ(hl::text(1, 1, 3), "   ");
  EXPECT_EQ(WHEREY(), 25);
}

TEST_F(Crt, ControlCharactersActAsTheConsoleDoes) {
  GOTOXY(10, 2);
  // From column 10: a, b, then \b steps back so that c replaces b. \r goes to column 1 for d, and
  // \n moves down without returning to column 1, so Z lands in column 2 of row 3.
  WRITE("ab\bc\rd\nZ");
  EXPECT_EQ(hl::text(1, 2, 12), "d        ac ");
  EXPECT_EQ(hl::text(2, 3, 1), "Z");
  WRITE("\a");
  ASSERT_EQ(hl::tones().size(), 1u);
  WRITE(std::string_view("\x01\xC9", 2));
  EXPECT_EQ(hl::text(3, 3, 2), "☺╔");
}

TEST_F(Crt, ClearInsertAndDeleteStayInsideTheWindow) {
  // Row 25 is left out, because filling its last cell would scroll the screen and shift every
  // letter.
  for (int r = 1; r <= 24; ++r) {
    GOTOXY(1, r);
    WRITE(std::string(80, char('A' + r - 1)));
  }
  WINDOW(3, 2, 6, 5);  // rows B..E, columns 3..6
  TEXTATTR = 0x70;
  GOTOXY(1, 2);
  // Window row 2 is screen row 3. C and D move down within columns 3 to 6 and E drops out of the
  // window, so the DELLINE below brings C back but leaves a blank where E was.
  INSLINE();
  EXPECT_EQ(hl::text(1, 3, 8), "CC    CC");
  EXPECT_EQ(hl::text(1, 4, 8), "DDCCCCDD");
  EXPECT_EQ(hl::text(1, 5, 8), "EEDDDDEE");
  EXPECT_EQ(hl::attrAt(3, 3), 0x70);
  DELLINE();
  EXPECT_EQ(hl::text(1, 3, 8), "CCCCCCCC");
  EXPECT_EQ(hl::text(1, 5, 8), "EE    EE");
  GOTOXY(3, 1);
  CLREOL();
  EXPECT_EQ(hl::text(1, 2, 8), "BBBB  BB");
  CLRSCR();
  EXPECT_EQ(hl::text(1, 4, 8), "DD    DD");
  EXPECT_EQ(hl::text(1, 6, 8), "FFFFFFFF");
}

TEST_F(Crt, ColourRules) {
  struct Case { int fg, bg; uint8_t attr; };
  // The low four bits are the foreground, bits 4 to 6 the background and bit 7 the blink. Adding
  // 16 to a foreground asks for blink: 30 on 4 is 0x80 + 0x40 + 0x0E = 0xCE. A background keeps
  // only three bits, so 9 becomes 1.
  const Case cases[] = {{15, 1, 0x1F}, {16 + 14, 4, 0xCE}, {7, 9, 0x17}, {23, 0, 0x87}, {4, 15, 0x74}};
  for (const Case& c : cases) {
    TEXTATTR = 0;
    TEXTCOLOR(c.fg);
    TEXTBACKGROUND(c.bg);
    EXPECT_EQ(TEXTATTR, c.attr) << c.fg << " on " << c.bg;
  }
  TEXTATTR = 0x8F;
  TEXTCOLOR(2);
  EXPECT_EQ(TEXTATTR, 0x02);  // a colour below 16 clears the blink
  LOWVIDEO();
  TEXTATTR = 0x1F;
  LOWVIDEO();
  EXPECT_EQ(TEXTATTR, 0x17);
  HIGHVIDEO();
  EXPECT_EQ(TEXTATTR, 0x1F);
  NORMVIDEO();
  EXPECT_EQ(TEXTATTR, 0x07);
}

TEST_F(Crt, ExtendedKeysArriveAsTwoReads) {
  // READKEY gives an extended key as 0 and then its scan code, 0x3B for F1. BIOSREADKEY gives both
  // halves in one word, the scan code high: Enter is 0x1C0D.
  hl::keys("a<F1><Alt-Q><Enter>");
  EXPECT_EQ(READKEY(), 'a');
  EXPECT_EQ(READKEY(), 0);
  EXPECT_EQ(uint8_t(READKEY()), 0x3B);
  EXPECT_EQ(READKEY(), 0);
  EXPECT_EQ(uint8_t(READKEY()), 0x10);
  EXPECT_EQ(BIOSREADKEY(), 0x1C0D);
}

TEST_F(Crt, KeyPressedSeesAKeyOnlyOnceItHasBeenTyped) {
  hl::keys("x");
  EXPECT_FALSE(KEYPRESSED());  // the typist is not that quick
  DELAY(100);
  EXPECT_TRUE(KEYPRESSED());
  EXPECT_EQ(READKEY(), 'x');
  EXPECT_FALSE(KEYPRESSED());
}

TEST_F(Crt, AReadPastTheScriptFailsClearly) {
  hl::keys("a");
  // run() hands the failure back as text that names the key that was missing, and halted stays
  // false to tell it from a HALT.
  auto r = hl::run([] {
    READKEY();
    READKEY();
  });
  EXPECT_FALSE(r.halted);
  EXPECT_NE(r.failure.find("key 2"), std::string::npos) << r.failure;
}

TEST_F(Crt, HaltReportsItsCode) {
  auto r = hl::run([] { HALT(3); });
  EXPECT_TRUE(r.halted);
  EXPECT_EQ(r.exitCode, 3);
}

TEST_F(Crt, SoundIsRecordedWithVirtualTime) {
  SOUND(700);
  DELAY(15);
  // A new SOUND ends the tone before it, so 700 Hz gets its own 15 ms entry. The later 18 Hz tone
  // is stopped with no delay and leaves no entry.
  SOUND(900);
  DELAY(15);
  NOSOUND();
  SOUND(18);
  NOSOUND();
  ASSERT_EQ(hl::tones().size(), 2u);
  EXPECT_EQ(hl::tones()[0].hz, 700u);
  EXPECT_EQ(hl::tones()[0].durationMs, 15u);
  EXPECT_EQ(hl::tones()[1].hz, 900u);
}

TEST_F(Crt, CursorShapes) {
  // A start line below the end line hides the cursor, and so does bit 0x20 in the start value.
  SETCURSORSHAPE(20, 1);
  EXPECT_FALSE(hl::cursorVisible());
  SETCURSORSHAPE(6, 6);
  EXPECT_TRUE(hl::cursorVisible());
  SETCURSORSHAPE(0x20, 7);
  EXPECT_FALSE(hl::cursorVisible());
}

TEST(Bios, AdapterDecidesTheSegmentAndThePort) {
  hl::start(true);
  EXPECT_EQ(DISPLAYSEGMENT(), 0xB000);
  EXPECT_EQ(MEMW(0x40, 0x63), 0x3B4);
  hl::start(false);
  EXPECT_EQ(DISPLAYSEGMENT(), 0xB800);
  EXPECT_EQ(MEMW(0x40, 0x63), 0x3D4);
  EXPECT_EQ(MEMW(0x40, 0x00), 0x3F8);
  EXPECT_EQ(MEMW(0x40, 0x06), 0x2E8);
  // Bits 4 and 5 of the BIOS equipment word, both set, mean a monochrome adapter. DISPLAYSEGMENT
  // must follow the word as it is now, not the adapter chosen at start.
  SETMEMW(0x40, 0x10, 0x0030);
  EXPECT_EQ(DISPLAYSEGMENT(), 0xB000);
}

TEST(Bios, VideoInterruptScrollsAndWritesCells) {
  hl::start();
  REGISTERS r;
  // Function 6 with a count of 0 clears the rectangle from CX to DX using the attribute in BH. The
  // headless calls count from 1, so it covers columns 6 to 10 of rows 3 and 4.
  r.AX = 0x0600;  // clear
  r.BX = 0x4000;
  r.CX = (2 << 8) | 5;   // row 2, col 5 (0-based)
  r.DX = (3 << 8) | 9;
  INTR(0x10, r);
  EXPECT_EQ(hl::attrAt(6, 3), 0x40);
  EXPECT_EQ(hl::attrAt(10, 4), 0x40);
  EXPECT_EQ(hl::attrAt(11, 4), 0x07);
  r = {};
  r.AX = 0x0200;
  r.DX = (0 << 8) | 78;
  INTR(0x10, r);
  // Function 9 writes the character in AL, CX times, from the cursor set above at column 79. The
  // third A runs on to the start of row 2.
  r.AX = 0x0941;
  r.BX = 0x001E;
  r.CX = 3;
  INTR(0x10, r);
  EXPECT_EQ(hl::text(79, 1, 2), "AA");
  EXPECT_EQ(hl::text(1, 2, 1), "A");
  EXPECT_EQ(hl::attrAt(1, 2), 0x1E);
}
