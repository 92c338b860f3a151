// The built-in interpreter on real files: small batch files with the output,
// files and ERRORLEVEL they must give, names with shell metacharacters that
// must stay names, the program search and Ctrl-C in a batch file.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "tests/command/fixture.h"

namespace {

// The label :14 stands twice so that a run can tell which one GOTO takes: "fourteen" must appear,
// "second fourteen" must not. With 14 as parameter GOTO also has to pass :1, which is only the
// beginning of the name. "goto end" against ":End" tests that case is ignored, and a parameter of
// 9 finds no label at all.
const std::string kMenu = bat({"@ECHO OFF", "GOTO %1", ":1", "ECHO one", "GOTO END", ":2", "ECHO two",
                               "goto end", ":14", "ECHO fourteen", "GOTO END", ":14", "ECHO second fourteen", ":End"});

// Each case is a title, the files to make, the command line, the typed input, the expected output,
// the files checked afterwards and the final ERRORLEVEL. std::nullopt stands for a file that must
// be absent, as a.txt is after DEL *.TXT. The interpreter's own lines end in \r\n while a host
// program's lines keep their bare \n, so "tool ran\n" next to "No Path\r\n" is right.
TEST_F(Interpreter, BatchFilesGiveTheirOutputFilesAndErrorlevel) {
  // Some expected outputs worked through: GOTO LONGLABEL2 lands on :LONGLABEL1 since both begin
  // with the eight characters LONGLABE. In the first SELF.BAT case the two texts share their first
  // three lines, so the byte after the COPY line is the start of ECHO new. After SHIFT, "SUB a b
  // c" has a in %0, b in %1 and c in %2. Literals are split after \x1a and \x82 because the next
  // letter, a or c, is a hex digit and would be taken into the escape.
  const Case cases[] = {
      {"GOTO %1 to a numeric label", {{"CUSTMENU.BAT", kMenu}}, "CustMenu 14", "", "fourteen\r\n", {}, 0},
      {"labels ignore case", {{"CUSTMENU.BAT", kMenu}}, "custmenu 2", "", "two\r\n", {}, 0},
      {"labels as DOS reads them: blanks after the colon, text after the name, GOTO :NAME, eight characters",
       {{"L.BAT", bat({"@ECHO OFF", "GOTO spaced", ":  spaced", "ECHO at spaced", "GOTO\t:tabbed", ":\ttabbed",
                       "ECHO at tabbed", "goto Words", ":WORDS are a remark here", "ECHO at words",
                       "GOTO LONGLABEL2", ":LONGLABEL1", "ECHO first eight", "GOTO =END", "ECHO skipped", ":end,"})}},
       "L", "", "at spaced\r\nat tabbed\r\nat words\r\nfirst eight\r\n", {}, 0},
      {"a label line never runs, and GOTO with no label ends the batch file",
       {{"L.BAT", bat({"@ECHO OFF", "  :ECHO shown", ":", "ECHO before", "GOTO", "ECHO never"})}}, "L", "",
       "before\r\nLabel not found\r\n", {}, 0},
      {"a missing label ends the batch file", {{"CUSTMENU.BAT", kMenu}}, "CUSTMENU 9", "", "Label not found\r\n", {}, 0},
      {"IF compares quoted operands whole, blanks and == inside them included",
       {{"Q.BAT", bat({"@ECHO OFF", "IF \"a b==c\"==\"a b==c\" ECHO same", "IF \"a b\"==\"a c\" ECHO differ",
                       "IF NOT \"a b\"==\"a c\" ECHO not same", "IF \"open==\"open ECHO never"})}},
       "Q", "", "same\r\nnot same\r\nSyntax error\r\n", {}, 0},
      {"a batch file rewritten under its run goes on at the same byte of the new text, and GOTO finds the new labels",
       {{"SELF.BAT", bat({"@ECHO OFF", "ECHO one", "COPY NEXT.TXT SELF.BAT > NUL", "ECHO two", ":OLD"})},
        {"NEXT.TXT", bat({"@ECHO OFF", "ECHO one", "COPY NEXT.TXT SELF.BAT > NUL", "ECHO new", "GOTO NEW",
                          "ECHO skipped", ":NEW", "ECHO at new"})}},
       "SELF", "", "one\r\nnew\r\nat new\r\n", {}, 0},
      {"COPY itself counts as a write: a rewrite by COPY of the same size is followed too",
       {{"SELF.BAT", bat({"@ECHO OFF", "COPY NEXT.TXT SELF.BAT", "ECHO old"})},
        {"NEXT.TXT", bat({"@ECHO OFF", "COPY NEXT.TXT SELF.BAT", "ECHO new"})}},
       "SELF", "", "        1 file(s) copied\r\nnew\r\n", {}, 0},
      {"echo is on at first and shows each line",
       {{"HI.BAT", bat({"ECHO hi", "@ECHO quiet"})}}, "HI", "",
       "\r\nD:\\>ECHO hi\r\nhi\r\nquiet\r\n", {}, 0},
      {"ECHO forms",
       {{"E.BAT", bat({"@ECHO OFF", "ECHO", "ECHO.", "ECHO  two  blanks", "ECHO ON", "ECHO"})}}, "E", "",
       "ECHO is off\r\n\r\n two  blanks\r\n\r\nD:\\>ECHO\r\nECHO is on\r\n", {}, 0},
      {"IF string, EXIST and NOT",
       {{"T.BAT", bat({"@ECHO OFF", "IF \"%1\"==\"\" ECHO empty", "IF NOT \"%1\"==\"\" ECHO given %1",
                       "IF EXIST A.TXT ECHO has a", "IF NOT EXIST B.TXT ECHO no b",
                       "IF EXIST *.TXT ECHO wild", "IF %1 == x ECHO blanks around"})},
        {"a.txt", "a"}},
       "T x", "", "given x\r\nhas a\r\nno b\r\nwild\r\nblanks around\r\n", {}, 0},
      {"IF EXIST with NUL asks for a directory",
       {{"N.BAT", bat({"@ECHO OFF", "IF EXIST SUB\\NUL ECHO sub", "IF EXIST sub/nul ECHO sub again",
                       "IF EXIST NONE\\NUL ECHO none", "IF EXIST NUL ECHO here", "IF EXIST D:\\NUL ECHO root"})},
        {"SUB/x", ""}},
       "N", "", "sub\r\nsub again\r\nhere\r\nroot\r\n", {}, 0},
      {"IF with an empty parameter", {{"T.BAT", bat({"@ECHO OFF", "IF \"%1\"==\"\" ECHO empty"})}}, "T", "",
       "empty\r\n", {}, 0},
      {"ERRORLEVEL from a program's exit code",
       {{"bin/code3", script("exit 3")},
        {"L.BAT", bat({"@ECHO OFF", "code3", "IF ERRORLEVEL 3 ECHO three", "IF ERRORLEVEL 4 ECHO four",
                       "IF NOT ERRORLEVEL 4 ECHO below four"})}},
       "L", "", "three\r\nbelow four\r\n", {}, 3},
      {"CALL returns, SHIFT moves the parameters",
       {{"MAIN.BAT", bat({"@ECHO OFF", "CALL SUB a b c", "ECHO back %1"})},
        {"SUB.BAT", bat({"@ECHO %0 %1", "@SHIFT", "@ECHO %0 %1 %2 %3"})}},
       "MAIN z", "", "SUB a\r\na b c\r\nback z\r\n", {}, 0},
      {"a batch file started without CALL does not return",
       {{"MAIN.BAT", bat({"@ECHO OFF", "NEXT", "ECHO never"})}, {"NEXT.BAT", bat({"ECHO next"})}},
       "MAIN", "", "next\r\n", {}, 0},
      {"ECHO state belongs to each batch file",
       {{"MAIN.BAT", bat({"@ECHO OFF", "CALL SUB", "ECHO still off"})}, {"SUB.BAT", bat({"ECHO ON", "ECHO sub"})}},
       "MAIN", "", "\r\nD:\\>ECHO sub\r\nsub\r\nstill off\r\n", {}, 0},
      {"FOR over a list and over wildcards",
       {{"F.BAT", bat({"@ECHO OFF", "FOR %%X IN (a,b c) DO ECHO [%%X]", "FOR %%F IN (*.TXT) DO ECHO %%F"})},
        {"b.txt", ""}, {"a.txt", ""}},
       "F", "", "[a]\r\n[b]\r\n[c]\r\na.txt\r\nb.txt\r\n", {}, 0},
      {"a GOTO leaves the FOR",
       {{"G.BAT", bat({"@ECHO OFF", "FOR %%A IN (b a) DO GOTO %%A", ":a", "ECHO at a", "GOTO END", ":b", "ECHO at b", ":END"})}},
       "G", "", "at b\r\n", {}, 0},
      {"a GOTO in a batch file the FOR CALLs does not end the FOR; starting one without CALL does",
       {{"F.BAT", bat({"@ECHO OFF", "FOR %%X IN (a b) DO CALL SUB %%X", "FOR %%X IN (c d) DO NEXT %%X", "ECHO never"})},
        {"SUB.BAT", bat({"@GOTO SHOW", ":SHOW", "@ECHO sub %1"})}, {"NEXT.BAT", bat({"@ECHO next %1"})}},
       "F", "", "sub a\r\nsub b\r\nnext c\r\n", {}, 0},
      {"%% and %NAME% with SET",
       {{"V.BAT", bat({"@ECHO OFF", "SET GREETING=hello there", "ECHO %GREETING% 100%%", "SET GREETING=",
                       "ECHO [%GREETING%]"})}},
       "V", "", "hello there 100%\r\n[]\r\n", {}, 0},
      {"redirection of internal commands",
       {{"R.BAT", bat({"@ECHO OFF", "ECHO first> OUT.TXT", "ECHO second >>OUT.TXT", "TYPE OUT.TXT", "ECHO gone > NUL"})}},
       "R", "", "first\r\nsecond\r\n", {{"OUT.TXT", "first\r\nsecond\r\n"}}, 0},
      {"pipes and input redirection with a host program found through PATH",
       {{"in.txt", "pear\r\napple\r\n"}, {"P.BAT", bat({"@ECHO OFF", "TYPE IN.TXT | tr a-z A-Z > UPPER.TXT", "tr a-z A-Z < in.txt"})}},
       "P", "", "PEAR\r\nAPPLE\r\n", {{"UPPER.TXT", "PEAR\r\nAPPLE\r\n"}}, 0},
      {"SET PATH=%PATH%;dir keeps the host's PATH and adds the DOS directory",
       {{"TOOLS/tool", script("echo tool ran; echo \"$PATH\" | tr : '\\n' | grep -c '^/.*/TOOLS$'")},
        {"A.BAT", bat({"@ECHO OFF", "SET PATH=%PATH%;D:\\TOOLS", "tr a-z A-Z < IN.TXT", "tool"})}, {"IN.TXT", "ba\r\n"}},
       "A", "", "BA\r\ntool ran\n1\n", {}, 0},
      {"the PATH command shows, sets and empties the search path",
       {{"TOOLS/tool", script("echo tool ran")},
        {"A.BAT", bat({"@ECHO OFF", "PATH D:\\TOOLS", "PATH", "tool", "PATH ;", "PATH", "tool"})}},
       "A", "", "PATH=D:\\TOOLS\r\ntool ran\nNo Path\r\nBad command or file name\r\n", {}, 0},
      {"COPY with wildcards into a directory, then DEL with wildcards",
       {{"a.txt", "A"}, {"b.txt", "B"}, {"c.dat", "C"}, {"SUB/keep", ""},
        {"C.BAT", bat({"@ECHO OFF", "COPY *.TXT SUB", "DEL *.TXT"})}},
       "C", "", "a.txt\r\nb.txt\r\n        2 file(s) copied\r\n",
       {{"SUB/a.txt", "A"}, {"SUB/b.txt", "B"}, {"a.txt", std::nullopt}, {"c.dat", "C"}}, 0},
      {"REN and COPY with wildcard names",
       {{"a.txt", "A"}, {"b.txt", "B"}, {"W.BAT", bat({"@ECHO OFF", "COPY *.TXT *.OLD > NUL", "REN *.TXT *.BAK"})}},
       "W", "", "", {{"a.OLD", "A"}, {"b.OLD", "B"}, {"a.BAK", "A"}, {"b.BAK", "B"}, {"a.txt", std::nullopt}}, 0},
      {"COPY of one file to a new name", {{"a.txt", "A"}}, "COPY A.TXT NEW.TXT", "", "        1 file(s) copied\r\n",
       {{"NEW.TXT", "A"}}, 0},
      {"COPY to NUL and CON writes no file; CON shows the text",
       {{"a.txt", "hi\r\n"}, {"D.BAT", bat({"@ECHO OFF", "COPY A.TXT NUL", "COPY a.txt con:", "COPY *.TXT CON"})}},
       "D", "", "        1 file(s) copied\r\nhi\r\n        1 file(s) copied\r\na.txt\r\nhi\r\n        1 file(s) copied\r\n",
       {{"NUL", std::nullopt}, {"con", std::nullopt}, {"con:", std::nullopt}, {"CON", std::nullopt}}, 0},
      {"COPY CON makes a file of the typed text up to ^Z", {}, "COPY CON NEW.TXT", "one\r\ntwo\r\n\x1a" "after",
       "        1 file(s) copied\r\n", {{"NEW.TXT", "one\r\ntwo\r\n\x1a"}, {"CON", std::nullopt}}, 0},
      {"COPY NUL makes an empty file", {}, "COPY NUL EMPTY.TXT", "", "        1 file(s) copied\r\n",
       {{"EMPTY.TXT", ""}, {"NUL", std::nullopt}}, 0},
      {"DEL *.* answered N keeps everything", {{"a.txt", "A"}}, "DEL *.*", "n\n",
       "All files in directory will be deleted!\r\nAre you sure (Y/N)?N\r\n", {{"a.txt", "A"}}, 0},
      {"DEL *.* answered Y deletes", {{"a.txt", "A"}, {"b", "B"}}, "DEL *.*", "y\n",
       "All files in directory will be deleted!\r\nAre you sure (Y/N)?Y\r\n", {{"a.txt", std::nullopt}, {"b", std::nullopt}}, 0},
      {"REN, MD, CD and RD",
       {{"a.txt", "A"}, {"M.BAT", bat({"@ECHO OFF", "REN A.TXT B.TXT", "MD NEWDIR", "CD NEWDIR", "CD", "CD ..", "MD X\\Y",
                                       "RD NEWDIR", "CD"})}},
       "M", "", "D:\\NEWDIR\r\nUnable to create directory\r\nD:\\\r\n", {{"B.TXT", "A"}, {"a.txt", std::nullopt}, {"NEWDIR", std::nullopt}}, 0},
      {"unknown commands", {}, "NOSUCHCMD x", "", "Bad command or file name\r\n", {}, 0},
      {"pipes and redirections inside quotes are text", {}, "ECHO \"a>b\" \"c|d\" \"e<f\"", "",
       "\"a>b\" \"c|d\" \"e<f\"\r\n", {{"b\" \"c", std::nullopt}, {"b", std::nullopt}}, 0},
      {"a pipe, redirection or label from a parameter or variable is text, and GOTO takes the first label",
       {{"V.BAT", bat({"@ECHO OFF", "SET V=%1", "ECHO [%V%]", "ECHO (%1)", "IF \"%V%\"==\"%1\" ECHO same",
                       "GOTO %2", ":TWICE", "ECHO first", "GOTO END", ":TWICE", "ECHO second", ":END"})}},
       "V \"a|ECHO piped>OUT.TXT<IN\" twice", "",
       "[a|ECHO piped>OUT.TXT<IN]\r\n(a|ECHO piped>OUT.TXT<IN)\r\nsame\r\nfirst\r\n", {{"OUT.TXT", std::nullopt}}, 0},
      {"a variable's text stays CP437 in a file and reaches a host program and its environment as UTF-8",
       {{"bin/showv", script("printf '<%s>' \"$V\"")},
        {"V.BAT", bat({"@ECHO OFF", "SET V=\x82" "clair \x9c", "ECHO %V%> OUT.TXT", "printf [%%s] %V%", "showv"})}},
       "V", "", "[\xc3\xa9" "clair][\xc2\xa3]<\xc3\xa9" "clair \xc2\xa3>", {{"OUT.TXT", "\x82" "clair \x9c\r\n"}}, 0},
      {"a pipe or redirection without its command or name",
       {{"S.BAT", bat({"@ECHO OFF", "ECHO x |", "| ECHO y", "ECHO z >", "TYPE <", "ECHO ok"})}}, "S", "",
       "Syntax error\r\nSyntax error\r\nSyntax error\r\nSyntax error\r\nok\r\n", {}, 0},
      {"IF compares case and all, and reports a bad form",
       {{"I.BAT", bat({"@ECHO OFF", "IF a==A ECHO same", "IF NOT a==A ECHO differ", "IF x=="})}}, "I", "",
       "differ\r\nSyntax error\r\n", {}, 0},
      {"a batch file calling itself for ever stops", {{"R.BAT", bat({"@CALL R"})}}, "R", "", "Insufficient memory\r\n",
       {}, 0},
      {"PAUSE waits for a key", {{"W.BAT", bat({"@PAUSE", "@ECHO done"})}}, "W", "x",
       "Press any key to continue . . .\r\ndone\r\n", {}, 0},
      {"EXIT ends every batch file", {{"X.BAT", bat({"@CALL Y", "@ECHO never"})}, {"Y.BAT", bat({"@EXIT"})}}, "X", "",
       "", {}, 0},
  };
  // IF ERRORLEVEL n holds for codes of n or more: code3 exits with 3, so the test for 3 passes and
  // the one for 4 fails. That case ends with level 3, as the IF and ECHO lines after the program
  // leave it alone.
  check(cases);
}

// DEL leaves a file the directory listing marks read-only, whoever runs it.
TEST_F(Interpreter, DelLeavesReadOnlyFiles) {
  // Both files match *.TXT, so one command shows that the refused file is reported and that the
  // refusal does not keep B.TXT from being deleted.
  put("RO.TXT", "keep");
  put("B.TXT", "B");
  // Mode 0444 takes away the write bits. The host itself would still allow the removal, since
  // unlink asks for write permission on the directory and not on the file, so the refusal has to
  // come from the interpreter.
  chmod((dir.path() / "RO.TXT").c_str(), 0444);
  const std::string out = run("DEL *.TXT", "");
  EXPECT_EQ(out, "Access denied - RO.TXT\r\n");
  EXPECT_EQ(dir.read("RO.TXT"), "keep");
  EXPECT_FALSE(dir.exists("B.TXT"));
}

// The IDE's own lines carry names the host allows; quoted, each stays one
// argument and nothing in it is ever run.
TEST_F(Interpreter, NamesWithShellMetacharactersStayNames) {
  // If a shell parsed one of these names it would leave a trace: the touch names would create
  // PWNED and "x>y" would create y. The others would split or change the argument: "a b" at the
  // blank, "x;y" at the semicolon, "50%" where a percent sign can begin a parameter, "x<y" as
  // input redirection.
  const char* names[] = {"x|touch PWNED", "x>y", "x;y", "$(touch PWNED)", "`touch PWNED`", "a b", "x&touch PWNED",
                         "50%", "x<y"};
  // %1 stands unquoted in COPY and DEL, so a parameter such as "a b" must stay one word after
  // expansion. ECHO shows it without the quotes of the command line, and the IF line must stay
  // silent, as its output would break the comparison below.
  put("SHOW.BAT", bat({"@ECHO OFF", "ECHO [%1]", "IF \"%1\"==\"\" ECHO none", "COPY %1 SAVED.BAK", "DEL %1"}));
  for (const char* name : names) {
    SCOPED_TRACE(name);
    dir.write(name, "data");
    std::string quoted = std::string("\"") + name + "\"";
    // The same form of line as REPLACEWITHTEMPLATE and WRITETO build, a capitalised command with
    // both names in quotes. The target holds a blank, so quoting is tested on both sides.
    EXPECT_EQ(run("Copy " + quoted + " \"copy of it\"", ""), "        1 file(s) copied\r\n");
    EXPECT_EQ(dir.read("copy of it"), "data");
    EXPECT_EQ(run("Del " + quoted, ""), "");
    EXPECT_FALSE(dir.exists(name));
    // Through a batch file the parameter expands, still as one plain name.
    dir.write(name, "data");
    // For "x>y" the run prints "[x>y]" and then the copy count; DEL adds nothing when it succeeds.
    EXPECT_EQ(run("SHOW " + quoted, ""), std::string("[") + name + "]\r\n        1 file(s) copied\r\n");
    EXPECT_FALSE(dir.exists(name));
    EXPECT_EQ(dir.read("SAVED.BAK"), "data");
    // Each turn copies the same text "data", so a copy left from the previous name would let the
    // next check pass even if COPY had done nothing.
    std::filesystem::remove(dir.path() / "SAVED.BAK");
    // A host program gets it as one argument.
    EXPECT_EQ(run("printf [%s]\\n " + quoted, ""), std::string("[") + name + "]\n");
    EXPECT_FALSE(dir.exists("PWNED"));
    EXPECT_FALSE(dir.exists("y"));
    std::filesystem::remove(dir.path() / "copy of it");
  }
  EXPECT_FALSE(dir.exists("PWNED"));
}

TEST_F(Interpreter, FindsProgramsIgnoringCaseInTheRunningProgramsDirectory) {
  // This test program lives in build/tests; from another directory, and in
  // capitals, it is found beside the running program.
  char self[4096];
  // readlink writes no terminating zero and returns the length, so the string is built from n and
  // not from the buffer alone.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string name(self, size_t(n));
  name = name.substr(name.rfind('/') + 1);
  for (char& c : name) c = char(toupper(c));
  // The child is this same executable, but --gtest_list_tests only prints names and runs no test,
  // so the test does not start itself again.
  const std::string out =
      run(name + " --gtest_list_tests --gtest_filter=Interpreter.FindsProgramsIgnoringCaseInTheRunningProgramsDirectory", "");
  // The text is searched for, not compared whole, because a test program may print other lines
  // before its list.
  EXPECT_NE(out.find("Interpreter.\n  FindsProgramsIgnoringCaseInTheRunningProgramsDirectory\n"), std::string::npos) << out;
}

TEST_F(Interpreter, FindsProgramsIgnoringCaseOnPathAndPrefersTheCurrentDirectory) {
  put("bin/Hello", script("echo path-$1"));
  // The program echoes path- and the batch file below echoes here-, so the prefix tells which of
  // the two ran.
  EXPECT_EQ(run("HELLO world", ""), "path-world\n");
  put("hello.bat", bat({"@ECHO here-%1"}));
  EXPECT_EQ(run("hello world", ""), "here-world\r\n");
  // A file that cannot be executed is no program.
  put("bin/plain", "data");
  EXPECT_EQ(run("PLAIN", ""), "Bad command or file name\r\n");
}

TEST_F(Interpreter, CtrlCInABatchFileAsksToTerminate) {
  // $$ is the script's own process, so the program dies from SIGINT and the interpreter learns of
  // it from how the program ended.
  put("bin/interrupt", script("kill -INT $$"));
  put("B.BAT", bat({"@ECHO OFF", "ECHO one", "interrupt", "ECHO two"}));
  // The typed n is echoed as N and the batch file goes on with ECHO two; after the y of the next
  // run "two" is missing.
  EXPECT_EQ(run("B", "n"), "one\r\nTerminate batch job (Y/N)? N\r\ntwo\r\n");
  EXPECT_EQ(run("B", "y"), "one\r\nTerminate batch job (Y/N)? Y\r\n");
  // A Ctrl-C that reaches the interpreter itself asks the same.
  put("bin/interruptparent", script("kill -INT $PPID"));
  put("C.BAT", bat({"@ECHO OFF", "interruptparent", "ECHO after"}));
  EXPECT_EQ(run("C", "y"), "Terminate batch job (Y/N)? Y\r\n");
  // A program that crashes is no Ctrl-C: the batch file goes on.
  put("bin/crash", script("kill -SEGV $$"));
  put("D.BAT", bat({"@ECHO OFF", "crash", "ECHO after"}));
  int level = 0;
  // The y is there to stay unused: a question about the batch job would show up in the output and
  // break the comparison.
  EXPECT_EQ(run("D", "y", &level), "after\r\n");
  // A death by signal counts as 128 plus the signal number: SIGSEGV is 11 on Linux, so the level
  // is 139. The ECHO that follows does not reset it.
  EXPECT_EQ(level, 128 + SIGSEGV);
}

TEST_F(Interpreter, PrnIsThePrinter) {
  setenv("DOS_LPT1", (dir.path() / "printed.txt").c_str(), 1);
  put("a.txt", "page\f");
  EXPECT_EQ(run("ECHO hello> PRN", ""), "");
  EXPECT_EQ(run("COPY A.TXT LPT1:", ""), "        1 file(s) copied\r\n");
  // Both jobs are in the file in order, so the second was added to the first instead of replacing
  // it, and the form feed came through unchanged.
  EXPECT_EQ(dir.read("printed.txt"), "hello\r\npage\f");
  EXPECT_FALSE(dir.exists("PRN"));
  // The directory no/such/dir does not exist, so the printer file cannot be opened; ECHO and COPY
  // must both say so, and COPY must count 0 files.
  setenv("DOS_LPT1", (dir.path() / "no/such/dir/out").c_str(), 1);
  EXPECT_EQ(run("ECHO lost > PRN", ""), "Not ready error writing device PRN\r\n");
  EXPECT_EQ(run("COPY A.TXT PRN", ""), "Not ready error writing device PRN\r\n        0 file(s) copied\r\n");
  // The environment belongs to the whole test process, so a leftover value would send the printing
  // of later tests to this path. EXPECT checks do not leave the function, so this line is reached
  // after a failed one too.
  unsetenv("DOS_LPT1");
}

}  // namespace
