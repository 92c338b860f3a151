// The File pull-down as the user drives it from the menu bar: Pick, New
// file, Write to, Directory, Change dir and Os shell, with real files in a
// temporary directory and the built-in command interpreter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace hl = console::headless;
using vxtest::ENTRYATTR;

namespace {

// A scenario whose commands run through the built-in interpreter, with
// standard input from /dev/null (so the key prompt after a command takes the
// scripted keys) and standard output, where the interpreter talks, captured.
class FileMenu : public vxtest::Scenario {
 protected:
  void SetUp() override {
    vxtest::Scenario::SetUp();
    unsetenv("COMSPEC");
    savedIn_ = dup(0);
    savedOut_ = dup(1);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(null);
    outPath_ = dir.path().string() + ".out";
  }
  void TearDown() override {
    dup2(savedIn_, 0);
    close(savedIn_);
    close(savedOut_);
    std::remove(outPath_.c_str());
    unsetenv("SHELL");
    unsetenv("COMSPEC");
    vxtest::Scenario::TearDown();
  }
  // What the interpreter and the shell banner wrote.
  std::string consoleText() {
    std::string text;
    if (FILE* f = std::fopen(outPath_.c_str(), "rb")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
      std::fclose(f);
    }
    return text;
  }
  // Runs VORNAX on the script ("x" first ends the banner). Returns the
  // failure text: empty when the program ended, else where the script ran out.
  // Standard output goes to the capture file meanwhile.
  std::string RUN(const std::string& keys) {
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
  void program(const std::string& name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    chmod((dir.path() / name).c_str(), 0755);
  }

 private:
  int savedIn_ = -1, savedOut_ = -1;
  std::string outPath_;
};

// The message box the File menu shows at (X, Y), answered with a key later.
void EXPECTBOX(int X, int Y, const std::string& text) {
  EXPECT_EQ(hl::text(X + 1, Y + 1, int(text.size())), text) << hl::rowText(Y + 1);
  EXPECT_EQ(hl::text(X, Y, 1), "╔");
  EXPECT_EQ(hl::attrAt(X, Y), ENTRYATTR(11));
  EXPECT_EQ(hl::attrAt(X + 1, Y + 1), ENTRYATTR(10));
}

}  // namespace

// Long and odd names (as typed in CP437, as kept on the disk), and one whose
// first twelve characters are another file's name.
struct ODDNAME {
  std::string typed, host;
};
const ODDNAME ODDNAMES[] = {
    {"thirteen.scrx", "thirteen.scrx"},
    {std::string(36, 'f') + ".scr", std::string(36, 'f') + ".scr"},
    {std::string(196, 'g') + ".scr", std::string(196, 'g') + ".scr"},
    {"my screens.scr", "my screens.scr"},
    {"caf\x82.scr", "caf\xc3\xa9.scr"},
    {"longscreenfile.scr", "longscreenfile.scr"},
};

// ==== Names ====

// Names are whole through New file, Load and Write to: nothing is cut to 12
// characters, a file whose name is a prefix of the one typed is left alone,
// and New file never replaces a file it has not asked about.
TEST_F(FileMenu, LongAndOddNamesAreWholeThroughNewLoadAndWriteTo) {
  dir.write("longscreenfi", "notes");
  // Load of a long name that is not there is not the file of its first
  // twelve characters.
  EXPECT_NE(RUN("xllongscreenfile.scr<Enter>"), "");
  EXPECT_NE(hl::rowText(7).find("Cannot locate file."), std::string::npos) << hl::rowText(7);
  EXPECT_EQ(INUSE, "");
  for (const ODDNAME& n : ODDNAMES) {
    SCOPED_TRACE(n.host);
    hl::start(false);
    GLOBALINITIALIZATION();
    EXPECT_NE(RUN("xn" + n.typed + "<Enter>"), "");
    EXPECT_EQ(hl::rowText(9).find("File already exists"), std::string::npos);
    EXPECT_TRUE(dir.exists(n.host));
    EXPECT_EQ(dir.read(n.host), "");
    EXPECT_EQ(INUSE, dosDir() + "\\" + n.typed);

    dir.write(n.host, "SCREENS");
    hl::start(false);
    GLOBALINITIALIZATION();
    EXPECT_NE(RUN("xl" + n.typed + "<Enter>w" + n.typed + ".copy<Enter>"), "");
    EXPECT_EQ(INUSE, dosDir() + "\\" + n.typed);
    EXPECT_EQ(dir.read(n.host + ".copy"), "SCREENS");
    EXPECT_EQ(dir.read("longscreenfi"), "notes");
  }
  // An existing long name is asked about, and kept when the answer is N.
  hl::start(false);
  GLOBALINITIALIZATION();
  EXPECT_NE(RUN("xnlongscreenfile.scr<Enter>N<Esc>"), "");
  EXPECT_EQ(dir.read("longscreenfile.scr"), "SCREENS");
}

// ==== Pick ====

TEST_F(FileMenu, PickWithAnEmptyListShowsTheBoxAndBeepsWhenTheSoundIsOn) {
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound);
    hl::start(false);
    hl::clearTones();
    // Warning sound is the fourth Options line; it starts on.
    EXPECT_NE(RUN(sound ? "xp" : "x<End>w<Home>p"), "");
    EXPECT_EQ(hl::text(4, 6, 54), "  No files previously loaded, hit any key to continue.");
    EXPECT_EQ(hl::text(3, 5, 1), "╔");
    EXPECT_EQ(hl::text(60, 7, 1), "╝");
    EXPECT_EQ(hl::attrAt(3, 5), ENTRYATTR(11));
    EXPECT_EQ(hl::attrAt(5, 6), ENTRYATTR(10));
    EXPECT_EQ(hl::tones().size(), sound ? 10u : 0u);
  }
  // A key ends it and the bar is back with the File pull-down.
  EXPECT_NE(RUN("xpx"), "");
  EXPECT_EQ(hl::text(3, 3, 4), "Load");
}

