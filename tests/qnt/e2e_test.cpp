// build/qnt in a pseudo-terminal: start, add a contact, view it, exit.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

// Runs the built program itself, so keys go in only after the expected prompt has appeared. The
// waits that later steps depend on are ASSERTs, because without that screen the next keys would
// land in the wrong place.
TEST(QntEndToEnd, AddViewExit) {
  testsupport::TempDir dir;
  testsupport::PtyScreen s(testsupport::buildDir() / "qnt",
                           {.args = {}, .env = {{"DOS_CLOCK", "1990-03-15 10:30:00"}, {"DOS_DISPLAY", "color"}},
                            .cwd = dir.path()});
  ASSERT_TRUE(s.waitForText("M E N U"));
  EXPECT_TRUE(s.waitForText("Parlomet (QNT)        Ver. 1.0"));

  s.send("a");
  ASSERT_TRUE(s.waitForText("Enter Name of business"));
  s.send("Acme Corp\r");
  ASSERT_TRUE(s.waitForText("Enter Product or Service of business"));
  // Eight returns pass Contact to Zip, the digits fill the three parts of phone 1 without an
  // Enter, and five more pass Ext 1, the parts of phone 2 and Ext 2.
  s.send("Widgets\r" + std::string(8, '\r') + "800" "555" "1234" + std::string(5, '\r'));
  ASSERT_TRUE(s.waitForText("Your choice (D,M,C,P,X) ? "));
  EXPECT_TRUE(s.waitForText("Phone 1 : (800) 555-1234"));
  // Both files must be complete while the program is still running, as soon as the contact screen
  // shows.
  EXPECT_EQ(dir.read("QNT2.DBF"), "000");
  EXPECT_EQ(dir.read("QNT1.DBF").substr(0, 9), "Acme Corp");

  s.send("x");
  ASSERT_TRUE(s.waitForText("M E N U"));
  s.send("v");
  ASSERT_TRUE(s.waitForText("Enter string to match, down arrow for next field,"));
  // The start of the name is enough to find "Acme Corp".
  s.send("Acme\r");
  ASSERT_TRUE(s.waitForText("Correct record ? "));
  EXPECT_TRUE(s.waitForText("Product : Widgets"));
  s.send("y");
  ASSERT_TRUE(s.waitForText("Your choice (D,M,C,P,X) ? "));
  s.send("x");
  ASSERT_TRUE(s.waitForText("M E N U"));
  s.send("e");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
  // The closing lines stay on the terminal after it is restored.
  EXPECT_FALSE(s.altScreen());
  EXPECT_EQ(s.rowText(1).substr(0, 34), "Thank you for using QNT (Parlomet)") << s.screenText();
  EXPECT_EQ(s.rowText(3).substr(0, 50), "For help or questions please read the QNT.DOC file");
}

// A hang-up while List writes its file (here at the first question after
// the file was begun) removes the new file on the way out; the old file of
// that name stays whole.
TEST(QntEndToEnd, AHangUpDuringAListingRemovesItsNewFile) {
  testsupport::TempDir dir;
  dir.write("out.txt", "keep me");
  testsupport::PtyScreen s(testsupport::buildDir() / "qnt",
                           {.args = {}, .env = {{"DOS_CLOCK", "1990-03-15 10:30:00"}}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitForText("M E N U"));
  s.send("lfout.txt\r");
  ASSERT_TRUE(s.waitForText("already exists, replace it ? (Y/N) : "));
  s.send("y\r");
  ASSERT_TRUE(s.waitForText("Enter start of search condition"));
  ASSERT_TRUE(dir.exists("out.txt.NEW"));
  s.signal(SIGHUP);
  ASSERT_TRUE(s.waitForExit());
  EXPECT_FALSE(dir.exists("out.txt.NEW"));
  EXPECT_EQ(dir.read("out.txt"), "keep me");
}

}  // namespace
