// The IDE's editing jobs: entering the editor from the menu bar and from a
// pull-down, the exit keys, saving, the question at the end, and the error
// reports after which VORNAX goes on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "dos/dos.h"
#include "dos/dospath.h"
#include "editor/vxedit.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace {

namespace hl = console::headless;

class EditJob : public vxtest::Scenario {
 protected:
  // The DOS editor's text limit, which the files of these tests pass.
  void SetUp() override {
    setenv("VORNAX_TEXT_LIMIT", "57758", 1);
    vxtest::Scenario::SetUp();
  }
  // Runs the whole program on the keys ("x" first ends the banner).
  hl::RunResult vornax(const std::string& keys) {
    hl::keys("x" + keys);
    int code = -2;
    hl::RunResult r = hl::run([&] { code = VORNAXMAIN(); });
    if (!r.halted) r.exitCode = code;
    return r;
  }
  std::string edited() const {
    return std::string(reinterpret_cast<const char*>(EDDATA.BUFFER), EDDATA.EOTEXT);
  }
  void TearDown() override {
    RELEASEBINARYEDITORHEAP(EDDATA);
    unsetenv("VORNAX_TEXT_LIMIT");
    vxtest::Scenario::TearDown();
  }
};

TEST_F(EditJob, EscOnTheBarFirstEditsNonameInTheCurrentDirectory) {
  const hl::RunResult r = vornax("<Esc>");
  EXPECT_NE(r.failure, "");  // the editor waits for keys
  EXPECT_EQ(BATFILE, dosDir() + "\\NONAME.BAT");
  EXPECT_EQ(hl::text(43, 2, 12), std::string(1, dosDir()[0]) + ":NONAME.BAT");
  EXPECT_EQ(hl::text(7, 2, 18), "Line 1    Col 1   ");
  EXPECT_EQ(hl::text(1, 25, 30), "F10-Quit editing  ^K S-Save ed");
  EXPECT_EQ(hl::text(6, 1, 4), "File");
  // Back at the bar the pick list holds the name.
  hl::start();
  GLOBALINITIALIZATION();
  EXPECT_NE(vornax("<Esc><F10>").failure, "");
  EXPECT_EQ(RECBATSCOUNT, 1);
  EXPECT_EQ(RECBATS[BATADDNO], "NONAME.BAT");
  EXPECT_EQ(hl::text(1, 25, 20), "ESC-Cancel selection");
}

TEST_F(EditJob, LeavingWithChangesAsksAtTheEndAndSaves) {
  hl::RunResult r = vornax("<Esc>echo hi<F10><Alt-Q>");
  EXPECT_NE(r.failure, "");
  EXPECT_TRUE(FILEMODIFIED);
  EXPECT_EQ(hl::text(21, 9, 43), "File in editor has been modified, save? Y/N");
  hl::start();
  GLOBALINITIALIZATION();
  r = vornax("<Esc>echo hi<F10><Alt-Q>y");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(dir.read("NONAME.BAT"), "echo hi\x1A");
}

TEST_F(EditJob, AltQInTheEditorEndsTheIde) {
  const hl::RunResult r = vornax("<Esc>abc<Alt-Q>n");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(dir.exists("NONAME.BAT"));
}

TEST_F(EditJob, CtrlKSSavesAndGoesOnEditing) {
  const hl::RunResult r = vornax("<Esc>abc<Ctrl-K>sd<F10><Alt-Q>y");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(edited(), "abcd");
  EXPECT_EQ(dir.read("NONAME.BAT"), "abcd\x1A");
}

TEST_F(EditJob, HelpResumesOnTheUnsavedText) {
  const hl::RunResult r = vornax("<Esc>abc<F1><Esc>d<F10><Alt-Q>n");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(edited(), "abcd");
  EXPECT_FALSE(dir.exists("NONAME.BAT"));
}

