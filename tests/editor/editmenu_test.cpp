// The Edit pull-down driven from the menu bar: its eight items with real
// files in a temporary directory, the built-in command interpreter for Del
// and Run, and a file as the printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "editor/vxedit.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace {

namespace hl = console::headless;
using vxtest::ENTRYATTR;

// From the banner to the Edit title of the bar.
const std::string EDIT = "x<Right><Right>";

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

class EditMenu : public vxtest::Scenario {
 protected:
  void SetUp() override {
    vxtest::Scenario::SetUp();
    unsetenv("COMSPEC");
    setenv("DOS_LPT1", (dir.path() / "printer.out").c_str(), 1);
    // Commands read from /dev/null, and what they write is kept aside.
    savedIn_ = dup(0);
    savedOut_ = dup(1);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(null);
    outPath_ = dir.path().string() + ".out";
  }
  void TearDown() override {
    RELEASEBINARYEDITORHEAP(EDDATA);
    dup2(savedIn_, 0);
    close(savedIn_);
    close(savedOut_);
    std::remove(outPath_.c_str());
    unsetenv("DOS_LPT1");
    vxtest::Scenario::TearDown();
  }
  // Runs VORNAX from its start on the keys; the failure text is empty when
  // it ended, else it tells where the keys ran out.
  std::string vornax(const std::string& keys) {
    hl::start();
    GLOBALINITIALIZATION();
    hl::keys(keys);
    fflush(stdout);
    const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(out, 1);
    close(out);
    const std::string failure = hl::run([] { VORNAXMAIN(); }).failure;
    fflush(stdout);
    dup2(savedOut_, 1);
    return failure;
  }
  std::string edited() const {
    return std::string(reinterpret_cast<const char*>(EDDATA.BUFFER), EDDATA.EOTEXT);
  }
  std::string full(const std::string& name) const { return upper(dosDir() + "\\" + name); }

 private:
  int savedIn_ = -1, savedOut_ = -1;
  std::string outPath_;
};

TEST_F(EditMenu, EditFileInEditorAndSaveFileInEditor) {
  // E edits NONAME.BAT; afterwards the last item shows the SAVE flag.
  EXPECT_NE(vornax(EDIT + "eabc<F10><Down>"), "");
  EXPECT_EQ(hl::text(23, 10, 31), "Save file in editor       SAVE ");
  EXPECT_EQ(hl::attrAt(49, 10), ENTRYATTR(4));
  // Save file in editor writes it and the flag goes.
  EXPECT_NE(vornax(EDIT + "eabc<F10>s"), "");
  EXPECT_EQ(dir.read("NONAME.BAT"), "abc\x1A");
  EXPECT_EQ(hl::text(49, 10, 5), "     ");
  EXPECT_FALSE(FILEMODIFIED);
  // E again saves pending changes without asking and goes on editing.
  std::filesystem::remove(dir.path() / "NONAME.BAT");
  EXPECT_EQ(vornax(EDIT + "eabc<F10>ed<F10><Alt-Q>n"), "");
  EXPECT_EQ(dir.read("NONAME.BAT"), "abc\x1A");
  EXPECT_EQ(edited(), "abcd");
  EXPECT_EQ(RECBATS[1], "NONAME.BAT");
}

TEST_F(EditMenu, LoadAsksAboutPendingChangesAndStartsAtTheTextsStart) {
  dir.write("TWO.BAT", "two\r\n");
  EXPECT_NE(vornax(EDIT + "eabc<F10>ltwo<Enter>"), "");
  EXPECT_EQ(hl::text(21, 9, 43), "File in editor has been modified, save? Y/N");
  EXPECT_EQ(vornax(EDIT + "eabc<F10>ltwo<Enter>yx<F10><Alt-Q>n"), "");
  EXPECT_EQ(dir.read("NONAME.BAT"), "abc\x1A");
  EXPECT_EQ(edited(), "xtwo\r\n");
  EXPECT_EQ(RECBATSCOUNT, 2);
  EXPECT_EQ(RECBATS[2], full("TWO.BAT"));
  // The editor's file as the disk spells it.
  EXPECT_EQ(BATFILE, dosDir() + "\\TWO.BAT");
}

TEST_F(EditMenu, LoadRetriesAMissingFileAndAPathThatIsNot) {
  EXPECT_NE(vornax(EDIT + "lnone<Enter>"), "");
  EXPECT_EQ(hl::text(24, 8, 44), " Cannot locate file, hit any key to continue");
  EXPECT_EQ(hl::attrAt(23, 7), ENTRYATTR(11));
  // A key other than Esc asks again; Esc gives up.
  EXPECT_NE(vornax(EDIT + "lnone<Enter>x"), "");
  EXPECT_EQ(hl::text(23, 5, 14), " File to load ");
  EXPECT_NE(vornax(EDIT + "lnone<Enter><Esc>"), "");
  EXPECT_EQ(hl::text(23, 3, 20), "Edit file in editor ");
  // A directory that is not there is LOGDRIVE's message.
  EXPECT_NE(vornax(EDIT + "l" + dosDir() + "\\nodir\\x<Enter>"), "");
  EXPECT_EQ(hl::text(24, 8, 26), " That path does not exist,");
  EXPECT_EQ(BATFILE, "NONAME.BAT");
}