TEST_F(FileMenu, PickMakesTheChosenEntryTheFileInUseAndCountsItsScreens) {
  dir.write("sub/a.scr", std::string(3 * 4000, 'a'));
  dir.write("b.scr", std::string(4000, 'b'));
  const std::string a = dosDir() + "\\sub\\a.scr";
  const std::string b = dosDir() + "\\b.scr";
  // Load both, then Pick: the list, padded to its widest entry; after help (F1, Esc) it shows again.
  EXPECT_NE(RUN("xl" + a + "<Enter>lb.scr<Enter>p<F1><Esc>"), "");
  ASSERT_EQ(PICK, 2);
  const int w = int(a.size());
  EXPECT_EQ(hl::text(4, 6, w + 2), " " + a + " ");
  EXPECT_EQ(hl::text(4, 7, w + 2), " " + b + std::string(size_t(w) - b.size(), ' ') + " ");
  EXPECT_EQ(hl::attrAt(4, 6), ENTRYATTR(12));
  EXPECT_EQ(hl::attrAt(4, 7), ENTRYATTR(13));
  EXPECT_EQ(hl::text(w + 6, PICK + 6, 1), "╝");
  EXPECT_EQ(hl::attrAt(3, 5), ENTRYATTR(14));

  hl::start(false);
  EXPECT_NE(RUN("xl" + a + "<Enter>lb.scr<Enter>p<Down><Enter>p"), "");
  EXPECT_EQ(INUSE, b);
  EXPECT_EQ(RECNUM, 0);
  EXPECT_EQ(PICKLINE[1], 2);
  // The list opens again on the line chosen last.
  EXPECT_EQ(hl::attrAt(4, 7), ENTRYATTR(12));
  EXPECT_EQ(hl::attrAt(4, 6), ENTRYATTR(13));

  // Choosing a changes into its directory to count its screens, then back.
  hl::start(false);
  EXPECT_NE(RUN("xl" + a + "<Enter>lb.scr<Enter>p<Enter>"), "");
  EXPECT_EQ(INUSE, a);
  EXPECT_EQ(RECNUM, 2);
  EXPECT_EQ(PICKLINE[1], 1);
  EXPECT_EQ(dosDir(), a.substr(0, a.size() - 10));
  EXPECT_EQ(hl::text(3, 4, 4), "Pick");
  EXPECT_EQ(hl::attrAt(3, 4), ENTRYATTR(3));
}

// ==== New file ====

TEST_F(FileMenu, NewFileAbandonedWithEscChangesNothing) {
  dir.write("old.scr", "old");
  EXPECT_NE(RUN("xnold.scr<Esc>"), "");
  EXPECT_EQ(INUSE, "NONAME.SCR");
  EXPECT_EQ(PICK, 0);
  EXPECT_EQ(dir.read("old.scr"), "old");
}