TEST_F(EditJob, EscAgainSavesFirstAndKeepsTheCursorOffset) {
  const hl::RunResult r = vornax("<Esc>abc<F10><Esc>d<Ctrl-K>d<Alt-Q>n");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("NONAME.BAT"), "abc\x1A");
  EXPECT_EQ(edited(), "abcd");
  EXPECT_TRUE(FILEMODIFIED);  // ^K D took the editor's flag
}

TEST_F(EditJob, EscInAPullDownContinuesTheJob) {
  const hl::RunResult r = vornax("<Esc>abc<F10><Down><Esc>d<F10><Alt-Q>n");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(edited(), "abcd");
  EXPECT_TRUE(CALLEDONCE);
}

// A job started by Load keeps its unsaved text when the editor is entered
// again, with Esc at the bar (it is saved first, as after any job) or with
// Edit file in editor (the job goes on); neither starts NONAME.BAT over it.
TEST_F(EditJob, AfterALoadTheEditorGoesOnWithTheLoadedText) {
  for (const std::string again : {"<Home><Esc>", "e"}) {
    SCOPED_TRACE(again);
    hl::start();
    GLOBALINITIALIZATION();
    dir.write("S.BAT", "small\r\n");
    const hl::RunResult r = vornax("<Right><Right>lS<Enter>typed <F10>" + again + "more <F10><Alt-Q>n");
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(edited(), "typed more small\r\n");
    EXPECT_EQ(FILENAMEBINARYEDITOR(EDDATA), dosDir() + "\\S.BAT");
    EXPECT_FALSE(dir.exists("NONAME.BAT"));
  }
  EXPECT_EQ(dir.read("S.BAT"), "typed small\r\n\x1A");
}

// A Load that fails after its changes were declined leaves the old file as
// it is on the disk: going back into the editor shows it again, and nothing
// empty is saved over it.
TEST_F(EditJob, AFailedLoadAfterDecliningTheChangesKeepsTheOldFile) {
  dir.write("NONAME.BAT", "old");
  dir.write("BIG.BAT", std::string(60000, 'a'));
  const hl::RunResult r = vornax("<Esc>abc<F10><Right><Right>lBIG<Enter>n <Esc>d<F10><Alt-Q>y");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(edited(), "dold");
  EXPECT_EQ(dir.read("NONAME.BAT"), "dold\x1A");
}

