// Where real batch files showed the interpreter printing other than DOS:
// CLS into a file, COPY's list of sources, PATH's case, a quote left open, a
// switch glued to a name, echoed lines with their indent, DOS's messages.
#include "tests/command/fixture.h"

namespace {

TEST_F(Interpreter, PrintsWhatDosPrints) {
  const Case cases[] = {
      {"CLS into a file writes what ANSI.SYS would be given", {}, "CLS > K", "", "", {{"K", "\x1b[2J"}}, 0},
      {"COPY lists its sources as typed, directory and all",
       {{"GM/X.CFG", "x"}, {"GM/Y.CFG", "y"}, {"OUT/keep", ""}}, "COPY .\\GM\\*.CFG OUT", "",
       ".\\GM\\X.CFG\r\n.\\GM\\Y.CFG\r\n        2 file(s) copied\r\n", {{"OUT/X.CFG", "x"}, {"OUT/Y.CFG", "y"}}, 0},
      {"PATH upper-cases its value, a host directory keeps its case",
       {{"P.BAT", bat({"@ECHO OFF", "PATH %1", "PATH", "PATH c:\\bin;/usr/Bin", "PATH"})}}, "P hello", "",
       "PATH=HELLO\r\nPATH=C:\\BIN;/usr/Bin\r\n", {}, 0},
      {"a quote left open is a plain character: the redirection after it works", {},
       "ECHO one \" two > Q.TXT", "", "", {{"Q.TXT", "one \" two\r\n"}}, 0},
      {"a switch glued to a name is a switch: both files are joined",
       {{"A.TXT", "A"}, {"B.TXT", "B"}}, "COPY A.TXT/A+B.TXT C.TXT", "",
       "A.TXT\r\nB.TXT\r\n        1 file(s) copied\r\n", {{"C.TXT", "AB\x1a"}}, 0},
      {"a host path is no switch", {{"A.TXT", "A"}}, "COPY D:/A.TXT E.TXT", "", "        1 file(s) copied\r\n",
       {{"E.TXT", "A"}}, 0},
      {"an echoed line keeps its indent", {{"I.BAT", bat({"  ECHO indented"})}}, "I", "",
       "\r\nD:\\>  ECHO indented\r\nindented\r\n", {}, 0},
      {"an unknown drive", {}, "Q:", "", "Invalid drive specification\r\n", {}, 0},
      {"DEL /P asks for each file, glued to the name too", {{"A.TXT", "a"}, {"B.TXT", "b"}}, "DEL *.TXT/P", "ny",
       "A.TXT,    Delete (Y/N)?N\r\nB.TXT,    Delete (Y/N)?Y\r\n", {{"A.TXT", "a"}, {"B.TXT", std::nullopt}}, 0},
  };
  check(cases);
}

}  // namespace