TEST_F(FileMenu, NewFileOnAFreshNameCreatesAnEmptyFileAndPicksIt) {
  dir.write("sub/.keep", "");
  EXPECT_NE(RUN("xnfresh.scr<Enter>"), "");
  EXPECT_TRUE(dir.exists("fresh.scr"));
  EXPECT_EQ(dir.read("fresh.scr"), "");
  EXPECT_EQ(INUSE, dosDir() + "\\fresh.scr");
  EXPECT_EQ(PICK, 1);
  EXPECT_EQ(RECENT[1], INUSE);

  // With a directory part the file goes there and the directory stays current.
  hl::start(false);
  const std::string here = dosDir();
  const std::string sub = here + "\\sub\\";
  EXPECT_NE(RUN("xn" + sub + "new.scr<Enter>"), "");
  EXPECT_TRUE(dir.exists("sub/new.scr"));
  EXPECT_EQ(INUSE, sub + "new.scr");
  EXPECT_EQ(dosDir(), here);
}

TEST_F(FileMenu, NewFileOnAnExistingNameBecomesACopyOfTheTemplate) {
  dir.write("Vornax.seg", "TEMPLATE");
  // Names the interpreter would split or read as operators reach it as one name.
  for (const std::string name : {"old.scr", "my file.scr", "a;b=c,d.scr", "50%.scr"}) {
    SCOPED_TRACE(name);
    dir.write(name, "old contents");
    hl::start(false);
    EXPECT_NE(RUN("xn" + name + "<Enter>"), "");
    EXPECT_EQ(hl::text(5, 9, 36), " File already exists, continue? Y/N ");
    EXPECT_EQ(hl::attrAt(4, 8), ENTRYATTR(11));
    hl::start(false);
    EXPECT_NE(RUN("xn" + name + "<Enter>xY"), "");
    EXPECT_EQ(dir.read(name), "TEMPLATE");
    EXPECT_EQ(INUSE, dosDir() + "\\" + name);
    EXPECT_EQ(RECENT[PICK], INUSE);
  }
}

TEST_F(FileMenu, NewFileKeepsAnExistingFileItCouldNotMakeAgain) {
  dir.write("Vornax.seg", "TEMPLATE");
  // DOS creates no name with ">": deleting this one would lose it for good.
  dir.write("x>y.scr", "old contents");
  EXPECT_NE(RUN("xnx>y.scr<Enter>y"), "");
  EXPECTBOX(4, 8, " Cannot create file, hit any key to continue. ");
  EXPECT_EQ(dir.read("x>y.scr"), "old contents");
  EXPECT_FALSE(dir.exists("y.scr"));
  // A fresh name DOS cannot create is refused the same way.
  hl::start(false);
  EXPECT_NE(RUN("xna|b.scr<Enter>"), "");
  EXPECTBOX(4, 8, " Cannot create file, hit any key to continue. ");
  EXPECT_FALSE(dir.exists("a|b.scr"));
  EXPECT_EQ(PICK, 0);
}

TEST_F(FileMenu, NewFileInAnotherDirectoryTakesTheTemplateOfTheCurrentOne) {
  dir.write("Vornax.seg", "TEMPLATE");
  dir.write("sub/old.scr", "old contents");
  const std::string path = dosDir() + "\\sub\\old.scr";
  EXPECT_NE(RUN("xn" + path + "<Enter>y"), "");
  EXPECT_EQ(dir.read("sub/old.scr"), "TEMPLATE");
  EXPECT_EQ(INUSE, path);
}

TEST_F(FileMenu, NewFileAnsweredNoAsksAgainAndKeepsTheFile) {
  dir.write("Vornax.seg", "TEMPLATE");
  dir.write("old.scr", "old contents");
  EXPECT_NE(RUN("xnold.scr<Enter>n"), "");
  EXPECT_EQ(hl::text(4, 6, 15), " File to start ");
  EXPECT_EQ(hl::text(5, 7, 7), "old.scr");
  EXPECT_EQ(hl::text(20, 9, 10), "          ") << "the question is gone";
  EXPECT_EQ(dir.read("old.scr"), "old contents");
  EXPECT_EQ(PICK, 0);
}

TEST_F(FileMenu, NewFileWithoutTheTemplateKeepsTheFileAndSaysSo) {
  dir.write("old.scr", "old contents");
  EXPECT_NE(RUN("xnold.scr<Enter>y"), "");
  EXPECTBOX(4, 8, " Cannot locate Vornax.seg, hit any key to continue. ");
  hl::start(false);
  EXPECT_NE(RUN("xnold.scr<Enter>yx<Esc>"), "");
  EXPECT_EQ(dir.read("old.scr"), "old contents");
  EXPECT_EQ(INUSE, "NONAME.SCR");
  EXPECT_EQ(PICK, 0);
}