TEST_F(EditJob, ADirectoryWithABlankInItsNameKeepsTheFileThere) {
  std::filesystem::create_directory(dir.path() / "my dir");
  CHDIR(dosDir() + "\\my dir");
  ASSERT_EQ(IORESULT(), 0);
  const hl::RunResult r = vornax("<Esc>hi<Ctrl-K>s<F10><Alt-Q>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("my dir/NONAME.BAT"), "hi\x1A");
}

TEST_F(EditJob, TheFramedWindowShowsTheFileOnItsFrame) {
  dir.write("X.BAT", "@echo off\r\n");
  EDWIN = true;
  BATFILE = "x";
  hl::keys("<F10>");
  const hl::RunResult r = hl::run([] { STARTEDITOR(0); });
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(hl::text(1, 2, 3), "┌──");
  EXPECT_EQ(hl::text(2, 3, 12), "      Line 1");
  EXPECT_EQ(hl::text(2, 4, 10), "@echo off ");
  // The name as the disk spells it, not as typed.
  const std::string path = dosDir() + "\\X.BAT";
  EXPECT_EQ(hl::text(2, 24, int(path.size())), path);
  EXPECT_EQ(hl::attrAt(2, 24), vxtest::ENTRYATTR(8));
  EXPECT_EQ(BATFILE, path);
}

// A file that cannot be read shows its message and, after a key, VORNAX
// goes on where the user came from; the text in memory stays.
TEST_F(EditJob, AFileThatCannotBeReadIsReportedAndVornaxGoesOn) {
  dir.write("NONAME.BAT", std::string(60000, 'a'));
  hl::RunResult r = vornax("<Esc>");
  EXPECT_NE(r.failure, "");  // the message waits for a key
  EXPECT_EQ(hl::text(7, 9, 29), "Insufficient text buffer size");
  hl::start();
  GLOBALINITIALIZATION();
  r = vornax("<Esc>x<Alt-Q>");
  EXPECT_EQ(r.failure, "");
  EXPECT_FALSE(r.halted);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(dir.read("NONAME.BAT"), std::string(60000, 'a'));
}

TEST_F(EditJob, AnIllegalNameIsReportedWithTheName) {
  BATFILE = "NOSUCH\\X.BAT";
  hl::keys("x");
  const hl::RunResult r = hl::run([] { STARTEDITOR(1); });
  EXPECT_EQ(r.failure, "");
  EXPECT_FALSE(r.halted);
  hl::start();
  hl::keys("");
  EXPECT_NE(hl::run([] { STARTEDITOR(1); }).failure, "");
  const std::string shown = "Illegal file name " + dosDir() + "\\NOSUCH\\X.BAT";
  EXPECT_EQ(hl::text(7, 9, int(shown.size())), shown.substr(0, 73));
}

// A failed save shows its message, then the editor comes back with the text
// and the cursor as they were; at the end the question comes again and
// VORNAX does not end with the text unsaved.
TEST_F(EditJob, AFailedSaveReturnsToTheEditorWithTheText) {
  dir.write("NONAME.BAT", "old");
  chmod((dir.path() / "NONAME.BAT").c_str(), 0444);
  hl::RunResult r = vornax("<Esc><End>x<Ctrl-K>s");
  EXPECT_NE(r.failure, "");
  const std::string full = dosDir() + "\\NONAME.BAT";
  const std::string shown = "Unable to create output file " + full;
  EXPECT_EQ(hl::text(7, 9, int(shown.size())), shown.substr(0, 73));
  // After a key the editor asks where else to save, its name the default.
  hl::start();
  GLOBALINITIALIZATION();
  r = vornax("<Esc><End>x<Ctrl-K>s ");
  EXPECT_NE(r.failure, "");
  const std::string question = "Save as: " + full;
  EXPECT_EQ(hl::text(1, 2, int(question.size())), question.substr(0, 80));
  // Given up (^U), the editor goes on with the text.
  hl::start();
  GLOBALINITIALIZATION();
  r = vornax("<Esc><End>x<Ctrl-K>s <Ctrl-U><Esc>");
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::text(7, 2, 18), "Line 1    Col 5   ");
  hl::start();
  GLOBALINITIALIZATION();
  r = vornax("<Esc><End>x<Ctrl-K>s <Ctrl-U><Esc>y<F10><Alt-Q>y <Alt-Q>n");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(edited(), "oldxy");
  EXPECT_EQ(dir.read("NONAME.BAT"), "old");
  EXPECT_EQ(dir.list(), std::vector<std::string>{"NONAME.BAT"});
  // Another name: the text is saved there and carries it.
  hl::start();
  GLOBALINITIALIZATION();
  r = vornax("<Esc><End>x<Ctrl-K>s <Ctrl-A>safe<Enter><F10><Alt-Q>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("safe.BAT"), "oldx\x1A");
  EXPECT_EQ(dir.read("NONAME.BAT"), "old");
  EXPECT_EQ(BATFILE, dosDir() + "\\safe.BAT");
}

// In a directory the user may not write (run as nobody, for root may write
// anywhere) Esc opens NONAME.BAT all the same; its save fails and keeps the
// text, and "Save as: " writes it elsewhere. Names are shown as they are.
TEST_F(EditJob, AReadOnlyDirectoryOpensTheTextAndSavesItElsewhere) {
  std::filesystem::create_directories(dir.path() / "Ro");
  std::filesystem::create_directories(dir.path() / "Out");
  chmod(dir.path().c_str(), 0755);
  chmod((dir.path() / "Ro").c_str(), 0555);
  chmod((dir.path() / "Out").c_str(), 0777);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(20);
    std::filesystem::current_path(dir.path() / "Ro");
    dos::resetDosState();
    hl::start();
    GLOBALINITIALIZATION();
    const std::string here = dosDir();
    vornax("<Esc>typed<Ctrl-K>s");
    // The save's message names the file as it is, not upper-cased.
    if (hl::text(7, 9, 29 + int(here.size())) != "Unable to create output file " + here) _exit(1);
    hl::start();
    GLOBALINITIALIZATION();
    const hl::RunResult r = vornax("<Esc>typed<Ctrl-K>s <Ctrl-A>..\\Out\\Kept.bat<Enter><F10><Alt-Q>");
    if (!r.failure.empty()) _exit(2);
    _exit(std::filesystem::exists(dir.path() / "Ro" / "NONAME.BAT") ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read("Out/Kept.bat"), "typed\x1A");
  chmod((dir.path() / "Ro").c_str(), 0755);
}

// A file written by someone else since it was loaded is not overwritten
// without a question; N keeps both the file and the unsaved text.
TEST_F(EditJob, AFileChangedOnTheDiskIsOverwrittenOnlyAfterAsking) {
  dir.write("X.BAT", "old\r\n");
  BATFILE = "x";
  hl::keys("new <F10>");
  ASSERT_EQ(hl::run([] { STARTEDITOR(0); }).failure, "");
  ASSERT_TRUE(FILEMODIFIED);
  dir.write("X.BAT", "theirs\r\n");
  bool saved = true;
  hl::keys("yn");
  EXPECT_EQ(hl::run([&] { saved = CHECKTOSAVEEDITORFILE(); }).failure, "");
  EXPECT_FALSE(saved);
  EXPECT_EQ(hl::text(7, 9, 52), "The file has changed on the disk since it was loaded");
  EXPECT_EQ(dir.read("X.BAT"), "theirs\r\n");
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(EDDATA));
  hl::keys("yy");
  EXPECT_EQ(hl::run([&] { saved = CHECKTOSAVEEDITORFILE(); }).failure, "");
  EXPECT_TRUE(saved);
  EXPECT_EQ(dir.read("X.BAT"), "new old\r\n\x1A");
  // Saved by us, it is no change: the next save asks nothing.
  EXPECT_FALSE(CHANGEDONDISKBINARYEDITOR(EDDATA));
}

