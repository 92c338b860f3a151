// The internal commands about the system: DATE and TIME with typed answers
// (the interpreter's own clock), CTTY, BREAK, VERIFY, CHCP, VOL, TRUENAME,
// LH, COMMAND /C, and IF ERRORLEVEL reading its number as DOS does.
#include <cstdlib>
#include <regex>
#include <string>

#include "tests/command/fixture.h"

namespace {

// Runs the internal commands about system state through the Interpreter fixture, with the clock
// pinned so that the dates and times printed can be compared to the letter. check() empties drive
// D: before each case but does not reset the interpreter, so what one case sets can reach the next
// and the order of a table counts. What a table cannot hold, such as a host variable or a pattern
// for a serial number, follows it through run().
class SystemCommands : public Interpreter {
 protected:
  void SetUp() override {
    // Set first, so that it is in place when Interpreter::SetUp() calls dos::resetDosState().
    setenv("DOS_CLOCK", "2027-01-04 09:05:07", 1);
    Interpreter::SetUp();
  }
  void TearDown() override {
    Interpreter::TearDown();
    // The environment belongs to the whole process, so the variable must not outlive this fixture.
    unsetenv("DOS_CLOCK");
  }
};

// Put at bin/ex it is found through PATH, and its argument comes back as the ERRORLEVEL. put()
// makes it executable because it starts with "#!".
const std::string kExit = script("exit $1");

// DATE < NUL meets the end of input at the question, which counts like Enter: the date is shown
// and kept. 13-01-27 fails on its month and 02-29-27 because 2027 is no leap year, while 02-29-28
// is taken as 2028.
TEST_F(SystemCommands, DateAndTimeShowAskAndSetTheInterpretersClock) {
  // The clock a case sets stays set for the cases after it.
  const Case cases[] = {
      {"ECHO.|DATE >> LOG, as build logs do", {}, "ECHO.|DATE >> LOG", "", "",
       {{"LOG", "Current date is Mon 01-04-2027\r\nEnter new date (mm-dd-yy): \r\n"}}, 0},
      {"DATE shows and asks; Enter keeps", {}, "DATE", "\r\n",
       "Current date is Mon 01-04-2027\r\nEnter new date (mm-dd-yy): \r\n", {}, 0},
      {"a wrong date is asked again; a right one is the new date",
       {{"D.BAT", bat({"@ECHO OFF", "DATE", "DATE < NUL"})}}, "D", "13-01-27\r\n02-29-27\r\n02-29-28\r\n",
       "Current date is Mon 01-04-2027\r\nEnter new date (mm-dd-yy): 13-01-27\r\nInvalid date\r\n"
       "Enter new date (mm-dd-yy): 02-29-27\r\nInvalid date\r\nEnter new date (mm-dd-yy): 02-29-28\r\n"
       "Current date is Tue 02-29-2028\r\nEnter new date (mm-dd-yy): \r\n",
       {}, 0},
      {"a date given on the line, two-digit years from 80 in the 1900s",
       {{"D.BAT", bat({"@ECHO OFF", "DATE 12/31/99", "DATE < NUL", "DATE 1.2.2003", "DATE < NUL"})}}, "D", "",
       "Current date is Fri 12-31-1999\r\nEnter new date (mm-dd-yy): \r\n"
       "Current date is Thu 01-02-2003\r\nEnter new date (mm-dd-yy): \r\n",
       {}, 0},
      {"TIME in the 12-hour form; 24-hour, a and p accepted",
       {{"T.BAT", bat({"@ECHO OFF", "TIME < NUL", "TIME 14:30", "TIME < NUL", "TIME 12:01a", "TIME < NUL",
                       "TIME 2:05:09.5p", "TIME < NUL", "TIME 23.59.59.07", "TIME < NUL"})}},
       "T", "",
       "Current time is  9:05:07.00a\r\nEnter new time: \r\nCurrent time is  2:30:00.00p\r\nEnter new time: \r\n"
       "Current time is 12:01:00.00a\r\nEnter new time: \r\nCurrent time is  2:05:09.50p\r\nEnter new time: \r\n"
       "Current time is 11:59:59.07p\r\nEnter new time: \r\n",
       {}, 0},
      {"a wrong time is asked again", {}, "TIME 25:00", "9:7x\r\n\r\n",
       "Invalid time\r\nEnter new time: 9:7x\r\nInvalid time\r\nEnter new time: \r\n", {}, 0},
  };
  // The first TIME still expects 9:05:07.00a after the dates set above it, so setting a date must
  // leave the time alone and the clock must not run on between commands.
  check(cases);
}

TEST_F(SystemCommands, CttyMovesTheConsoleUntilCttyCon) {
  const Case cases[] = {
      {"CTTY NUL silences messages and output, CTTY CON brings them back",
       {{"Q.BAT", bat({"@ECHO OFF", "ECHO before", "CTTY NUL", "ECHO hidden", "NOSUCH", "PAUSE", "CTTY CON",
                       "ECHO after"})}},
       "Q", "", "before\r\nafter\r\n", {}, 0},
      {"an unknown device", {}, "CTTY LPT9", "", "Invalid device\r\n", {}, 0},
  };
  check(cases);
  // CTTY COM1 sends the console where DOS_COM1 says: here a file.
  setenv("DOS_COM1", (dir.path() / "port.txt").c_str(), 1);
  put("port.txt", "");
  put("C.BAT", bat({"@ECHO OFF", "CTTY COM1", "ECHO to the port", "NOSUCH", "CTTY CON", "ECHO back"}));
  // run() returns only what reached the capture file, so "back" alone means that the ECHO text and
  // the error message both went to the port.
  EXPECT_EQ(run("C", ""), "back\r\n");
  EXPECT_EQ(dir.read("port.txt"), "to the port\r\nBad command or file name\r\n");
  // TearDown() does not clear this one. The checks above are EXPECT, not ASSERT, so a failure
  // there still gets here.
  unsetenv("DOS_COM1");
}

TEST_F(SystemCommands, SwitchesCodePageVolumeAndNames) {
  put("A.TXT", "a");
  // The 7 expected from the last case comes from COMMAND.COM /C EXIT 7; the ECHO lines and the
  // COMMAND /C after it leave ERRORLEVEL as it was.
  const Case cases[] = {
      {"BREAK and VERIFY show and take ON and OFF",
       {{"B.BAT", bat({"@ECHO OFF", "BREAK", "BREAK ON", "BREAK", "BREAK OFF", "VERIFY", "VERIFY ON", "VERIFY",
                       "VERIFY OFF", "BREAK MAYBE"})}},
       "B", "",
       "BREAK is off\r\nBREAK is on\r\nVERIFY is off\r\nVERIFY is on\r\nMust specify ON or OFF\r\n", {}, 0},
      {"CHCP knows 437 only", {{"C.BAT", bat({"@ECHO OFF", "CHCP", "CHCP 437", "CHCP 850"})}}, "C", "",
       "Active code page: 437\r\nInvalid code page\r\n", {}, 0},
      {"TRUENAME gives the whole DOS name", {{"A.TXT", "a"}}, "TRUENAME A.TXT", "", "D:\\A.TXT\r\n", {}, 0},
      {"LH and LOADHIGH run the program, switches dropped",
       {{"L.BAT", bat({"@ECHO OFF", "LH ECHO one", "LOADHIGH /L:1,2 /S ECHO two"})}}, "L", "", "one\r\ntwo\r\n",
       {}, 0},
      {"COMMAND /C runs a line in a copy of the environment and gives its ERRORLEVEL",
       {{"C.BAT", bat({"@ECHO OFF", "SET X=outer", "COMMAND /C SET X=inner", "ECHO %X%", "COMMAND.COM /C EXIT 7",
                       "IF ERRORLEVEL 7 ECHO seven", "COMMAND /CECHO glued"})}},
       "C", "", "outer\r\nseven\r\nglued\r\n", {}, 7},
  };
  check(cases);
  const std::string vol = run("VOL", "");
  const std::string label = dir.path().filename().string();
  std::string upperLabel;
  // The cast keeps a byte above 127 from reaching toupper as a negative number, which is
  // undefined.
  for (const char c : label) upperLabel += char(std::toupper(uint8_t(c)));
  EXPECT_TRUE(std::regex_match(vol, std::regex("\r\n Volume in drive D is " + upperLabel +
                                               "\r\n Volume Serial Number is [0-9A-F]{4}-[0-9A-F]{4}\r\n")))
      << vol;
}

TEST_F(SystemCommands, ErrorlevelReadsItsDigitsAsDosDoes) {
  // "Benny levels": each character minus '0', times ten, modulo 256, so
  // H followed by a letter is the letter's place in the alphabet.
  put("bin/ex", kExit);
  // IF ERRORLEVEL n holds for n and above, so the last letter that passes stays in DRV. HA is 24 *
  // 10 + 17 = 257, which is 1 modulo 256, and HZ is 240 + 42 = 282, which is 26. With level 3 the
  // letters A, B and C pass and C remains.
  put("DRV.BAT", bat({"@ECHO OFF", "ex %1", "SET DRV=",
                      "FOR %%Z IN (A B C D E F G H I J K L M N O P Q R S T U V W X Y Z) DO IF ERRORLEVEL H%%Z SET DRV=%%Z",
                      "ECHO [%DRV%]"}));
  EXPECT_EQ(run("DRV 0", ""), "[]\r\n");
  for (int level = 1; level <= 26; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(run("DRV " + std::to_string(level), ""), "[" + std::string(1, char('A' + level - 1)) + "]\r\n");
  }
  // 260 wraps to 4 and so holds at level 4, while 5 is just above it.
  put("N.BAT", bat({"@ECHO OFF", "ex 4", "IF ERRORLEVEL 260 ECHO 260 is 4", "IF ERRORLEVEL 5 ECHO never",
                    "IF NOT ERRORLEVEL 5 ECHO below 5"}));
  EXPECT_EQ(run("N", ""), "260 is 4\r\nbelow 5\r\n");
}

}  // namespace