TEST_F(FileMenu, NewFileOnTheTemplateItselfKeepsIt) {
  // Deleting the template before copying it would leave nothing of it.
  dir.write("Vornax.seg", "TEMPLATE");
  for (const std::string name : {"Vornax.seg", "VORNAX.SEG"}) {
    SCOPED_TRACE(name);
    hl::start(false);
    EXPECT_NE(RUN("xn" + name + "<Enter>y"), "");
    EXPECT_EQ(dir.read("Vornax.seg"), "TEMPLATE");
    EXPECT_EQ(INUSE, dosDir() + "\\" + name);
    EXPECT_EQ(RECENT[PICK], INUSE);
  }
  // The full path of the template is the same file.
  hl::start(false);
  EXPECT_NE(RUN("xn" + dosDir() + "\\Vornax.seg<Enter>y"), "");
  EXPECT_EQ(dir.read("Vornax.seg"), "TEMPLATE");
}

TEST_F(FileMenu, NewFileInAMissingDirectoryAsksAgain) {
  EXPECT_NE(RUN("xnC:\\no\\such\\dir\\x.scr<Enter>"), "");
  EXPECTBOX(4, 8, " That path does not exist, hit any key to continue. ");
  hl::start(false);
  EXPECT_NE(RUN("xnC:\\no\\such\\dir\\x.scr<Enter>x"), "");
  EXPECT_EQ(hl::text(4, 6, 15), " File to start ");
  EXPECT_EQ(PICK, 0);
}

// ==== Write to ====

TEST_F(FileMenu, WriteToCopiesTheFileInUse) {
  dir.write("sub/a.scr", "SCREENS");
  dir.write("other/.keep", "");
  const std::string a = dosDir() + "\\sub\\a.scr";
  const std::string target = dosDir() + "\\other\\b.scr";
  EXPECT_NE(RUN("xl" + a + "<Enter>w" + target + "<Enter>"), "");
  EXPECT_EQ(dir.read("other/b.scr"), "SCREENS");
  // A bare name lands beside the file in use; the directory stays as it was.
  const std::string here = dosDir();
  hl::start(false);
  EXPECT_NE(RUN("xl" + a + "<Enter>wc.scr<Enter>"), "");
  EXPECT_EQ(dir.read("sub/c.scr"), "SCREENS");
  EXPECT_FALSE(dir.exists("c.scr"));
  EXPECT_EQ(dosDir(), here);
}

TEST_F(FileMenu, WriteToWithoutAFileInUseSaysSoAndCopiesNothing) {
  EXPECT_NE(RUN("xwb.scr<Enter>"), "");
  EXPECTBOX(4, 9, " Cannot locate screen file in use. ");
  EXPECT_FALSE(hl::cursorVisible());
  EXPECT_FALSE(dir.exists("b.scr"));
  // A target in a missing directory is refused before anything is copied.
  dir.write("a.scr", "SCREENS");
  hl::start(false);
  EXPECT_NE(RUN("xla.scr<Enter>wC:\\no\\such\\b.scr<Enter>"), "");
  EXPECTBOX(4, 9, " That path does not exist, hit any key to continue. ");
}

