// The DOS programs batch files call that Linux lacks: XCOPY, MOVE, DELTREE,
// ATTRIB and FC, built in, with their lines, questions and ERRORLEVELs.
#include <sys/stat.h>

#include "tests/command/fixture.h"

namespace {

using Files = std::map<std::string, std::string>;

// Runs the built-in file tools on small trees and compares their whole output, their ERRORLEVEL
// and the files left behind. Each table goes through check(), which builds a case's files, runs
// its one line and feeds the questions their keys. A case that needs several commands in a row
// puts them in a batch file or a FOR. Links and permission bits do not fit in a table, so they are
// tested after check(), in the directory its last case left.
const Files kTree = {{"SRC/A.TXT", "a"}, {"SRC/SUB/B.TXT", "b"}, {"SRC/EMPTY/.keep", ""}};

// ERRORLEVEL here is 0 when files were copied, 1 when the count ends at 0, be it by a No, a date
// or a pattern without a match, and 4 when the copy is refused as cyclic.
TEST_F(Interpreter, XcopyCopiesTrees) {
  // put() can only make files, so SRC/EMPTY exists through .keep. Its dot name makes it hidden and
  // XCOPY passes it over, so the directory counts as empty: /S must not create it, and /E must not
  // bring .keep along.
  const Case cases[] = {
      {"/S /I: the tree without its empty directories", kTree, "XCOPY SRC DST /S /I", "",
       "Reading source file(s)...\r\nSRC\\A.TXT\r\nSRC\\SUB\\B.TXT\r\n        2 File(s) copied\r\n",
       {{"DST/A.TXT", "a"}, {"DST/SUB/B.TXT", "b"}, {"DST/EMPTY", std::nullopt}}, 0},
      {"/E: the empty ones too; switches glued", kTree, "XCOPY SRC\\*.* DST\\/S/E", "",
       "Reading source file(s)...\r\nSRC\\A.TXT\r\nSRC\\SUB\\B.TXT\r\n        2 File(s) copied\r\n",
       {{"DST/EMPTY/.keep", std::nullopt}, {"DST/SUB/B.TXT", "b"}}, 0},
      {"a new name asks: file or directory", kTree, "XCOPY SRC\\A.TXT NEW", "d",
       "Does NEW specify a file name\r\nor directory name on the target\r\n(F = file, D = directory)?D\r\n"
       "Reading source file(s)...\r\nSRC\\A.TXT\r\n        1 File(s) copied\r\n",
       {{"NEW/A.TXT", "a"}}, 0},
      {"an existing file asks; No keeps it, /Y does not ask",
       {{"SRC/A.TXT", "new"}, {"DST/A.TXT", "old"}}, "XCOPY SRC DST", "n",
       "Reading source file(s)...\r\nOverwrite D:\\DST\\A.TXT (Yes/No/All)?N\r\n        0 File(s) copied\r\n",
       {{"DST/A.TXT", "old"}}, 1},
      {"/Y", {{"SRC/A.TXT", "new"}, {"DST/A.TXT", "old"}}, "XCOPY /Y SRC DST", "",
       "Reading source file(s)...\r\nSRC\\A.TXT\r\n        1 File(s) copied\r\n", {{"DST/A.TXT", "new"}}, 0},
      {"/P asks for each file", kTree, "XCOPY SRC DST /I /P", "ny", "SRC\\A.TXT (Y/N)?N\r\n        0 File(s) copied\r\n",
       {{"DST/A.TXT", std::nullopt}}, 1},
      {"a tree into itself", kTree, "XCOPY SRC SRC\\SUB /S", "", "Cannot perform a cyclic copy\r\n", {}, 4},
      {"/M copies the files to be archived and clears their attribute; /A leaves it",
       {{"SRC/A.TXT", "a"}, {"SRC/B.TXT", "b"},
        {"M.BAT", bat({"@ECHO OFF", "ATTRIB -A SRC\\B.TXT", "XCOPY SRC ONE /M /I", "XCOPY SRC TWO /M /I > NUL",
                       "ATTRIB +A SRC\\A.TXT", "XCOPY SRC THREE /A /I > NUL", "XCOPY SRC FOUR /A /I > NUL"})}},
       "M", "", "Reading source file(s)...\r\nSRC\\A.TXT\r\n        1 File(s) copied\r\n",
       {{"ONE/A.TXT", "a"}, {"ONE/B.TXT", std::nullopt}, {"TWO", std::nullopt}, {"THREE/A.TXT", "a"}, {"FOUR/A.TXT", "a"}},
       0},
      {"/D: files changed on or after the date; /W waits for a key first", {{"SRC/A.TXT", "a"}},
       "FOR %D IN (01-01-80 12-31-2098) DO XCOPY SRC\\*.* D%D\\ /D:%D /W", "xx",
       "Press any key to begin copying file(s)\r\nReading source file(s)...\r\nSRC\\A.TXT\r\n        1 File(s) copied\r\n"
       "Press any key to begin copying file(s)\r\nReading source file(s)...\r\n        0 File(s) copied\r\n",
       {{"D01-01-80/A.TXT", "a"}}, 1},
      {"nothing to copy", kTree, "XCOPY SRC\\*.BAT DST\\", "",
       "Reading source file(s)...\r\nFile not found - SRC\\*.BAT\r\n        0 File(s) copied\r\n", {}, 1},
  };
  // In the /M case the first XCOPY clears A.TXT's attribute, so the second finds nothing and TWO
  // is never made. After ATTRIB +A, /A copies to THREE and again to FOUR, as it clears nothing. In
  // the /D case the source has just been written, so its date lies between 1980 and 2098: the
  // first round copies it, the second does not, and each round takes one "x" for /W.
  check(cases);
}

TEST_F(Interpreter, MoveAndDeltree) {
  // Questions take single keys without Enter, so "ny" answers two of them, and the answer is shown
  // in upper case. A No to MOVE's question still gives ERRORLEVEL 0; only the refused move of
  // several files gives 1.
  const Case cases[] = {
      {"MOVE files into a directory", {{"A.TXT", "a"}, {"B.TXT", "b"}, {"SUB/.keep", ""}}, "MOVE *.TXT SUB", "",
       "D:\\A.TXT => D:\\SUB\\A.TXT [ok]\r\nD:\\B.TXT => D:\\SUB\\B.TXT [ok]\r\n",
       {{"SUB/A.TXT", "a"}, {"SUB/B.TXT", "b"}, {"A.TXT", std::nullopt}}, 0},
      {"MOVE renames a directory", {{"OLD/X", "x"}}, "MOVE OLD NEW", "", "D:\\OLD => D:\\NEW [ok]\r\n",
       {{"NEW/X", "x"}, {"OLD", std::nullopt}}, 0},
      {"MOVE asks before it replaces, several files need a directory",
       {{"A.TXT", "a"}, {"B.TXT", "b"}}, "MOVE A.TXT B.TXT", "n", "Overwrite D:\\B.TXT (Yes/No/All)?N\r\n",
       {{"A.TXT", "a"}, {"B.TXT", "b"}}, 0},
      {"several files onto one", {{"A.TXT", "a"}, {"B.TXT", "b"}}, "MOVE A.TXT,B.TXT C.TXT", "",
       "Cannot move multiple files to a single file\r\n", {}, 1},
      {"DELTREE asks; N keeps, Y deletes the whole tree", {{"T/SUB/F", "f"}, {"G.TXT", "g"}},
       "DELTREE T G.TXT", "ny",
       "Delete directory \"T\" and all its subdirectories? [yn] N\r\nDelete file \"G.TXT\"? [yn] Y\r\nDeleting G.TXT...\r\n",
       {{"T/SUB/F", "f"}, {"G.TXT", std::nullopt}}, 0},
      {"DELTREE /Y does not ask", {{"T/SUB/F", "f"}}, "DELTREE /Y T", "", "Deleting T...\r\n", {{"T", std::nullopt}}, 0},
  };
  check(cases);
  // A link in the tree is removed, what it leads to is left.
  put("KEEP/F", "kept");
  // The last case deleted T, so this brings it back; the link below needs the directory to exist.
  put("T/x", "");
  // KEEP lies outside T, so a delete that went through the link would take KEEP/F with it.
  std::filesystem::create_directory_symlink(dir.path() / "KEEP", dir.path() / "T" / "LINK");
  EXPECT_EQ(run("DELTREE /Y T", ""), "Deleting T...\r\n");
  EXPECT_EQ(dir.read("KEEP/F"), "kept");
}

TEST_F(Interpreter, AttribShowsAndSetsWhatLinuxHas) {
  // A new file starts with A set, which is why .H shows it untouched. In the second case S.BAT
  // still has its A and so stays out of the /A:-A list, and -D leaves out the bin directory that
  // check() makes. Appending to A.TXT sets its A again, so the second DIR finds nothing.
  const Case cases[] = {
      {"R from the write permission, A until cleared, H for a dot name",
       {{"A.TXT", "a"}, {".H", "h"}, {"S.BAT", bat({"@ECHO OFF", "ATTRIB +R -A A.TXT", "ATTRIB *.TXT", "ATTRIB .H", "ATTRIB -R +A A.TXT", "ATTRIB A.TXT"})}},
       "S", "",
       "       R     D:\\A.TXT\r\n  A   H      D:\\.H\r\n  A          D:\\A.TXT\r\n", {}, 0},
      {"a file changed after -A is to be archived again",
       {{"A.TXT", "a"}, {"S.BAT", bat({"@ECHO OFF", "ATTRIB -A A.TXT", "DIR /B /A:-A-D", "ECHO more>> A.TXT", "DIR /B /A:-A *.TXT"})}},
       "S", "", "A.TXT\r\nFile not found\r\n", {}, 0},
      {"H and S cannot be set here", {{"A.TXT", "a"}}, "ATTRIB +H A.TXT", "", "Parameter value not allowed - +H\r\n", {}, 0},
      {"no such file", {}, "ATTRIB X.TXT", "", "File not found - X.TXT\r\n", {}, 0},
  };
  check(cases);
  put("R.TXT", "r");
  run("ATTRIB +R R.TXT", "");
  struct stat st {};
  // ASSERT, because the mode checked next means nothing if stat failed.
  ASSERT_EQ(stat((dir.path() / "R.TXT").c_str(), &st), 0);
  // 0222 is the write bit of owner, group and others: +R has to clear all three.
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

// ERRORLEVEL is 0 for equal files, 1 for a difference and 2 when a file cannot be opened; in that
// last case the "Comparing files" line is not printed either.
TEST_F(Interpreter, FcComparesFiles) {
  const std::string one = bat({"one", "two", "three", "four"});
  const Case cases[] = {
      {"equal files", {{"A.TXT", one}, {"B.TXT", one}}, "FC A.TXT B.TXT", "",
       "Comparing files A.TXT and B.TXT\r\nFC: no differences encountered\r\n\r\n", {}, 0},
      {"a changed line with the lines around it, an added one at the end",
       {{"A.TXT", one}, {"B.TXT", bat({"one", "TWO", "three", "four", "five"})}}, "FC A.TXT B.TXT", "",
       "Comparing files A.TXT and B.TXT\r\n***** A.TXT\r\none\r\ntwo\r\nthree\r\n***** B.TXT\r\none\r\nTWO\r\nthree\r\n*****\r\n\r\n"
       "***** A.TXT\r\nfour\r\n***** B.TXT\r\nfour\r\nfive\r\n*****\r\n\r\n",
       {}, 1},
      {"/C ignores case, /N numbers the lines",
       {{"A.TXT", one}, {"B.TXT", bat({"one", "TWO", "three", "4"})}}, "FC /C /N A.TXT B.TXT", "",
       "Comparing files A.TXT and B.TXT\r\n***** A.TXT\r\n    3:  three\r\n    4:  four\r\n***** B.TXT\r\n    3:  three\r\n    4:  4\r\n*****\r\n\r\n",
       {}, 1},
      {"/B byte by byte", {{"A.BIN", "abc"}, {"B.BIN", "aXcd"}}, "FC /B A.BIN B.BIN", "",
       "Comparing files A.BIN and B.BIN\r\n00000001: 62 58\r\nFC: B.BIN longer than A.BIN\r\n", {}, 1},
      {"a missing file", {{"A.TXT", one}}, "FC A.TXT NO.TXT", "", "FC: cannot open NO.TXT - No such file or directory\r\n", {}, 2},
  };
  check(cases);
}

}  // namespace
