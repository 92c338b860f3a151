// Menu > Run personalized menu, Print menu data and Menu text height, and
// the pull-down on the menu bar.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "dos/dos.h"
#include "menudesign/menuitems.h"
#include "tests/menudesign/menu_fixture.h"

using namespace menutest;

namespace {

// Drives the pull-down's items with the printer redirected to printer.out and PATH narrowed to the
// scenario's own directory, so a test sees just what it put there. Many tests run an item twice:
// with no keys the run stops at a waiting message, reports a failure and leaves the screen to
// inspect; with a space the message is dismissed and the item ends.
class MenuItems : public MenuScenario {
 protected:
  void SetUp() override {
    MenuScenario::SetUp();
    const char* path = std::getenv("PATH");
    // Copied into a string before setenv, which may invalidate the pointer getenv returned; an
    // unset PATH is kept as empty.
    savedPath_ = path ? path : "";
    // Nothing on the host's PATH may stand in for the runner.
    setenv("PATH", dir.path().c_str(), 1);
    unsetenv("COMSPEC");
    setenv("DOS_LPT1", (dir.path() / "printer.out").c_str(), 1);
    CLOSE(LST());
    EDINT24RESULT();
  }
  void TearDown() override {
    CLOSE(LST());
    EDINT24RESULT();
    setenv("PATH", savedPath_.c_str(), 1);
    unsetenv("DOS_LPT1");
    MenuScenario::TearDown();
  }
  std::string printed() {
    // Closing comes before reading, so that output still buffered for the printer has reached the
    // file.
    CLOSE(LST());
    EDINT24RESULT();
    return dir.read("printer.out");
  }
  // A stand-in for VXMENU in the current directory, found as the command
  // "VxMenu" is: it notes that it ran and with which arguments.
  void writeRunner() {
    // The script writes to the current directory, and $# is its argument count, so a start without
    // arguments leaves "ran 0". Its lower-case name also exercises a lookup that ignores case.
    dir.write("vxmenu", "#!/bin/sh\necho \"ran $#\" > ran.txt\n");
    std::filesystem::permissions(dir.path() / "vxmenu", std::filesystem::perms::owner_all);
  }

 private:
  std::string savedPath_;
};

// The literals are split because a hex escape takes every hex digit that follows: "\x1BE" would be
// read as one escape, not as ESC and the letter E.
const std::string THREEROWSPRINTOUT =
    "\x1B" "E" "\x0E" "   My menu" "\x1B" "F" "\r\n"
    "\r\n"
    "                 1 - Word\r\n"
    "                 2 - Games\r\n"
    "                 3 - Quit\r\n"
    "\x0C";

}  // namespace

// ==== Run personalized menu ====

TEST_F(MenuItems, RunNamesAMissingRunnerThenAMissingBatchFile) {
  // Earlier tones are dropped, so the check below can pass only on a tone from this run.
  hl::clearTones();
  auto r = menu('R', "");
  EXPECT_EQ(hl::text(11, 6, 68), " Cannot locate execute file ( VxMenu.exe ), hit any key to continue.");
  EXPECT_FALSE(hl::tones().empty());
  EXPECT_FALSE(hl::cursorVisible());
  r = menu('R', " ");
  // With both files absent the runner was named first; now that it exists, the batch file is the
  // one reported.
  writeRunner();
  r = menu('R', "");
  EXPECT_EQ(hl::text(9, 6, 68), " Cannot locate batch file ( CustMenu.bat ), hit any key to continue.");
  r = menu('R', " ");
  EXPECT_EQ(r.failure, "");
  // Finding the runner is not enough: it must not start while the batch file is missing.
  EXPECT_FALSE(dir.exists("ran.txt"));
}