TEST_F(EditMenu, LoadTakesWholeNamesAndOtherDirectories) {
  // The answer is longer than the prompt's field.
  std::filesystem::create_directory(dir.path() / "a_directory_longer_than_the_field");
  dir.write("a_directory_longer_than_the_field/averyveryverylongname.bat", "long");
  const std::string answer = dosDir() + "\\a_directory_longer_than_the_field\\averyveryverylongname";
  EXPECT_EQ(vornax(EDIT + "l" + answer + "<Enter><F10><Alt-Q>"), "");
  EXPECT_EQ(edited(), "long");
  EXPECT_EQ(RECBATS[1], upper(answer + ".bat"));
  // The directory is current again afterwards.
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

TEST_F(EditMenu, PickKeepsTheCursorOffsetOfTheLastJob) {
  dir.write("ONE.BAT", "0123456789");
  dir.write("TWO.BAT", "abcdefgh");
  const std::string two = EDIT + "lone<Enter><F10>ltwo<Enter><Right><Right><Right><F10>";
  EXPECT_NE(vornax(two + "p"), "");
  // Stored in upper case, shown as the disk spells it.
  const std::string first = " " + dosDir() + "\\ONE.BAT ";
  EXPECT_EQ(hl::text(23, 7, int(first.size())), first);
  EXPECT_EQ(hl::text(22, 6, 1), "╔");
  EXPECT_EQ(hl::attrAt(22, 6), ENTRYATTR(14));
  // F1 shows the pick lists' help until Esc, then the list is back; Enter
  // picks ONE.BAT at the offset of TWO.BAT's job.
  EXPECT_NE(vornax(two + "p<F1>"), "");
  EXPECT_NE(hl::text(23, 7, int(first.size())), first);
  EXPECT_EQ(vornax(two + "p<F1><Esc><Enter>X<F10><Alt-Q>n"), "");
  EXPECT_EQ(edited(), "012X3456789");
  EXPECT_EQ(PICKLINE[2], 1);
  EXPECT_EQ(BATFILE, dosDir() + "\\ONE.BAT");
}

TEST_F(EditMenu, PickShowsTheEndsOfLongNames) {
  // Two names in one long directory: the list shows what tells them apart.
  const std::string sub = "a_directory_with_a_rather_long_name_for_the_pick_list";
  std::filesystem::create_directory(dir.path() / sub);
  dir.write(sub + "/first.bat", "1");
  dir.write(sub + "/second.bat", "2");
  const std::string load = "l" + dosDir() + "\\" + sub + "\\";
  EXPECT_NE(vornax(EDIT + load + "first<Enter><F10>" + load + "second<Enter><F10>p"), "");
  // The frame's widest entries take columns 24-78.
  EXPECT_EQ(hl::text(69, 7, 11), "\\first.bat ");
  EXPECT_EQ(hl::text(68, 8, 12), "\\second.bat ");
  EXPECT_EQ(hl::text(24, 7, 3), "...");
  EXPECT_EQ(hl::text(80, 6, 1), "╗");
}

TEST_F(EditMenu, PickWithoutFilesSaysSo) {
  EXPECT_NE(vornax(EDIT + "p"), "");
  EXPECT_EQ(hl::text(22, 7, 52), " No files previously loaded, hit any key to continue");
}

TEST_F(EditMenu, BeginNewOnAnExistingFile) {
  dir.write("OLD.BAT", "old");
  EXPECT_NE(vornax(EDIT + "bold<Enter>"), "");
  EXPECT_EQ(hl::text(21, 10, 35), " File already exists, continue? Y/N");
  // N asks for a name again.
  EXPECT_NE(vornax(EDIT + "bold<Enter>n"), "");
  EXPECT_EQ(hl::text(23, 7, 15), " File to start ");
  EXPECT_EQ(dir.read("OLD.BAT"), "old");
  // Y deletes it and starts an empty text of that name.
  EXPECT_EQ(vornax(EDIT + "bold<Enter>yhi<F10><Alt-Q>y"), "");
  EXPECT_EQ(edited(), "hi");
  EXPECT_EQ(dir.read("old.bat"), "hi\x1A");
  EXPECT_FALSE(dir.exists("OLD.BAT"));
  // A file that cannot be deleted is said, and no job starts on its old text.
  dir.write("RO.BAT", "kept");
  chmod((dir.path() / "RO.BAT").c_str(), 0444);
  EXPECT_NE(vornax(EDIT + "bro<Enter>y"), "");
  EXPECT_EQ(hl::text(21, 10, 48), " Cannot delete the file, hit any key to continue");
  EXPECT_EQ(vornax(EDIT + "bro<Enter>yx<Alt-Q>"), "");
  EXPECT_EQ(dir.read("RO.BAT"), "kept");
  EXPECT_EQ(BATFILE, "NONAME.BAT");
  // A new name starts at once.
  EXPECT_EQ(vornax(EDIT + "bnew<Enter>x<F10><Alt-Q>y"), "");
  EXPECT_EQ(dir.read("new.bat"), "x\x1A");
}

TEST_F(EditMenu, DeleteAndRunGoThroughTheInterpreterWithQuotedNames) {
  dir.write("my file.bat", "x");
  EXPECT_NE(vornax(EDIT + "dmy file<Enter>"), "");
  EXPECT_FALSE(dir.exists("my file.bat"));
  // A redirection in a name is part of the name.
  dir.write("a>b.bat", "x");
  EXPECT_NE(vornax(EDIT + "da>b<Enter>"), "");
  EXPECT_FALSE(dir.exists("a>b.bat"));
  EXPECT_FALSE(dir.exists("b.bat"));
  // A file that Del refuses (read-only) stays, and that is said.
  dir.write("ro.bat", "x");
  chmod((dir.path() / "ro.bat").c_str(), 0444);
  EXPECT_NE(vornax(EDIT + "dro<Enter>"), "");
  EXPECT_EQ(hl::text(24, 12, 48), " Cannot delete the file, hit any key to continue");
  EXPECT_TRUE(dir.exists("ro.bat"));
  dir.write("my run.bat", "echo hi> out.txt\r\n");
  // The key after the run answers "Press any key to continue...".
  EXPECT_NE(vornax(EDIT + "rmy run<Enter>x"), "");
  EXPECT_EQ(dir.read("out.txt"), "hi\r\n");
  EXPECT_EQ(hl::text(23, 3, 20), "Edit file in editor ");
  // A batch file named like a command of the interpreter runs as the file.
  dir.write("dir.bat", "echo mine> dir.txt\r\n");
  EXPECT_NE(vornax(EDIT + "rdir<Enter>x"), "");
  EXPECT_EQ(dir.read("dir.txt"), "mine\r\n");
}

TEST_F(EditMenu, PrintOfA130LineFile) {
  std::string file;
  for (int i = 1; i <= 130; ++i) file += (i % 40 == 1 ? ":label" : "echo ") + std::to_string(i) + "\r\n";
  dir.write("LIST.BAT", file);
  const std::string print = EDIT + "<Down><End><Up><Enter>list<Enter>";
  EXPECT_NE(vornax(print), "");
  const std::string out = dir.read("printer.out");
  std::string want;
  for (int i = 1; i <= 130; ++i) {
    const bool label = i % 40 == 1;
    want += std::string(label ? "\x1B" "E" : "") + "        " + (label ? ":label" : "echo ") +
            std::to_string(i) + "\r\n" + (label ? "\x1B" "F" : "");
    if (i % 58 == 0) want += "\r\n     Page " + std::to_string(i / 58) + "      list.bat\r\n\f";
  }
  EXPECT_EQ(out, want + "\f");
  // Esc stops it before the end: no form feed after the last line printed.
  std::filesystem::remove(dir.path() / "printer.out");
  EXPECT_NE(vornax(print + "<Esc>"), "");
  const std::string part = dir.read("printer.out");
  EXPECT_LT(part.size(), want.size());
  EXPECT_EQ(part.substr(part.size() - 2), "\r\n");
}

TEST_F(EditMenu, PrintOfAFileThatFailsToReadSaysSo) {
  // Reading this process's memory from offset 0 opens but fails (EIO).
  ASSERT_EQ(symlink("/proc/self/mem", (dir.path() / "MEM.BAT").c_str()), 0);
  EXPECT_NE(vornax(EDIT + "<Down><End><Up><Enter>mem<Enter>"), "");
  EXPECT_EQ(hl::text(20, 14, 47), " Cannot read the file, hit any key to continue.");
  // Nothing is printed for it, not even the closing form feed.
  EXPECT_EQ(dir.exists("printer.out") ? dir.read("printer.out") : "", "");
}

}  // namespace

// What is there but is no text of the disk is not loaded as an empty new
// text: a FIFO (never opened for a writer that never comes), links to
// devices that never end, a /proc file that says it is empty.
TEST_F(EditMenu, LoadOfAFifoADeviceOrAProcFileSaysItCannotBeOpened) {
  ASSERT_EQ(mkfifo((dir.path() / "FIFO.BAT").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir.path() / "ZERO.BAT").c_str()), 0);
  ASSERT_EQ(symlink("/dev/urandom", (dir.path() / "RANDOM.BAT").c_str()), 0);
  ASSERT_EQ(symlink("/proc/self/status", (dir.path() / "STATUS.BAT").c_str()), 0);
  for (const std::string name : {"FIFO.BAT", "ZERO.BAT", "RANDOM.BAT", "STATUS.BAT"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(vornax(EDIT + "l" + name + "<Enter>"), "");
    const std::string shown = "Unable to open input file " + dosDir() + "\\" + name;
    EXPECT_EQ(hl::text(7, 9, int(shown.size())), shown.substr(0, 73));
    EXPECT_EQ(FILENAMEBINARYEDITOR(EDDATA), "");
  }
}
