// DOS_BLINK=bright: attribute bit 7 as a bright background instead of blink,
// in the terminal writer (VORNAX, the painter) and the stream console
// (VXSHOW), at each colour depth and on the monochrome adapter.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/ansi.h"
#include "console/blinkmode.h"
#include "console/terminal_screen.h"

using console::terminal::ColourDepth;
using console::terminal::ScreenWriter;
using console::terminal::TerminalCaps;

// Each attribute is rendered by two writers that differ only in the constructor's second argument,
// so a difference in the sequence comes from the blink mode alone.
TEST(BlinkMode, BitSevenIsABrightBackgroundInTheTerminalWriter) {
  struct Case { ColourDepth depth; bool mono; uint8_t attr; const char* blink; const char* bright; };
  // 9Ch is light red on colour 1 with bit 7 set: blink gives blue 0,0,170 and a 5, bright gives
  // colour 9, 85,85,255, and no 5. 4Eh has bit 7 clear, so both modes agree.
  const Case cases[] = {
      {ColourDepth::Direct, false, 0x9C, "\x1b[0;38;2;255;85;85;48;2;0;0;170;5m",
       "\x1b[0;38;2;255;85;85;48;2;85;85;255m"},
      {ColourDepth::Sixteen, false, 0xC4, "\x1b[0;31;41;5m", "\x1b[0;31;101m"},
      {ColourDepth::Sixteen, false, 0x4E, "\x1b[0;93;41m", "\x1b[0;93;41m"},
      // Eight colours have no bright background: the colour stays, the blink goes.
      {ColourDepth::Eight, false, 0xE3, "\x1b[0;36;43;5m", "\x1b[0;36;43m"},
      {ColourDepth::Sixteen, true, 0x89, "\x1b[0;1;4;5m", "\x1b[0;1;4m"},
  };
  for (const Case& c : cases) {
    // The cast makes the trace show a number; a uint8_t would print as a character.
    SCOPED_TRACE(int(c.attr));
    TerminalCaps caps;
    caps.depth = c.depth;
    EXPECT_EQ(ScreenWriter(caps, false).sgrFor(c.attr, c.mono), c.blink);
    EXPECT_EQ(ScreenWriter(caps, true).sgrFor(c.attr, c.mono), c.bright);
  }
}

TEST(BlinkMode, TheEnvironmentChoosesItAndBlinkStaysTheDefault) {
  TerminalCaps caps;
  caps.depth = ColourDepth::Sixteen;
  for (const auto& [value, bright] : {std::pair{"", false}, std::pair{"blink", false}, std::pair{"bright", true}}) {
    SCOPED_TRACE(value);
    if (*value) {
      setenv("DOS_BLINK", value, 1);
    } else {
      unsetenv("DOS_BLINK");
    }
    EXPECT_EQ(console::brightBackgrounds(), bright);
    // No mode is passed here, so the writer must take it from the environment; it is built anew
    // after each change.
    EXPECT_EQ(ScreenWriter(caps).sgrFor(0x9F, false), bright ? "\x1b[0;97;104m" : "\x1b[0;97;44;5m");
  }
  // The last pass leaves "bright" set, which would reach later tests in this process.
  unsetenv("DOS_BLINK");
}

TEST(BlinkMode, BitSevenIsABrightBackgroundInTheStream) {
  EXPECT_EQ(console::sgrForAttribute(0x9F, false), "0;97;44;5");
  EXPECT_EQ(console::sgrForAttribute(0x9F, false, true), "0;97;104");
  EXPECT_EQ(console::sgrForAttribute(0x1F, false, true), "0;97;44");
  EXPECT_EQ(console::sgrForAttribute(0xF0, true, true), "0;7");
  // Byte 105 of a SAUCE record is TFlags, whose lowest bit means no blink; the 1 skips the byte
  // before the record.
  EXPECT_EQ(console::sauceRecord(10, "20261224", true)[1 + 105], 1);
  EXPECT_EQ(console::sauceRecord(10, "20261224")[1 + 105], 0);
}
