// The IDE's editing jobs: entering the editor from the menu bar and from a
// pull-down, the exit keys, saving, the question at the end, and the error
// reports that end the IDE.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "dos/dos.h"
#include "editor/vxedit.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace {

namespace hl = console::headless;

class EditJob : public vxtest::Scenario {
 protected:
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
  const hl::RunResult r = vornax("<Esc>abc<F1>d<F10><Alt-Q>n");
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
  const std::string path = dosDir() + "\\X.BAT";
  std::string upper;
  for (char c : path) upper += char(std::toupper(uint8_t(c)));
  EXPECT_EQ(hl::text(2, 24, int(upper.size())), upper);
  EXPECT_EQ(hl::attrAt(2, 24), vxtest::ENTRYATTR(8));
  EXPECT_EQ(BATFILE, upper);
}

TEST_F(EditJob, AFileLargerThanTheBufferEndsTheIdeWithCode1) {
  dir.write("NONAME.BAT", std::string(60000, 'a'));
  const hl::RunResult r = vornax("<Esc>");
  EXPECT_TRUE(r.halted);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(hl::text(7, 9, 29), "Insufficient text buffer size");
}

TEST_F(EditJob, AnIllegalNameEndsTheIdeWithCode1) {
  BATFILE = "NOSUCH\\X.BAT";
  const hl::RunResult r = hl::run([] { STARTEDITOR(1); });
  EXPECT_TRUE(r.halted);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(hl::text(7, 9, 18), "Illegal file name ");
}

TEST_F(EditJob, AFailedSaveEndsTheIdeWithCode1AndKeepsTheOldFile) {
  dir.write("NONAME.BAT", "old");
  // Directories on every temporary name: the new text cannot be written.
  std::filesystem::create_directory(dir.path() / "NONAME.$$$");
  for (char c = '0'; c <= '9'; ++c)
    std::filesystem::create_directory(dir.path() / (std::string("NONAME.$$") + c));
  const hl::RunResult r = vornax("<Esc>x<Ctrl-K>s");
  EXPECT_TRUE(r.halted);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(hl::text(7, 9, 29), "Unable to create output file ");
  EXPECT_EQ(dir.read("NONAME.BAT"), "old");
}

}  // namespace