// Started in a directory whose path is far longer than 255 characters, the
// editor works on NONAME.BAT there: the path is whole.
// In the framed window a long path is shortened from the left so that it
// stays on the frame's bottom line.
TEST_F(EditJob, TheFramedWindowShortensALongPathFromTheLeft) {
  const std::string a(60, 'a');
  std::filesystem::create_directories(dir.path() / a);
  dir.write(a + "/X.BAT", "x\r\n");
  EDWIN = true;
  BATFILE = dosDir() + "\\" + a + "\\x";
  hl::keys("<F10>");
  EXPECT_EQ(hl::run([] { STARTEDITOR(0); }).failure, "");
  EXPECT_EQ(hl::text(2, 24, 3), "...");
  EXPECT_EQ(hl::text(74, 24, 7), "\\X.BAT┘");
  EXPECT_EQ(hl::rowText(25).substr(0, 3), "ESC");
}

TEST_F(EditJob, ADirectoryPathPast255CharactersIsKeptWhole) {
  const std::string a(120, 'a');
  std::filesystem::create_directories(dir.path() / a / a / a);
  CHDIR(dosDir() + "\\" + a + "\\" + a + "\\" + a);
  ASSERT_EQ(IORESULT(), 0);
  ASSERT_GT(dosDir().size(), 255u);
  const hl::RunResult r = vornax("<Esc>hi<Ctrl-K>s<F10><Alt-Q>");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(dir.read(a + "/" + a + "/" + a + "/NONAME.BAT"), "hi\x1A");
}

// The first job starts at the start of the text.
TEST_F(EditJob, TheFirstJobStartsAtLineOneColumnOne) {
  dir.write("NONAME.BAT", "echo\r\n");
  EXPECT_NE(vornax("<Esc>").failure, "");
  EXPECT_EQ(hl::text(7, 2, 18), "Line 1    Col 1   ");
}

}  // namespace
