// build/vornax in a pseudo-terminal: the Menu pull-down's data entry typed
// through a real terminal, and the file it writes.
#include <gtest/gtest.h>

#include "menudesign/menudata.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

using testsupport::PtyScreen;

TEST(MenuEndToEnd, DataEnteredInTheFormIsSavedAndTheMenuComesBack) {
  testsupport::TempDir dir;
  PtyScreen s(testsupport::buildDir() / "vornax", testsupport::vornaxOptions(dir));
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("\x1b[D\x1b[D");  // Left twice: from File round to Menu
  ASSERT_TRUE(s.waitForText("Run personalized menu")) << s.screenText();
  s.send("e");
  ASSERT_TRUE(s.waitForText(" Data Entry for Customized Batch File Menu ")) << s.screenText();
  s.send("Tools\r1\rEditor\r");
  s.send("\x1b");
  ASSERT_TRUE(s.waitForText(" Save this data? Y/N")) << s.screenText();
  s.send("y");
  // The form gives way to the pull-down again.
  ASSERT_TRUE(s.waitUntil([&] { return s.text(36, 5, 21) == "Check menu batch file"; })) << s.screenText();
  const std::string bytes = dir.read("VxMenu.dta");
  ASSERT_EQ(bytes.size(), MENUDATASIZE);
  MENUDATAREC rec;
  DECODEMENUDATA(reinterpret_cast<const uint8_t*>(bytes.data()), rec);
  EXPECT_EQ(rec.FIELDS[0], "Tools");
  EXPECT_EQ(rec.FIELDS[1], "1");
  EXPECT_EQ(rec.FIELDS[2], "Editor");
  EXPECT_EQ(rec.TEXTHEIGHT, 2);
  EXPECT_EQ(MENUROWS(rec), 1);
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}
