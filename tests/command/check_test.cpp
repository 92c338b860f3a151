// The batch-file checker: a small wrong file for each kind of problem with
// the report it must give, and correct files (the examples, the
// interpreter's own test files) that must give none; the shell form's lines
// and exit codes.
#include <fcntl.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "command/check.h"
#include "tests/command/fixture.h"

namespace {

// The report of a text as "LINE:COL: error: text [VXn]" lines.
std::vector<std::string> report(const std::string& text, const std::string& dir = "D:\\") {
  std::vector<std::string> lines;
  for (const command::Problem& p : command::checkBatchText(text, dir)) {
    // The one-letter file name gives a prefix of known length, "F:", which the substr(2) below
    // cuts off. The expected strings can then start at the line number.
    std::string line = command::problemLine("F", p);
    // Drops the line end that problemLine puts after each problem, so the expected strings need no
    // "\n". With problem 2:6 the line goes from "F:2:6: error: ...\n" to "2:6: error: ...".
    line.pop_back();
    lines.push_back(line.substr(2));
  }
  return lines;
}

std::string example(const char* name) {
  // Binary mode keeps CR LF and an end-of-file mark as they are in the file, and the checker
  // reports on both. A file that cannot be opened raises no error here: the result is an empty
  // string, so a caller has to test for that itself.
  std::ifstream in(testsupport::sourceDir() / "examples" / name, std::ios::binary);
  // Stream buffer iterators copy every byte; formatted reading would skip the blanks and line ends
  // and shift all the positions.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of the table: the text to check and its full report. An empty expected list means that
// the text must be accepted without any problem, warnings included.
struct WrongFile {
  const char* what;
  std::string text;
  // Compared as a whole and in order, so a further problem, a missing one or two in another order
  // all fail the case.
  std::vector<std::string> expected;
};

}  // namespace

TEST_F(Interpreter, CheckerReportsEachKindOfProblemWhereItWasWritten) {
  // Must exist before the table is checked: the PATH case expects a report for NOSUCHPROGRAM but
  // none for "found", with or without the @ before it.
  put("bin/found", script("exit 0"));
  // Lies below the root on purpose, for the two checks after the loop, where the same CALL HERE
  // succeeds or fails by the directory given.
  put("SUB/HERE.BAT", bat({"ECHO here"}));
  // Positions count from 1: in "ECHO 100%" the % is character 9, hence 2:9 when it stands on the
  // second line. The 93 for ERRORLEVEL ONE is digit arithmetic kept to one byte: O, N and E less
  // '0' are 31, 30 and 21, 3100 + 300 + 21 = 3421, and 3421 modulo 256 is 93. The literal "\x1a"
  // "ECHO" is split in two because E is a hex digit and would be read as part of the escape.
  const WrongFile cases[] = {
      {"GOTO to a missing label", bat({"@ECHO OFF", "GOTO NOWHERE", ":END"}),
       {"2:6: error: Label not found: NOWHERE [VX1]"}},
      {"GOTO with the label's first eight characters, in another case, finds it",
       bat({"GOTO longlabel2", "GOTO :end", ":LONGLABEL1", ":End"}), {}},
      {"GOTO without a label", bat({"GOTO", ":A"}), {"1:1: error: GOTO without a label [VX2]"}},
      {"GOTO to a parameter or variable is not known before the run", bat({"GOTO %1", "GOTO X%CHOICE%"}), {}},
      {"CALL of a batch file found nowhere", bat({"CALL MISSING a b"}),
       {"1:6: warning: Batch file not found: MISSING [VX3]"}},
      {"a program found nowhere, and one found through PATH", bat({"NOSUCHPROGRAM x", "found", "@ found"}),
       {"1:1: warning: Bad command or file name: NOSUCHPROGRAM [VX4]"}},
      {"a label defined twice", bat({":A", "ECHO a", ":a"}),
       {"3:2: warning: Label defined twice: A (GOTO goes to line 1) [VX5]"}},
      {"labels that differ only after eight characters", bat({":CLEANUP_A", ":CLEANUP_B"}),
       {"2:2: warning: Labels differ only after eight characters: CLEANUP_B is CLEANUP_A of line 1 [VX6]"}},
      {"\"::\" comments are no labels", bat({":: one", ":: two"}), {}},
      {"IF without a condition, without ==", bat({"IF", "IF A ECHO x"}),
       {"1:3: error: IF without a condition [VX7]", "2:6: error: IF condition without == [VX7]"}},
      {"IF without a command", bat({"IF A==B", "IF NOT EXIST X.TXT"}),
       {"1:8: error: IF without a command [VX8]", "2:19: error: IF without a command [VX8]"}},
      {"== with a missing side", bat({"IF ==B ECHO x", "IF \"%1\"=="}),
       {"1:4: error: == with a missing side [VX9]", "2:8: error: == with a missing side [VX9]"}},
      {"IF ERRORLEVEL and EXIST without their operand; ERRORLEVEL's text read as a number, and its command checked",
       bat({"IF EXIST", "IF ERRORLEVEL ONE GOTO NOWHERE", "FOR %%Z IN (A B) DO IF ERRORLEVEL H%%Z SET D=%%Z"}),
       {"1:9: error: IF ERRORLEVEL or EXIST without its operand [VX10]",
        "2:15: warning: ERRORLEVEL ONE is read as the number 93 [VX10]",
        "2:24: error: Label not found: NOWHERE [VX1]"}},
      {"NOT in the wrong place",
       bat({"IF NOT NOT A==A ECHO x", "IF A NOT==B ECHO x", "IF ERRORLEVEL NOT 1 ECHO x", "IF EXIST NOT X ECHO x"}),
       {"1:8: error: NOT in the wrong place: IF NOT comes first [VX11]",
        "2:6: error: NOT in the wrong place: IF NOT comes first [VX11]",
        "3:15: error: NOT in the wrong place: IF NOT comes first [VX11]",
        "4:10: error: NOT in the wrong place: IF NOT EXIST, not IF EXIST NOT [VX11]"}},
      {"the command after IF is checked", bat({"IF A==A GOTO NOWHERE"}),
       {"1:14: error: Label not found: NOWHERE [VX1]"}},
      {"FOR without IN, (set), ) or DO",
       bat({"FOR %%A (a) DO ECHO", "FOR %%A IN a DO ECHO", "FOR %%A IN (a DO ECHO", "FOR %%A IN (a) ECHO %%A",
            "FOR %%A IN (a) DO"}),
       {"1:9: error: FOR without IN [VX12]", "2:12: error: FOR without a (set) [VX12]",
        "3:12: error: FOR set without ) [VX12]", "4:16: error: FOR without DO [VX12]",
        "5:18: error: FOR without a command [VX12]"}},
      {"FOR with one % in a batch file", bat({"FOR %A IN (a) DO ECHO %A"}),
       {"1:5: error: FOR in a batch file needs %%A, not %A [VX12]"}},
      {"a %% variable that is not FOR's, and FOR's command checked", bat({"FOR %%A IN (a) DO ECHO %%B", "FOR %%X IN (a) DO GOTO %%X", "FOR %%X IN (a) DO GOTO NO"}),
       {"1:24: warning: FOR variable %%B does not match %%A [VX13]", "3:24: error: Label not found: NO [VX1]"}},
      {"a lone % takes text to the next one, or is dropped; a remark's do nothing",
       bat({"ECHO 100% done, 50% left", "ECHO 100%", "REM 100% sure", "ECHO 50%-60%", "ECHO %PATH% %My_Var2%"}),
       {"1:9: warning: Lone % takes the text up to the next % as a variable: % done, 50% [VX14]",
        "2:9: warning: Lone % is dropped (%% gives a %) [VX14]",
        "4:8: warning: Lone % takes the text up to the next % as a variable: %-60% [VX14]"}},
      {"%10 and parameters in a label", bat({"ECHO %10", ":LOOP%1"}),
       {"1:6: warning: %10 is %1 and 0: only %0 to %9 are parameters, SHIFT reaches the others [VX15]",
        "2:2: warning: Labels are not expanded: LOOP%1 [VX15]"}},
      {"a redirection without a file", bat({"ECHO x >", "TYPE < | MORE"}),
       {"1:8: error: Redirection without a file name [VX16]", "2:6: error: Redirection without a file name [VX16]"}},
      {"a pipe into nothing", bat({"DIR |", "| MORE", "DIR | | MORE"}),
       {"1:5: error: Pipe into nothing [VX17]", "2:1: error: Pipe into nothing [VX17]",
        "3:5: error: Pipe into nothing [VX17]"}},
      {"each stage of a pipe is checked", bat({"DIR | NOSUCH > OUT.TXT"}),
       {"1:7: warning: Bad command or file name: NOSUCH [VX4]"}},
      {"an unbalanced double quote is a plain character: the line's > and | act",
       bat({"ECHO \"a > b", "ECHO \"a\" > b", "ECHO \"a\" \"b |"}),
       {"1:6: warning: Unbalanced double quote: taken as a plain character, it quotes nothing [VX18]",
        "3:10: warning: Unbalanced double quote: taken as a plain character, it quotes nothing [VX18]",
        "3:13: error: Pipe into nothing [VX17]"}},
      {"a last line without a line end", "ECHO x\r\nECHO y",
       {"2:7: warning: Last line has no line end (CR LF): older DOS versions do not run it [VX19]"}},
      {"text after the end-of-file mark", "ECHO x\r\n\x1a" "ECHO y\r\n",
       {"2:1: warning: Text after the end-of-file mark (^Z) is never run [VX20]"}},
      {"the end-of-file mark alone is fine, as the editor saves it", "ECHO x\r\n\x1a", {}},
  };
  for (const WrongFile& c : cases) {
    // All rows share the one EXPECT_EQ below, so a failure could not be told apart without the
    // row's description.
    SCOPED_TRACE(c.what);
    // EXPECT rather than ASSERT, so that one wrong row does not hide the results of the rows after
    // it.
    EXPECT_EQ(report(c.text), c.expected);
  }
  // A CALL finds the batch files of the checked file's own directory.
  EXPECT_EQ(report(bat({"CALL HERE"}), "D:\\SUB"), std::vector<std::string>{});
  // HERE.BAT is in D:\SUB, so from the root the same text must give the warning, at column 6 where
  // the name starts. Together with the check above, this shows that the directory argument decides
  // the search.
  EXPECT_EQ(report(bat({"CALL HERE"}), "D:\\"),
            std::vector<std::string>{"1:6: warning: Batch file not found: HERE [VX3]"});
}

TEST_F(Interpreter, CheckerFindsNothingInCorrectFiles) {
  // The programs of the package are found as the tour finds them.
  setenv("PATH", (testsupport::buildDir().string() + ":/usr/bin:/bin").c_str(), 1);
  for (const char* name : {"CUSTMENU.BAT", "DEMO.BAT", "HELLO.BAT"}) {
    SCOPED_TRACE(name);
    // Ends the test when an example is missing or empty. Without it the next line would check an
    // empty text instead of the example.
    ASSERT_FALSE(example(name).empty());
    EXPECT_EQ(report(example(name)), std::vector<std::string>{});
  }
  // The interpreter's own test files that run as they should.
  put("SUB.BAT", bat({"ECHO sub"}));
  // Each text leans on a rule that a stricter checker would report wrongly. GOTO LONGLABEL2
  // reaches :LONGLABEL1 because both begin with LONGLABE, "GOTO =END" matches ":end,", "100%%"
  // holds no lone %, GOTO %%A has no label known before the run, and the < > | after REM redirect
  // nothing. CALL SUB needs the SUB.BAT written above, and tr needs the PATH set at the start.
  const std::string files[] = {
      bat({"@ECHO OFF", "GOTO spaced", ":  spaced", "ECHO at spaced", "GOTO\t:tabbed", ":\ttabbed", "ECHO at tabbed",
           "goto Words", ":WORDS are a remark here", "ECHO at words", "GOTO LONGLABEL2", ":LONGLABEL1",
           "ECHO first eight", "GOTO =END", "ECHO skipped", ":end,"}),
      bat({"@ECHO OFF", "IF \"a b==c\"==\"a b==c\" ECHO same", "IF \"a b\"==\"a c\" ECHO differ",
           "IF NOT \"a b\"==\"a c\" ECHO not same"}),
      bat({"@ECHO OFF", "ECHO", "ECHO.", "ECHO  two  blanks", "ECHO ON", "ECHO"}),
      bat({"@ECHO OFF", "IF \"%1\"==\"\" ECHO empty", "IF NOT \"%1\"==\"\" ECHO given %1", "IF EXIST A.TXT ECHO has a",
           "IF NOT EXIST B.TXT ECHO no b", "IF EXIST *.TXT ECHO wild", "IF %1 == x ECHO blanks around"}),
      bat({"@ECHO OFF", "IF EXIST SUB\\NUL ECHO sub", "IF EXIST sub/nul ECHO sub again", "IF EXIST NONE\\NUL ECHO none",
           "IF EXIST NUL ECHO here", "IF EXIST D:\\NUL ECHO root"}),
      bat({"@ECHO OFF", "IF ERRORLEVEL 3 ECHO three", "IF NOT ERRORLEVEL 4 ECHO below four"}),
      bat({"@ECHO OFF", "CALL SUB a b c", "ECHO back %1"}),
      bat({"@ECHO %0 %1", "@SHIFT", "@ECHO %0 %1 %2 %3"}),
      bat({"@ECHO OFF", "FOR %%X IN (a,b c) DO ECHO [%%X]", "FOR %%F IN (*.TXT) DO ECHO %%F"}),
      bat({"@ECHO OFF", "FOR %%A IN (b a) DO GOTO %%A", ":a", "ECHO at a", "GOTO END", ":b", "ECHO at b", ":END"}),
      bat({"@ECHO OFF", "FOR %%X IN (a b) DO CALL SUB %%X"}),
      bat({"@ECHO OFF", "SET GREETING=hello there", "ECHO %GREETING% 100%%", "SET GREETING=", "ECHO [%GREETING%]"}),
      bat({"@ECHO OFF", "ECHO first> OUT.TXT", "ECHO second >>OUT.TXT", "TYPE OUT.TXT", "ECHO gone > NUL"}),
      bat({"@ECHO OFF", "TYPE IN.TXT | tr a-z A-Z > UPPER.TXT", "tr a-z A-Z < in.txt"}),
      bat({"@ECHO OFF", "COPY *.TXT SUB", "DEL *.TXT", "REN *.TXT *.BAK", "CD..", "DIR/W", "CHOICE/C:YN Go on",
           "IF ERRORLEVEL 2 GOTO END", "PAUSE", "CLS", "VER", "REM see <file> | here", "C:", ":END"}),
  };
  for (const std::string& f : files) {
    // These texts have no description, so the whole batch file is shown as the trace of a failure.
    SCOPED_TRACE(f);
    EXPECT_EQ(report(f), std::vector<std::string>{});
  }
}

TEST_F(Interpreter, CheckerShellFormWritesCompilerLinesAndExitsOneOnErrors) {
  put("GOOD.BAT", bat({"@ECHO OFF", "ECHO fine"}));
  put("WARN.BAT", bat({"ECHO 100%"}));
  put("BAD.BAT", bat({"GOTO NOWHERE", "NOSUCH"}));
  // A host path inside the test's own directory, so that open() can write the report and
  // dir.read(".report") can read it back.
  const std::string out = (dir.path() / ".report").string();
  // Runs the checker as the shell form does, on a list of names with a descriptor for the report,
  // and hands back the exit code. The report stays in the file for the check that follows each
  // call.
  auto run = [&](const std::vector<std::string>& names) {
    // O_TRUNC empties the report of the run before; without it a shorter report would leave old
    // text behind its end and the exact comparisons would fail.
    const int fd = open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    const int code = command::checkBatchFiles(names, fd);
    close(fd);
    return code;
  };
  EXPECT_EQ(run({"GOOD.BAT"}), 0);
  EXPECT_EQ(dir.read(".report"), "");
  EXPECT_EQ(run({"GOOD.BAT", "WARN.BAT"}), 0);  // warnings alone
  EXPECT_EQ(dir.read(".report"), "WARN.BAT:1:9: warning: Lone % is dropped (%% gives a %) [VX14]\n");
  // The name is written as it was given, "bad.bat", though the file on disk is BAD.BAT. The
  // correct file after it must not set the exit code back to 0.
  EXPECT_EQ(run({"bad.bat", "GOOD.BAT"}), 1);
  EXPECT_EQ(dir.read(".report"),
            "bad.bat:1:6: error: Label not found: NOWHERE [VX1]\n"
            "bad.bat:2:1: warning: Bad command or file name: NOSUCH [VX4]\n");
  // A file that cannot be found counts as an error for the exit code, and its line has neither a
  // position nor a [VXn] code, since no text was read.
  EXPECT_EQ(run({"MISSING.BAT", "GOOD.BAT"}), 1);
  EXPECT_EQ(dir.read(".report"), "MISSING.BAT: error: File not found\n");
  // A host path works too, and a control character in the text is shown as "?".
  put("CTL.BAT", bat({"GOTO A\x07" "B"}));
  // The report repeats the host path in full before the position. The BEL byte between A and B
  // belongs to the label, and is replaced in the message so that it cannot reach the terminal as a
  // control character.
  EXPECT_EQ(run({(dir.path() / "CTL.BAT").string()}), 1);
  EXPECT_EQ(dir.read(".report"), (dir.path() / "CTL.BAT").string() + ":1:6: error: Label not found: A?B [VX1]\n");
}
