// Start-up, the main menu, QNT.CFG with the Initialize screen, the port
// remapping, the exit and the error trap.
#include "console/bios.h"
#include "qnt/config.h"
#include "tests/qnt/fixture.h"

namespace {

using QntConfig = QntTest;

std::string Spaces(size_t n) { return std::string(n, ' '); }
std::string Pad40(std::string s) {
  s.resize(40, ' ');
  return s;
}

TEST_F(QntConfig, MainMenuAndExit) {
  hl::RunResult r = Qnt("");
  EXPECT_EQ(hl::text(38, 9, 7), "M E N U");
  EXPECT_EQ(hl::text(33, 11, 5), "(A)dd");
  EXPECT_EQ(hl::text(33, 16, 22), "(P)urge phone messages");
  EXPECT_EQ(hl::text(33, 18, 6), "(E)xit");
  EXPECT_EQ(hl::rawText(31, 8, 31), char(201) + std::string(29, char(205)) + char(187));
  EXPECT_EQ(hl::rawText(32, 11, 1), std::string(1, char(26)));
  EXPECT_EQ(hl::attrAt(32, 11), 0x80 | 0x4D);  // blinking light magenta on red

  // The arrow wraps from the first row to the last and back.
  Qnt("<Up>");
  EXPECT_EQ(hl::rawText(32, 18, 1), std::string(1, char(26)));
  EXPECT_EQ(hl::rawText(32, 11, 1), " ");
  Qnt("<Up><Down><Down>");
  EXPECT_EQ(hl::rawText(32, 12, 1), std::string(1, char(26)));

  hl::clearTones();
  r = Qnt("x<F1>e");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Beeps(), 1);  // the wrong letter beeps, the function key does not
  EXPECT_EQ(hl::rowText(1).substr(0, 34), "Thank you for using QNT (Parlomet)");
  EXPECT_EQ(hl::rowText(3).substr(0, 50), "For help or questions please read the QNT.DOC file");

  r = Qnt("<Up><Enter>");  // Enter on the last row is Exit
  EXPECT_EQ(exitCode, 0);
}

TEST_F(QntConfig, InitializeShowsTheDefaultsAndWritesTheRecord) {
  Qnt("I<Enter><Enter><Enter>800<Enter><Enter>");
  EXPECT_EQ(hl::text(11, 7, 12), "Com Port : 1");
  EXPECT_EQ(hl::text(11, 8, 16), "Baud Rate : 300 ");
  EXPECT_EQ(hl::text(11, 9, 32), "Modem initialization string : AT");
  EXPECT_EQ(hl::text(11, 10, 20), "Your Area Code : 800");
  EXPECT_EQ(hl::text(11, 11, 15), "Dial Prefix : 1");
  EXPECT_EQ(hl::text(11, 12, 21), "(T)one or (P)ulse : P");
  EXPECT_EQ(hl::text(11, 13, 31), "Drive and path of data files : ");
  EXPECT_EQ(hl::text(7, 22, 52), "Enter drive and path of data files (IE.. C:\\QNT...) ");
  EXPECT_EQ(hl::text(7, 23, 22), "(Max of 40 characters)");
  EXPECT_EQ(hl::text(7, 24, 45), "Up returns to previous field, Escape to abort");

  Qnt("I<Enter><Enter><Enter>800<Enter><Enter><Enter>E");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(dir.read("QNT.CFG"), "1300 AT" + Spaces(18) + "DP8001" + Spaces(5) + Spaces(24) + Spaces(40));
}

TEST_F(QntConfig, PortThreeIsStoredWithTheRemapFlagAndRemappedOnTheNextStart) {
  Qnt("I31200ATZ<Enter>2129<Enter>tC:\\DATA<Enter>E");
  std::string expected = "31200ATZ" + Spaces(17) + "DT2129" + Spaces(5) + Spaces(24) + Pad40("C:\\DATA\\");
  expected[54] = 'X';
  EXPECT_EQ(dir.read("QNT.CFG"), expected);
  ASSERT_EQ(expected.size(), 100u);

  EXPECT_EQ(MEMW(BIOSDATASEG, 0), 0x3F8);
  Qnt("");
  EXPECT_EQ(ComPort, "1");
  EXPECT_EQ(DataPath, "C:\\DATA\\");
  EXPECT_EQ(MEMW(BIOSDATASEG, 0), 0x3E8);
  Qnt("E");
  EXPECT_EQ(MEMW(BIOSDATASEG, 0), 0x3F8);
}

