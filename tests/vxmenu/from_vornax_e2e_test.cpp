// Menu > Run personalized menu in VORNAX starts the real VXMENU (the one
// built beside it), whose answer runs CUSTMENU.BAT; an empty answer brings
// VORNAX back.
#include "tests/support/pty_screen.h"
#include "tests/support/vornax_pty.h"
#include "tests/vxmenu/menufixture.h"

TEST(VxMenuFromVornax, RunPersonalizedMenuRunsTheChoiceAndComesBack) {
  testsupport::TempDir dir;
  vxmenutest::writeMenu(dir, "Office", {{"1", "Letters"}, {"2", "Sums"}, {"3", "Backup"}}, 2);
  testsupport::PtyOptions o = testsupport::vornaxOptions(dir);
  o.env["DOS_GRAPHICS"] = "text";
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", o);
  ASSERT_TRUE(testsupport::pastBanner(s));
  s.send("\x1b[C\x1b[C\x1b[C");  // Right to Menu
  ASSERT_TRUE(s.waitForText("Run personalized menu")) << s.screenText();
  s.send("R");
  ASSERT_TRUE(s.waitForText("Make your choice and hit return.")) << s.screenText();
  EXPECT_NE(s.screenText().find("3 - Backup"), std::string::npos) << s.screenText();
  s.send("3\r");
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("ANSWER.TXT") == "3\r\n"; })) << s.screenText();
  ASSERT_TRUE(s.waitForText("Make your choice and hit return.")) << s.screenText();
  s.send("\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "ESC" && s.altScreen(); })) << s.screenText();
  s.send("\x1bq");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}