TEST_F(MenuItems, RunStartsTheRunnerWithoutAPauseAndComesBackToThePullDown) {
  writeRunner();
  dir.write("CUSTMENU.BAT", ":1\r\n");
  // The count is compared before and after, so handovers from earlier runs don't matter.
  const int handovers = hl::suspendCount();
  auto r = menu('R', "");
  EXPECT_EQ(r.failure, "");  // no key was asked for
  EXPECT_EQ(dir.read("ran.txt"), "ran 0\n");
  EXPECT_GT(hl::suspendCount(), handovers);
  EXPECT_EQ(hl::text(36, 4, 21), "Run personalized menu");
}

TEST_F(MenuItems, TheRunnerIsFoundOnPath) {
  dir.write("bin/VXMENU", "#!/bin/sh\necho > ran.txt\n");
  std::filesystem::permissions(dir.path() / "bin/VXMENU", std::filesystem::perms::owner_all);
  setenv("PATH", (dir.path() / "bin").c_str(), 1);
  // An empty batch file is enough here, since the item needs it to exist before starting the
  // runner.
  dir.write("CustMenu.bat", "");
  auto r = menu('R', "");
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(dir.exists("ran.txt"));
}

// ==== Print menu data ====

TEST_F(MenuItems, PrintoutBytesExactlyAndTheFileKeepsItsHeight) {
  MENUDATAREC rec = RECORDOF("My menu", {{"1", "Word"}, {"2", "Games"}, {"3", "Quit"}, {"", "never"}}, 5);
  // Row r has its key in field 2r - 1 and its item in field 2r, so row 5 uses 9 and 10. Row 4's
  // empty key ends the printout before it.
  rec.FIELDS[9] = "5";  // after the row without a key: ignored
  rec.FIELDS[10] = "Hidden";
  const std::string before = writeDataWithJunk(rec);
  auto r = menu('P', "");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(printed(), THREEROWSPRINTOUT);
  EXPECT_EQ(dir.read("VxMenu.dta"), before);
  EXPECT_EQ(hl::text(36, 6, 15), "Print menu data");
}

TEST_F(MenuItems, APrinterCommandGetsTheWholeJobAtOnce) {
  dir.write("VxMenu.dta", BYTESOF(RECORDOF("My menu", {{"1", "Word"}, {"2", "Games"}, {"3", "Quit"}})));
  // A leading "|" makes the rest a command that receives the job. cat needs its full path because
  // PATH holds only the test directory.
  setenv("DOS_LPT1", ("|/bin/cat > " + (dir.path() / "piped.out").string()).c_str(), 1);
  CLOSE(LST());
  EDINT24RESULT();
  auto r = menu('P', "");
  EXPECT_EQ(r.failure, "");
  // The printer was closed, and the command waited for, before the item ended.
  EXPECT_EQ(dir.read("piped.out"), THREEROWSPRINTOUT);
}

TEST_F(MenuItems, RowOneIsPrintedEvenWithoutAKey) {
  // MENUROWS would give 0 for this record, yet row 1 is printed; the empty key then stops the
  // printout before row 2.
  EXPECT_EQ(MENUPRINTOUT(RECORDOF("T", {{"", "lonely"}, {"2", "b"}})),
            "\x1B" "E" "\x0E" "   T" "\x1B" "F" "\r\n\r\n"
            "                  - lonely\r\n\x0C");
  MENUDATAREC full;
  for (int k = 1; k < MENUFIELDS; ++k) full.FIELDS[k] = "k";
  const std::string all = MENUPRINTOUT(full);
  // The title line and the blank line give 2, the rows 14; the closing form feed adds no newline.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2 + 14);
}

TEST_F(MenuItems, PrintWithoutDataFileSaysSoAndPrintsNothing) {
  auto r = menu('P', "");
  EXPECT_EQ(hl::text(14, 8, 65), " Cannot locate data file ( VxMenu.dta ), hit any key to continue.");
  r = menu('P', " ");
  EXPECT_EQ(printed(), "");
}

TEST_F(MenuItems, APrinterThatCannotBeReachedLeavesNoPendingError) {
  dir.write("VxMenu.dta", BYTESOF(RECORDOF("T", {{"1", "a"}})));
  // The parent directory doesn't exist, so the printer file cannot be created.
  setenv("DOS_LPT1", (dir.path() / "missing" / "printer").c_str(), 1);
  CLOSE(LST());
  EDINT24RESULT();
  auto r = menu('P', "");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(IORESULT(), 0);
}