TEST_F(QntConfig, ChangingARemappedPortUndoesTheRemapping) {
  std::string record = "31200AT" + Spaces(18) + "DP2121" + Spaces(5) + Spaces(24) + Spaces(40);
  record[54] = 'X';
  dir.write("QNT.CFG", record);
  Qnt("I1<Enter><Enter><Enter><Enter><Enter><Enter>I");
  EXPECT_EQ(ComPort, "1");
  EXPECT_EQ(MEMW(BIOSDATASEG, 0), 0x3F8);  // COM1 reaches port 1 again
  EXPECT_EQ(hl::text(11, 7, 12), "Com Port : 1");
  EXPECT_EQ(dir.read("QNT.CFG")[54], ' ');

  // Typing port 3 again in the same run opens it under its own name.
  dir.write("QNT.CFG", record);
  Qnt("I3<Esc>");
  EXPECT_EQ(ComPort, "3");
  EXPECT_EQ(MEMW(BIOSDATASEG, 0), 0x3F8);
  EXPECT_EQ(MEMW(BIOSDATASEG, 4), 0x3E8);
}

TEST_F(QntConfig, PortFourUsesTheComTwoSlotAndTheErrorExitRestoresIt) {
  std::string record = "41200AT" + Spaces(18) + "DP2121" + Spaces(5) + Spaces(24) + Spaces(40);
  record[54] = 'X';
  dir.write("QNT.CFG", record);
  std::filesystem::create_directory(dir.path() / "QNT1.DBF");  // unusable contact file

  hl::RunResult r = Qnt("VAcme<Enter>");
  EXPECT_EQ(ComPort, "2");
  EXPECT_EQ(MEMW(BIOSDATASEG, 2), 0x2E8);
  EXPECT_EQ(hl::text(5, 22, 66), "Error occurred in the last operation, Press Enter to return to the");
  EXPECT_EQ(hl::text(5, 23, 35), "Main Menu, or Escape to exit to Dos");

  // Enter goes back to the main menu with the trap still in force.
  r = Qnt("VAcme<Enter><Enter>VAcme<Enter><Esc>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(MEMW(BIOSDATASEG, 2), 0x2F8);
  EXPECT_EQ(hl::rowText(1).substr(0, 18), "Error in line  600");
  EXPECT_EQ(hl::rowText(2).substr(0, 20), "   :  Error is type ");
  EXPECT_NE(hl::rowText(2).substr(20, 4), "    ");
}

TEST_F(QntConfig, InitializeChecks) {
  // A refused port says so and edits the port again.
  hl::RunResult r = Qnt("I5");
  EXPECT_EQ(hl::text(7, 22, 19), "Port must be 1 or 2");
  EXPECT_EQ(hl::text(7, 23, 22), "Press [Enter] to retry");
  r = Qnt("I5<Enter>");
  EXPECT_EQ(hl::text(7, 22, 54), "Enter serial port of modem or Enter = default (1 or 2)");
  EXPECT_EQ(hl::cursorRow(), 7);

  // A short area code beeps and is edited again.
  hl::clearTones();
  r = Qnt("I<Enter><Enter><Enter>80<Enter>");
  EXPECT_EQ(hl::text(7, 22, 46), "Enter your phone number area code - No default");
  EXPECT_EQ(hl::cursorRow(), 10);
  EXPECT_GE(Beeps(), 1);

  // Up on the first field and Escape anywhere leave without saving.
  r = Qnt("I<Up>I<Enter><Enter><Esc>I<Enter><Up><Up>E");
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(dir.exists("QNT.CFG"));
}

TEST_F(QntConfig, PathNormalisation) {
  struct Case {
    std::string typed, stored;
  };
  const Case cases[] = {
      {"C", "C:"}, {"C:", "C:"}, {"C:\\DATA", "C:\\DATA\\"}, {"C:\\DATA\\", "C:\\DATA\\"}, {"", ""},
      {"C:\\" + std::string(37, 'A'), "C:\\" + std::string(37, 'A')},  // 40 characters: the "\" is cut
  };
  for (const Case& c : cases) {
    const std::string record = BuildConfigRecord("1", "300", "AT", "P", "800", "1", NormalizePath(c.typed));
    ASSERT_EQ(record.size(), 100u);
    EXPECT_EQ(record.substr(60), Pad40(c.stored)) << c.typed;
  }
}

// A path whose separator would not fit is refused, and edited again.
TEST_F(QntConfig, TheDataPathMustFitWithItsSeparator) {
  const std::string fields = "I<Enter><Enter><Enter>800<Enter><Enter>";
  const std::string path(40, 'A');
  Qnt(fields + path);
  EXPECT_EQ(hl::text(7, 22, 45), "The path with its \\ must fit in 40 characters");
  EXPECT_FALSE(dir.exists("QNT.CFG"));
  Qnt(fields + path + "<Enter>");
  EXPECT_EQ(hl::text(11, 14, 40), path);
  EXPECT_EQ(hl::text(7, 22, 52), "Enter drive and path of data files (IE.. C:\\QNT...) ");
  const std::string fits = std::string(39, 'B') + "\\";
  EXPECT_EQ(Qnt(fields + path + "<Enter>" + fits + "E").failure, "");
  EXPECT_EQ(dir.read("QNT.CFG").substr(60), fits);
  EXPECT_EQ(DataPath, fits);
}

// QNT.CFG is replaced in one step: one that may not be written stays whole.
TEST_F(QntConfig, AReadOnlyConfigurationStaysWhole) {
  const std::string record = "2300 AT" + Spaces(18) + "DP8001" + Spaces(5) + Spaces(24) + Pad40("");
  dir.write("QNT.CFG", record);
  std::filesystem::permissions(dir.path() / "QNT.CFG", std::filesystem::perms::owner_read);
  Qnt("I<Enter><Enter><Enter><Enter><Enter><Enter>X<Enter>");
  EXPECT_EQ(hl::text(5, 22, 38), "Error occurred in the last operation, ");
  EXPECT_EQ(dir.read("QNT.CFG"), record);
}

// QNT.CFG whose path holds bytes no path holds: no path, and the
// Initialize screen asks for one at start-up.
TEST_F(QntConfig, ADataPathThatIsNoPathIsNotUsed) {
  for (const std::string& bad : {std::string("C:\\\xFF\\"), std::string("AB\0C\\", 5), std::string("X\x01Y\\")}) {
    dir.write("QNT.CFG", "1300 AT" + Spaces(18) + "DP8001" + Spaces(5) + Spaces(24) + Pad40(bad));
    hl::RunResult r = Qnt("");
    EXPECT_EQ(DataPath, "");
    EXPECT_EQ(hl::text(11, 15, 44), "QNT.CFG names no usable data path: enter one");
    EXPECT_EQ(hl::text(7, 22, 54), "Enter serial port of modem or Enter = default (1 or 2)") << r.failure;
    // Escape goes on to the main menu with the current directory.
    r = Qnt("<Esc>A<Esc>E");
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(exitCode, 0);
  }
  // Entering one stores it.
  std::filesystem::create_directory(dir.path() / "DATA");
  EXPECT_EQ(Qnt("<Enter><Enter><Enter>800<Enter><Enter>DATA<Enter>E").failure, "");
  EXPECT_EQ(dir.read("QNT.CFG").substr(60), Pad40("DATA\\"));
  EXPECT_EQ(Qnt("E").failure, "");
  EXPECT_EQ(DataPath, "DATA\\");
}

// A stored path without its "\" (40 characters, where it did not fit) is the
// directory: the data files go inside it, not beside it.
TEST_F(QntConfig, AStoredPathWithoutItsSeparatorNamesItsDirectory) {
  for (const std::string& path : {std::string("DATA"), std::string(40, 'D')}) {
    dir.write("QNT.CFG", "1300 AT" + Spaces(18) + "DP8001" + Spaces(5) + Spaces(24) + Pad40(path));
    std::filesystem::create_directory(dir.path() / path);
    EXPECT_EQ(Qnt("A" + std::string(18, '\r') + "XE").failure, "") << path;
    EXPECT_EQ(DataPath, path + "\\");
    EXPECT_TRUE(dir.exists(path + "/QNT1.DBF")) << path;
    EXPECT_FALSE(dir.exists(path + "QNT1.DBF")) << path;
  }
}

TEST_F(QntConfig, ShortFilesAreDroppedAtStart) {
  dir.write("QNT.CFG", "2");
  dir.write("QNT3.DBF", std::string(299, ' '));
  dir.write("KEEP/QNT3.DBF", std::string(300, ' '));
  Qnt("");
  EXPECT_FALSE(dir.exists("QNT.CFG"));
  EXPECT_FALSE(dir.exists("QNT3.DBF"));
  EXPECT_EQ(ComPort, "1");
  EXPECT_EQ(BaudRate, "300");
  EXPECT_EQ(DialCommand, "DP");

  // The data files live where DataPath says.
  dir.write("QNT.CFG", "1300 AT" + Spaces(18) + "DP8001" + Spaces(5) + Spaces(24) + Pad40("KEEP\\"));
  Qnt("");
  EXPECT_EQ(DataPath, "KEEP\\");
  EXPECT_TRUE(dir.exists("KEEP/QNT3.DBF"));
}

}  // namespace