// A copy that cannot be written whole (a file-size limit, set in a child
// process) says so: Write to leaves no target, and New file keeps the old
// file it was to replace and asks again.
TEST_F(FileMenu, ACopyThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  dir.write("Vornax.seg", std::string(8000, 'T'));
  dir.write("a.scr", std::string(8000, 'S'));
  dir.write("old.scr", "old contents");
  const std::pair<std::string, int> cases[] = {{"xla.scr<Enter>wb.scr<Enter>", 9}, {"xnold.scr<Enter>y", 8}};
  for (const auto& [keys, y] : cases) {
    SCOPED_TRACE(keys);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      rlimit lim{};
      getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = 4096;
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
      hl::start(false);
      const std::string failure = RUN(keys);
      _exit(!failure.empty() && hl::text(5, y + 1, 46) == " Cannot create file, hit any key to continue. " ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_FALSE(dir.exists("b.scr"));
  EXPECT_EQ(dir.read("old.scr"), "old contents");
}

// ==== Change dir ====

TEST_F(FileMenu, ChangeDirToAMissingDirectoryAsksAgainAndEscLeavesItAsItWas) {
  const std::string here = dosDir();
  EXPECT_NE(RUN("xcnothere<Enter>"), "");
  EXPECT_EQ(hl::text(4, 9, 19), " Path of directory ");
  EXPECTBOX(4, 11, " That path does not exist, hit any key to continue. ");
  hl::start(false);
  EXPECT_NE(RUN("xcnothere<Enter>x"), "");
  // Asked again from the current directory, ending in "\".
  EXPECT_EQ(hl::text(5, 10, int(here.size()) + 2), here + "\\ ");
  EXPECT_EQ(hl::text(20, 12, 10), "          ") << "the message is gone";
  hl::start(false);
  EXPECT_NE(RUN("xcnothere<Enter>x<Esc>"), "");
  EXPECT_EQ(dosDir(), here);
}

TEST_F(FileMenu, ChangeDirMakesTheDirectoryCurrent) {
  dir.write("Sub Dir/.keep", "");
  const std::string here = dosDir();
  EXPECT_NE(RUN("xc<End>sub dir<Enter>"), "");
  EXPECT_EQ(dosDir(), here + "\\Sub Dir");
}

// ==== Directory ====

TEST_F(FileMenu, DirectoryStartsWithTheCurrentDirectoryAndShowsItsFiles) {
  dir.write("b.txt", "");
  dir.write("a.txt", "");
  const std::string mask = dosDir() + "\\*.*";
  EXPECT_NE(RUN("xd"), "");
  EXPECT_EQ(hl::text(4, 8, 11), " File mask ");
  EXPECT_EQ(hl::text(5, 9, int(mask.size())), mask);
  hl::start(false);
  EXPECT_NE(RUN("xd<Enter>"), "");
  EXPECT_EQ(hl::text(34, 2, int(mask.size())), mask);
  EXPECT_EQ(hl::text(6, 7, 14), "Total files: 2");
  EXPECT_EQ(hl::text(34, 3, 5), "a.txt");
  EXPECT_EQ(hl::text(34, 4, 5), "b.txt");
  // Esc puts the File pull-down back.
  hl::start(false);
  EXPECT_NE(RUN("xd<Enter><Esc>"), "");
  EXPECT_EQ(hl::text(34, 3, 5), "     ");
  EXPECT_EQ(hl::text(3, 7, 9), "Directory");
}

// ==== Os shell ====

TEST_F(FileMenu, OsShellWithAnEmptyCommandShowsTheBannerAndStartsTheShellWithoutAPrompt) {
  program("usershell", "echo ran > shell-ran.txt");
  setenv("SHELL", (dir.path() / "usershell").c_str(), 1);
  const int before = hl::suspendCount();
  EXPECT_NE(RUN("xo<Enter>"), "");
  EXPECT_EQ(dir.read("shell-ran.txt"), "ran\n");
  EXPECT_EQ(hl::suspendCount(), before + 1);
  const std::string line(79, '\xC4');
  const std::string out = consoleText();
  EXPECT_NE(out.find(line + "\r\n   Approximate memory available: "), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\r\n   Type exit to return to Vornax . . . \r\n" + line + "\r\n")) << out;
  // Back at the bar: the File pull-down is shown again.
  EXPECT_EQ(hl::text(3, 9, 8), "Os shell");
  EXPECT_FALSE(hl::cursorVisible());
}

TEST_F(FileMenu, OsShellRunsACommandAndWaitsForAKey) {
  EXPECT_NE(RUN("xoecho hi<Enter>k"), "");
  EXPECT_EQ(consoleText(), "hi\r\n\r\nPress any key to continue...\r\n");
  EXPECT_EQ(hl::keysLeft(), 0u);
  EXPECT_EQ(hl::text(3, 9, 8), "Os shell");
  // The command's first letter is upper-cased on its way to COMSPEC.
  program("comspec", "printf '%s|' \"$@\" > args.txt");
  setenv("COMSPEC", (dosDir() + "\\comspec").c_str(), 1);
  hl::start(false);
  EXPECT_NE(RUN("xoecho hi<Enter>k"), "");
  EXPECT_EQ(dir.read("args.txt"), "/C|Echo|hi|");
  unsetenv("COMSPEC");
  // Esc at the prompt runs nothing.
  const size_t before = consoleText().size();
  hl::start(false);
  EXPECT_NE(RUN("xoecho no<Esc>"), "");
  EXPECT_EQ(consoleText().size(), before);
}