// ==== Menu text height ====

TEST_F(MenuItems, TextHeightPromptIsPrefilledWithTwoAndStoresANumber) {
  // The stored height is 7 while the prompt shows 2, which proves that the prefill doesn't come
  // from the file.
  writeDataWithJunk(RECORDOF("T", {{"1", "a"}}, 7));
  auto r = menu('M', "");
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::text(33, 8, 11), " Text size ");
  EXPECT_EQ(hl::text(34, 9, 3), "2  ");
  EXPECT_EQ(hl::charAt(32, 8), 0xC9);
  EXPECT_EQ(hl::charAt(70, 10), 0xBC);
  r = menu('M', "<BS><Del>4<Enter>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("VxMenu.dta"), BYTESOF(RECORDOF("T", {{"1", "a"}}, 4)));
  r = menu('M', "<Home><Del>-300<Enter>");
  EXPECT_EQ(DECODED(dir.read("VxMenu.dta")).TEXTHEIGHT, -300);
}

TEST_F(MenuItems, LettersKeepTheHeightButRewriteTheFileAndEscWritesNothing) {
  const std::string before = writeDataWithJunk(RECORDOF("T", {{"1", "a"}}, 5));
  auto r = menu('M', "<Esc>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("VxMenu.dta"), before);
  // In turn: letters, an empty answer, a number above the 16-bit maximum of 32767, and "2 3" with
  // a space inside. Each leaves the height at 5.
  for (const char* answer : {"<Del>abc<Enter>", "<Del><Enter>", "<Del>99999<Enter>", "<End> 3<Enter>"}) {
    // The junk is put back for each answer, because the previous rewrite zeroed it and a missing
    // rewrite would go unnoticed.
    writeDataWithJunk(RECORDOF("T", {{"1", "a"}}, 5));
    r = menu('M', answer);
    EXPECT_EQ(r.failure, "") << answer;
    // Rewritten: the bytes after each text are zeros now.
    EXPECT_EQ(dir.read("VxMenu.dta"), BYTESOF(RECORDOF("T", {{"1", "a"}}, 5))) << answer;
  }
}

TEST_F(MenuItems, TextHeightWithoutDataFileSaysSo) {
  auto r = menu('M', "");
  EXPECT_EQ(hl::text(14, 9, 65), " Cannot locate data file ( VxMenu.dta ), hit any key to continue.");
  r = menu('M', " ");
  EXPECT_FALSE(dir.exists("VxMenu.dta"));
}

TEST_F(MenuItems, ADataFileThatCannotBeReadIsNotTakenForAnEmptyMenu) {
  // A file that exists but whose first bytes give a read error (EIO).
  std::filesystem::create_symlink("/proc/self/mem", dir.path() / "VxMenu.dta");
  // Without a batch file, item C would stop at that message and never reach the data file.
  dir.write("CustMenu.bat", ":1\r\n");
  for (char item : {'E', 'P', 'M', 'C'}) {
    auto r = menu(item, "");
    EXPECT_NE(r.failure, "") << item;
    EXPECT_TRUE(onScreen(" Cannot read data file ( VxMenu.dta ), hit any key to continue.")) << item;
    r = menu(item, " ");
    EXPECT_EQ(r.failure, "") << item;
  }
  EXPECT_EQ(printed(), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "VxMenu.dta"));
}

// ==== On the menu bar ====

TEST_F(MenuItems, TheBarOpensThePullDownAndItsItems) {
  // Starting from A, two Lefts wrap round the bar to Menu, and C then picks the item whose message
  // shows it was reached.
  PLACE = BARPLACE::A;
  hl::keys("<Left><Left>C");
  auto r = hl::run([] { SIDEWAYS(); });
  EXPECT_NE(r.failure, "");
  EXPECT_TRUE(onScreen(" Cannot locate batch file ( CustMenu.bat ), hit any key to continue."));
}
