// CHOICE, FIND, MORE and SORT built into the interpreter: their exact output
// and ERRORLEVEL, keys from the console input, and a CHOICE menu batch file.
#include <cstdlib>
#include <string>

#include "tests/command/fixture.h"

namespace {

// The bytes are code page 437: \x82 is é. The literals are split after \x82 and \x1a because the
// letter that follows is a hex digit and would otherwise join the escape. Six lines come before
// the ^Z (\x1a); the text after it must never show up in a result.
const std::string kFruit = "pear\r\nApple\r\nbanana\r\n\x82" "clair\r\nEgg\r\napple\r\n\x1a" "after the end";

// IF ERRORLEVEL n holds for n and for anything above it, so the batch file tests 3 before 2. Key 1
// passes both tests and falls through to "editing"; keys 1 and 2 loop back to the menu, and only 3
// leaves it.
const std::string kMenu = bat({"@ECHO OFF", ":MENU", "ECHO 1 Edit  2 Run  3 Quit", "CHOICE /C:123 /N Pick:",
                               "IF ERRORLEVEL 3 GOTO END", "IF ERRORLEVEL 2 GOTO RUN", "ECHO editing", "GOTO MENU",
                               ":RUN", "ECHO running", "GOTO MENU", ":END", "ECHO bye"});

TEST_F(Interpreter, ChoiceTakesAKeyAndGivesItsPosition) {
  // A refused key must put \a in the output, so a DOS_SOUND setting inherited from the host must
  // not decide the result.
  unsetenv("DOS_SOUND");
  // The ERRORLEVEL is the 1-based position in the list: "c" in /Cync gives 3. In "x\r\n2" the x
  // beeps, CR and LF pass silently, and 2 is taken. An empty input means the console is at its
  // end, so /T gives its default and a plain CHOICE gives 255. The menu case reads "12x3" through
  // four prompts' worth of keys in one run: edit, run, a beep, then quit, and the ERRORLEVEL 3 of
  // the last CHOICE outlives the final ECHO.
  const Case cases[] = {
      {"the prompt lists the keys; the key's position is the ERRORLEVEL", {}, "CHOICE /C:123 Pick", "2",
       "Pick [1,2,3]?2\r\n", {}, 2},
      {"Y and N by default, and keys ignore case", {}, "CHOICE", "n", "[Y,N]?N\r\n", {}, 2},
      {"the list is shown in capitals", {}, "CHOICE /Cync Go on", "c", "Go on [Y,N,C]?C\r\n", {}, 3},
      {"/S keeps case", {}, "CHOICE /S /C:aA", "A", "[a,A]?A\r\n", {}, 2},
      {"a switch may follow the text", {}, "CHOICE Pick  one /C:12 now", "1", "Pick  one now [1,2]?1\r\n", {}, 1},
      {"/N shows only the text", {}, "CHOICE /N /C:AB \"Go? \"", "b", "Go? B\r\n", {}, 2},
      {"a key not in the list beeps; a piped line end is no key", {}, "CHOICE /C:12", "x\r\n2", "[1,2]?\a2\r\n", {}, 2},
      {"the switch may follow the name without a blank, and CHOICE.COM is CHOICE", {},
       "CHOICE/C:AB", "a", "[A,B]?A\r\n", {}, 1},
      {"CHOICE.COM", {}, "choice.com /c:xy", "y", "[X,Y]?Y\r\n", {}, 2},
      {"/T takes the default when no key can come", {}, "CHOICE /C:YN /T:N,5", "", "[Y,N]?N\r\n", {}, 2},
      {"/T:c,0 takes it at once", {}, "CHOICE /T:y,0 Now", "", "Now [Y,N]?Y\r\n", {}, 1},
      {"without /T, no key is an error", {}, "CHOICE", "", "[Y,N]?\r\n", {}, 255},
      {"an empty /C", {}, "CHOICE /C:", "", "CHOICE: invalid choice switch syntax. Expected form: /C[:]choices\r\n", {},
       255},
      {"a bad timeout", {}, "CHOICE /T:N", "", "CHOICE: Incorrect timeout syntax.  Expected form Tc,nn or T:c,nn\r\n",
       {}, 255},
      {"a default not in the list", {}, "CHOICE /C:12 /T:3,5", "",
       "CHOICE: Timeout default not in specified (or default) choices.\r\n", {}, 255},
      {"an unknown switch", {}, "CHOICE /X", "", "CHOICE: invalid switch - /X\r\n", {}, 255},
      {"a menu batch file goes on with IF ERRORLEVEL", {{"MENU.BAT", kMenu}}, "MENU", "12x3",
       "1 Edit  2 Run  3 Quit\r\nPick:1\r\nediting\r\n1 Edit  2 Run  3 Quit\r\nPick:2\r\nrunning\r\n"
       "1 Edit  2 Run  3 Quit\r\nPick:\a3\r\nbye\r\n",
       {}, 3},
  };
  check(cases);
}

TEST_F(Interpreter, FindShowsTheLinesHoldingAString) {
  // The files can be shared because check() empties the directory and writes them again before
  // each case.
  const std::map<std::string, std::string> fruit = {{"F.TXT", kFruit}, {"G.TXT", "grape\r\n"}};
  // Matching is by case unless /I is given: /V "a" keeps Apple and Egg, whose numbers 2 and 5
  // count the skipped lines too. /C "e" gives 3 for pear, Apple and apple, since neither é nor the
  // capital E counts. A missing file does not stop the search, but its ERRORLEVEL 2 wins over the
  // match found in G.TXT. The last case ends its line with a bare LF, which shows that the host's
  // program wrote it and not the built-in FIND.
  const Case cases[] = {
      {"the lines under a header, up to the ^Z", fruit, "FIND \"an\" F.TXT", "",
       "\r\n---------- F.TXT\r\nbanana\r\n", {}, 0},
      {"/I ignores case, accented letters too", {{"F.TXT", kFruit}, {"H.TXT", "\x90" "CLAIR\r\n"}},
       "FIND /I \"\x82" "clair\" F.TXT h.txt", "",
       "\r\n---------- F.TXT\r\n\x82" "clair\r\n\r\n---------- H.TXT\r\n\x90" "CLAIR\r\n", {}, 0},
      {"/V /N: the other lines, numbered", fruit, "FIND /V /N \"a\" F.TXT", "",
       "\r\n---------- F.TXT\r\n[2]Apple\r\n[5]Egg\r\n", {}, 0},
      {"/C counts; with /V and \"\" every line", fruit, "FIND /C /V \"\" F.TXT G.TXT", "",
       "\r\n---------- F.TXT: 6\r\n\r\n---------- G.TXT: 1\r\n", {}, 0},
      {"standard input has no header", fruit, "TYPE F.TXT | FIND \"pp\"", "", "Apple\r\napple\r\n", {}, 0},
      {"counted from a redirection", fruit, "FIND /C \"e\" < F.TXT", "", "3\r\n", {}, 0},
      {"nothing found is ERRORLEVEL 1", fruit, "FIND \"kiwi\" F.TXT", "", "\r\n---------- F.TXT\r\n", {}, 1},
      {"wildcards search each file", fruit, "FIND \"grape\" *.TXT", "",
       "\r\n---------- F.TXT\r\n\r\n---------- G.TXT\r\ngrape\r\n", {}, 0},
      {"a missing file is ERRORLEVEL 2", fruit, "FIND \"a\" none.txt G.TXT", "",
       "File not found - NONE.TXT\r\n\r\n---------- G.TXT\r\ngrape\r\n", {}, 2},
      {"the string must be quoted", fruit, "FIND an F.TXT", "", "FIND: Parameter format not correct\r\n", {}, 2},
      {"an unknown switch", fruit, "FIND /X \"a\" F.TXT", "", "FIND: Invalid switch\r\n", {}, 2},
      {"in a batch file with IF ERRORLEVEL",
       {{"F.TXT", kFruit}, {"B.BAT", bat({"@ECHO OFF", "FIND \"Egg\" F.TXT > NUL", "IF NOT ERRORLEVEL 1 ECHO has egg",
                                          "FIND \"Fig\" F.TXT > NUL", "IF ERRORLEVEL 1 ECHO no fig"})}},
       "B", "", "has egg\r\nno fig\r\n", {}, 1},
      {"the host's find is still reached by its path", fruit, "C:\\usr\\bin\\find F.TXT", "", "F.TXT\n", {}, 0},
  };
  check(cases);
}

TEST_F(Interpreter, SortOrdersLinesAsDos) {
  const std::map<std::string, std::string> fruit = {{"F.TXT", kFruit}};
  // With /+2 the empty line and "z" have no column 2, so they come first in their input order;
  // then y1, w2 and x3 follow by their digits. /R turns the order round but not the ties: Apple
  // still precedes apple, as in the input. The file case reads bare LF ends and a last line with
  // no end, and each line is written with CR LF. A missing file gives 1 here, where FIND gives 2.
  const Case cases[] = {
      {"case does not count, accented letters go with their letter, ties keep their order", fruit, "SORT < F.TXT", "",
       "Apple\r\napple\r\nbanana\r\n\x82" "clair\r\nEgg\r\npear\r\n", {}, 0},
      {"/R reverses", fruit, "SORT /R F.TXT", "", "pear\r\nEgg\r\n\x82" "clair\r\nbanana\r\nApple\r\napple\r\n", {}, 0},
      {"/+n sorts from column n, shorter lines first", {{"N.TXT", "x3\r\ny1\r\n\r\nz\r\nw2\r\n"}}, "TYPE N.TXT | SORT /+2",
       "", "\r\nz\r\ny1\r\nw2\r\nx3\r\n", {}, 0},
      {"into a file", {{"N.TXT", "b\nc\na"}}, "SORT < N.TXT > S.TXT", "", "", {{"S.TXT", "a\r\nb\r\nc\r\n"}}, 0},
      {"a missing file", {}, "SORT NONE.TXT", "", "File not found - NONE.TXT\r\n", {}, 1},
      {"two files are too many", fruit, "SORT F.TXT F.TXT", "", "Too many parameters - F.TXT\r\n", {}, 1},
  };
  check(cases);
}

// Lines "1" ... "n", CR LF after each.
std::string numbered(int from, int to) {
  // Both ends are included: numbered(49, 50) is "49\r\n50\r\n".
  std::string s;
  for (int i = from; i <= to; ++i) s += std::to_string(i) + "\r\n";
  return s;
}

TEST_F(Interpreter, MoreStopsAfterEachScreenful) {
  // Not on a terminal the screen is the PC's 80x25: 24 lines, then the
  // prompt, which waits for a key from the console input.
  const std::string page1 = numbered(1, 24), page2 = numbered(25, 48), rest = numbered(49, 50);
  put("LONG.TXT", page1 + page2 + rest);
  // Fifty lines make two full pages and two lines over, so there are two prompts and each takes
  // one key of "ab". The key itself is not echoed; only a line end follows the prompt.
  const std::string expected = page1 + "-- More --\r\n" + page2 + "-- More --\r\n" + rest;
  EXPECT_EQ(run("MORE < LONG.TXT", "ab"), expected);
  EXPECT_EQ(run("TYPE LONG.TXT | MORE", "ab"), expected);
  EXPECT_EQ(run("MORE LONG.TXT", "ab"), expected);
  // When the console has no more keys, the rest goes on without stopping.
  EXPECT_EQ(run("MORE < LONG.TXT", ""), page1 + "-- More --\r\n" + page2 + rest);
  // A line wider than the screen takes its rows; a tab goes to column 9.
  put("WIDE.TXT", std::string(81, 'w') + "\r\n" + numbered(1, 21) + "\t" + std::string(73, 't') + "\r\nlast\r\n");
  // The 81 w's take two rows and the numbers 21, which makes 23. The tab fills 8 columns and the
  // 73 t's bring that line to 81, so it needs two rows where one is left, and the prompt comes
  // before it. Were the tab counted as one column, the line would fit and the prompt would come
  // after it.
  EXPECT_EQ(run("MORE < WIDE.TXT", "k"), std::string(81, 'w') + "\r\n" + numbered(1, 21) + "-- More --\r\n\t" +
                                           std::string(73, 't') + "\r\nlast\r\n");
  EXPECT_EQ(run("MORE NONE.TXT", ""), "File not found - NONE.TXT\r\n");
}

}  // namespace
