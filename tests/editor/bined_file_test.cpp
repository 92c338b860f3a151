// Loading, saving, backups, full paths and the rescue file of the engine.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/shutdown.h"
#include "dos/dos.h"
#include "dos/replacefile.h"
#include "tests/editor/editor_fixture.h"

namespace {

using FileTest = EditorTest;

constexpr int SKIPPED = 254;

// Runs `body` in a child process (for limits, identities and mounts that
// must not touch the test process) and returns its exit code.
int inChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileTest, UnchangedTextSavesAsItCameWithOneEndMark) {
  struct Case {
    const char* name;
    std::string file, keys, saved;
  };
  std::string tail600;
  while (tail600.size() < 600) tail600 += std::string(58, 'z') + "\r\n";
  const Case cases[] = {
      {"plain", "a\r\nb\r\n", "<F10>", "a\r\nb\r\n\x1A"},
      {"ends in 1Ah", "a\r\nb\x1A", "<F10>", "a\r\nb\x1A"},
      {"1Ah early stays", "x\x1Ay\r\n" + tail600, "<F10>", "x\x1Ay\r\n" + tail600 + "\x1A"},
      {"1Ah late ends the text", tail600 + "\x1Ajunk", "<F10>", tail600 + "\x1A"},
      {"visited line loses blanks", "a  \r\nb  \r\nc  ", "<Down><F10>", "a\r\nb\r\nc  \x1A"},
      {"empty", "", "<F10>", "\x1A"},
      {"LF alone stays", "a\nb\n", "<F10>", "a\nb\n"},
      {"LF alone, edited", "ab\ncd\n", "<Right><Enter><F10>", "a\nb\ncd\n"},
      {"NUL bytes kept", std::string("a\0b\r\n", 5), "<End>x<F10>", std::string("a\0bx\r\n\x1A", 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load(c.file), 0);
    ed.CURSORPOS = 0;
    edit(c.keys);
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
    EXPECT_EQ(dir.read("X.BAT"), c.saved);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"X.BAT"});
  }
}

TEST_F(FileTest, VisitingBlankEndedLinesDoesNotMarkTheTextModified) {
  load("a   \r\nb\r\n");
  edit("<Down><Up><F10>");
  EXPECT_EQ(text(), "a\r\nb\r\n");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

TEST_F(FileTest, BufferSizeIsTheLimit) {
  EXPECT_EQ(ed.BUFSIZE, 57758);
  std::string big(57758, 'a');
  for (size_t i = 70; i < big.size(); i += 72) big.replace(i, 2, "\r\n");
  EXPECT_EQ(load(big), 0);
  EXPECT_EQ(ed.EOTEXT, 57758);
  ASSERT_EQ(load("small"), 0);
  EXPECT_EQ(load(big + "b"), 2);
  EXPECT_EQ(text(), "small");
  EXPECT_EQ(FILENAMEBINARYEDITOR(ed), "D:\\X.BAT");
}

TEST_F(FileTest, MissingFileGivesOneEmptyLineAndSavingCreatesIt) {
  EXPECT_EQ(READFILEBINARYEDITOR(ed, "new"), 1);
  RESETBINARYEDITOR(ed);
  edit("hi<F10>");
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, true), 0);
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
  // The name as typed: a disk of today tells new.BAT from NEW.BAT.
  EXPECT_EQ(dir.list(), std::vector<std::string>{"new.BAT"});
  EXPECT_EQ(dir.read("new.BAT"), "hi\x1A");
}

TEST_F(FileTest, BackupKeepsTheOldFileAndReplacesAnOldBackup) {
  struct Case {
    const char* full;    // the editor's file name
    const char* file;    // where it lies in the directory
    const char* backup;
  };
  const Case cases[] = {
      {"D:\\BAT\\X.BAT", "BAT/X.BAT", "BAT/X.BAK"},
      {"D:\\V.1\\X", "V.1/X", "V.1/X.BAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    dir.write(c.backup, "ancient");
    dir.write(c.file, "old\r\n");
    ASSERT_EQ(load("old\r\n"), 0);
    ed.CURSORPOS = 0;
    std::strcpy(ed.FILESTR, c.full);
    edit("new <F10>");
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, true), 0);
    EXPECT_EQ(dir.read(c.file), "new old\r\n\x1A");
    EXPECT_EQ(dir.read(c.backup), "old\r\n");
  }
}

TEST_F(FileTest, ABackupKeepsTheHostsSpellingOfTheFileName) {
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup);
    dir.write("low.bat", "old\r\n");
    ASSERT_EQ(READFILEBINARYEDITOR(ed, "low"), 0);
    RESETBINARYEDITOR(ed);
    ed.CURSORPOS = 0;
    edit("new <F10>");
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, backup), 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected =
        backup ? std::vector<std::string>{"low.BAK", "low.bat"} : std::vector<std::string>{"low.bat"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(dir.read("low.bat"), "new old\r\n\x1A");
    if (backup) {
      EXPECT_EQ(dir.read("low.BAK"), "old\r\n");
    }
    std::filesystem::remove(dir.path() / "low.BAK");
  }
}

TEST_F(FileTest, SaveWithoutBackupReplacesTheFileInOneStep) {
  load("one\r\n");
  edit("<Del><Del><Del>two<F10>");
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
  EXPECT_EQ(dir.read("X.BAT"), "two\r\n\x1A");
  EXPECT_EQ(dir.list(), std::vector<std::string>{"X.BAT"});
}

// A user's files that look like temporary names are left alone, and a
// temporary that a stopped save of this file left is cleared.
TEST_F(FileTest, SavingLeavesAFileOfTheTemporaryNameAlone) {
  dir.write("X.$$$", "mine");
  dir.write(".X.BAT.vornax-save-x", "mine too");
  dir.write(".X.BAT.vornax-save-1", "a stopped save's");
  load("one\r\n");
  edit("<Del><Del><Del>two<F10>");
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
  EXPECT_EQ(dir.read("X.BAT"), "two\r\n\x1A");
  EXPECT_EQ(dir.read("X.$$$"), "mine");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{".X.BAT.vornax-save-x", "X.$$$", "X.BAT"}));
}

// Opening a file clears what a stopped save of it, or of its backup, left
// beside it in its own directory, which a start elsewhere does not reach;
// another file's temporary and a user's look-alike stay.
TEST_F(FileTest, OpeningAFileClearsWhatAStoppedSaveOfItLeft) {
  std::filesystem::create_directory(dir.path() / "away");
  for (const char* name : {"away/X.BAT", "away/.X.BAT.vornax-save-0", "away/.X.BAK.vornax-save-2",
                           "away/.Y.BAT.vornax-save-0", "away/X.$$$"})
    dir.write(name, "text\r\n");
  ASSERT_EQ(READFILEBINARYEDITOR(ed, "AWAY\\X.BAT"), 0);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "away")) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".Y.BAT.vornax-save-0", "X.$$$", "X.BAT"}));
}

// A directory that cannot take a temporary file (here every temporary name
// is taken by a directory) does not stop the save: the file is written in
// place, as DOS writes it.
TEST_F(FileTest, WithNoRoomForATemporaryFileTheFileIsWrittenInPlace) {
  load("keep\r\n");
  edit("x<F10>");
  for (int k = 0; k < 100; ++k)
    std::filesystem::create_directory(dir.path() / (".X.BAT.vornax-save-" + std::to_string(k)));
  EXPECT_EQ(SAVEFILEBINARYEDITOR(ed, true), 0);
  EXPECT_EQ(dir.read("X.BAT"), "xkeep\r\n\x1A");
  EXPECT_EQ(dir.read("X.BAK"), "keep\r\n");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

// Each failed save keeps the text, its modified flag and the old file whole,
// and leaves no temporary file. The limits and identities are set in a
// child process; root ignores permissions, so the child runs as nobody.
TEST_F(FileTest, AFailedSaveKeepsTheTextAndTheOldFile) {
  struct Case {
    const char* name;
    uint16_t result;
    std::function<int()> prepare;  // in the child, before the save; SKIPPED when impossible
    bool unprivileged = false;
  };
  const auto asNobody = [] { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); };
  const Case cases[] = {
      {"full disk (file-size limit)", 2,
       [] {
         rlimit lim{};
         getrlimit(RLIMIT_FSIZE, &lim);
         lim.rlim_cur = 64;
         return setrlimit(RLIMIT_FSIZE, &lim) == 0 ? 0 : SKIPPED;
       }},
      {"read-only file", 1, [this] { return chmod((dir.path() / "X.BAT").c_str(), 0444) == 0 ? 0 : 1; }},
      {"read-only file in a read-only directory", 1,
       [this] { return chmod((dir.path() / "X.BAT").c_str(), 0444) == 0 ? 0 : 1; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = "old\r\n" + std::string(100, 'o') + "\r\n";
    ASSERT_EQ(load(old), 0);
    ed.CURSORPOS = 0;
    edit("new <F10>");
    const std::string text = this->text();
    chmod(dir.path().c_str(), 0777);
    const int r = inChild([&] {
      if (const int p = c.prepare(); p != 0) return p;
      if (c.unprivileged) {
        if (chmod(dir.path().c_str(), 0555) != 0 || !asNobody()) return SKIPPED;
      }
      const uint16_t saved = SAVEFILEBINARYEDITOR(ed, true);
      return saved == c.result && MODIFIEDFILEBINARYEDITOR(ed) && this->text() == text ? 0 : 100 + saved;
    });
    chmod(dir.path().c_str(), 0755);
    chmod((dir.path() / "X.BAT").c_str(), 0644);
    if (r == SKIPPED) continue;
    EXPECT_EQ(r, 0);
    EXPECT_EQ(dir.read("X.BAT"), old);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"X.BAT"});
  }
}

// A failed save leaves nothing pending: once the file can be written again
// (space freed, the permission given back), the next save writes it.
TEST_F(FileTest, ASaveAfterAFailedOneWritesTheFile) {
  ASSERT_EQ(load("old\r\n"), 0);
  ed.CURSORPOS = 0;
  edit("new <F10>");
  ASSERT_EQ(chmod((dir.path() / "X.BAT").c_str(), 0444), 0);
  EXPECT_EQ(SAVEFILEBINARYEDITOR(ed, true), 1);
  ASSERT_EQ(chmod((dir.path() / "X.BAT").c_str(), 0644), 0);
  EXPECT_EQ(SAVEFILEBINARYEDITOR(ed, true), 0);
  EXPECT_EQ(dir.read("X.BAT"), "new old\r\n\x1A");
  EXPECT_EQ(dir.read("X.BAK"), "old\r\n");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

// In a read-only directory a writable file is still saved (in place); a new
// file there cannot be made.
TEST_F(FileTest, AReadOnlyDirectoryTakesTheTextOfAWritableFile) {
  ASSERT_EQ(load("old\r\n"), 0);
  ed.CURSORPOS = 0;
  edit("new <F10>");
  const int r = inChild([&] {
    if (chmod(dir.path().c_str(), 0555) != 0 || chmod((dir.path() / "X.BAT").c_str(), 0666) != 0)
      return SKIPPED;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return SKIPPED;
    if (SAVEFILEBINARYEDITOR(ed, true) != 0) return 1;
    std::strcpy(ed.FILESTR, "D:\\NEW.BAT");
    ed.STATUS = EDSTATTEXTMOD;
    return SAVEFILEBINARYEDITOR(ed, false) == 1 ? 0 : 2;
  });
  chmod(dir.path().c_str(), 0755);
  if (r == SKIPPED) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(r, 0);
  EXPECT_EQ(dir.read("X.BAT"), "new old\r\n\x1A");
  EXPECT_EQ(dir.list(), std::vector<std::string>{"X.BAT"});
}

// A small file system, where the suite may mount one: the disk really fills.
TEST_F(FileTest, ASaveOnAFullDiskKeepsTheOldFile) {
  const std::string mountPoint = (dir.path() / "small").string();
  std::filesystem::create_directory(mountPoint);
  const int r = inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
      return SKIPPED;
    std::string old(20000, 'o');
    old += "\r\n";
    if (!(std::ofstream(mountPoint + "/X.BAT") << old)) return 1;
    // Fill the rest of the disk.
    {
      std::ofstream fill(mountPoint + "/FILL");
      const std::string block(4096, 'f');
      while (fill << block && fill.flush()) {
      }
    }
    if (READFILEBINARYEDITOR(ed, "D:\\SMALL\\X.BAT") != 0) return 2;
    RESETBINARYEDITOR(ed);
    ed.STATUS = EDSTATTEXTMOD;
    const uint16_t saved = SAVEFILEBINARYEDITOR(ed, false);
    std::ifstream in(mountPoint + "/X.BAT", std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (saved != 2) return 10 + saved;
    if (now != old) return 3;
    if (dir.list("small") != std::vector<std::string>{"FILL", "X.BAT"}) return 4;
    return MODIFIEDFILEBINARYEDITOR(ed) ? 0 : 5;
  });
  if (r == SKIPPED) GTEST_SKIP() << "no small file system can be mounted here (needs a mount namespace)";
  EXPECT_EQ(r, 0);
}

// The saved file keeps what the file was: its permissions (not the set-user
// bit), and a link stays a link whose target gets the text, with the backup
// on (a copy of the old content, not the link renamed) and off.
TEST_F(FileTest, ASaveKeepsPermissionsAndLinks) {
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path() / "real");
    dir.write("PRIVATE.BAT", "private\r\n");
    // Root may give the new file the old one's owner.
    const bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chown((dir.path() / "PRIVATE.BAT").c_str(), 65534, 65534), 0);
    }
    chmod((dir.path() / "PRIVATE.BAT").c_str(), 04600);
    dir.write("real/target.bat", "linked\r\n");
    std::filesystem::create_symlink("real/target.bat", dir.path() / "LINK.BAT");
    for (const char* name : {"PRIVATE", "LINK"}) {
      ASSERT_EQ(READFILEBINARYEDITOR(ed, name), 0);
      RESETBINARYEDITOR(ed);
      ed.CURSORPOS = 0;
      edit("new <F10>");
      ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, backup), 0) << name;
    }
    struct stat st;
    ASSERT_EQ(stat((dir.path() / "PRIVATE.BAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u);
      EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(dir.read("PRIVATE.BAT"), "new private\r\n\x1A");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "LINK.BAT"));
    EXPECT_EQ(dir.read("real/target.bat"), "new linked\r\n\x1A");
    EXPECT_EQ(dir.exists("PRIVATE.BAK"), backup);
    EXPECT_EQ(dir.exists("LINK.BAK"), backup);
    if (backup) {
      EXPECT_EQ(dir.read("PRIVATE.BAK"), "private\r\n");
      EXPECT_EQ(dir.read("LINK.BAK"), "linked\r\n");
      EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "LINK.BAK"));
      ASSERT_EQ(stat((dir.path() / "PRIVATE.BAK").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    const std::vector<std::string> names =
        backup ? std::vector<std::string>{"LINK.BAK", "LINK.BAT", "PRIVATE.BAK", "PRIVATE.BAT", "real"}
               : std::vector<std::string>{"LINK.BAT", "PRIVATE.BAT", "real"};
    EXPECT_EQ(dir.list(), names);
    EXPECT_EQ(dir.list("real"), std::vector<std::string>{"target.bat"});
  }
}

// A file with a second hard link is written in place: both names see the
// new text, with the backup on (a copy, not another name of the file) and
// off, and no temporary file is left.
TEST_F(FileTest, ASaveKeepsHardLinks) {
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    dir.write("HELLO.BAT", "old\r\n");
    ASSERT_EQ(READFILEBINARYEDITOR(ed, "HELLO.BAT"), 0);
    RESETBINARYEDITOR(ed);
    std::filesystem::create_hard_link(dir.path() / "HELLO.BAT", dir.path() / "HARD.BAT");
    ed.CURSORPOS = 0;
    edit("new <F10>");
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, backup), 0);
    EXPECT_EQ(dir.read("HELLO.BAT"), "new old\r\n\x1A");
    EXPECT_EQ(dir.read("HARD.BAT"), "new old\r\n\x1A");
    EXPECT_EQ(std::filesystem::hard_link_count(dir.path() / "HELLO.BAT"), 2u);
    const std::vector<std::string> names =
        backup ? std::vector<std::string>{"HARD.BAT", "HELLO.BAK", "HELLO.BAT"}
               : std::vector<std::string>{"HARD.BAT", "HELLO.BAT"};
    EXPECT_EQ(dir.list(), names);
    if (backup) {
      EXPECT_EQ(dir.read("HELLO.BAK"), "old\r\n");
      EXPECT_EQ(std::filesystem::hard_link_count(dir.path() / "HELLO.BAK"), 1u);
    }
  }
}

// Written in place on a full disk, a hard-linked file is left whole: the
// room is reserved before a byte of it changes.
TEST_F(FileTest, AHardLinkedFileOnAFullDiskStaysWhole) {
  const std::string mountPoint = (dir.path() / "small").string();
  std::filesystem::create_directory(mountPoint);
  const int r = inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
      return SKIPPED;
    const std::string old(20000, 'o');
    if (!(std::ofstream(mountPoint + "/X.BAT") << old)) return 1;
    if (link((mountPoint + "/X.BAT").c_str(), (mountPoint + "/Y.BAT").c_str()) != 0) return 2;
    {
      std::ofstream fill(mountPoint + "/FILL");
      const std::string block(4096, 'f');
      while (fill << block && fill.flush()) {
      }
    }
    const uint16_t saved = SAVEFILE("D:\\SMALL\\X.BAT", std::string(40000, 'n'));
    IORESULT();
    std::ifstream in(mountPoint + "/Y.BAT", std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (saved != SAVEWRITE) return 10 + saved;
    return now == old ? 0 : 3;
  });
  if (r == SKIPPED) GTEST_SKIP() << "no small file system can be mounted here (needs a mount namespace)";
  EXPECT_EQ(r, 0);
}

// What the editor saved it can load again: a full buffer gets its 1Ah.
TEST_F(FileTest, AFullBufferSavedLoadsAgain) {
  std::string big(57758, 'a');
  for (size_t i = 70; i < big.size(); i += 72) big.replace(i, 2, "\r\n");
  ASSERT_EQ(load(big), 0);
  ed.STATUS = EDSTATTEXTMOD;
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
  EXPECT_EQ(dir.read("X.BAT").size(), 57759u);
  ASSERT_EQ(READFILEBINARYEDITOR(ed, "X.BAT"), 0);
  EXPECT_EQ(ed.EOTEXT, 57758);
  dir.write("X.BAT", big + "b");
  EXPECT_EQ(READFILEBINARYEDITOR(ed, "X.BAT"), 2);
}

// A file that cannot be read leaves the text in memory and its name as they
// were, so nothing typed is lost and no later save goes to the wrong file.
TEST_F(FileTest, AFailedReadKeepsTheTextAndItsName) {
  ASSERT_EQ(load("mine\r\n", "MINE.BAT"), 0);
  dir.write("BIG.BAT", std::string(60000, 'b'));
  dir.write("SECRET.BAT", "secret");
  chmod((dir.path() / "SECRET.BAT").c_str(), 0);
  chmod(dir.path().c_str(), 0755);
  struct Case {
    const char* name;
    uint16_t result;
    bool unprivileged;
  };
  const Case cases[] = {
      {"BIG", 2, false},
      {"NOSUCH\\X.BAT", 4, false},
      {"A*B.BAT", 4, false},
      {"SECRET", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int r = inChild([&] {
      if (c.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return SKIPPED;
      const uint16_t got = READFILEBINARYEDITOR(ed, c.name);
      return got == c.result && text() == "mine\r\n" && FILENAMEBINARYEDITOR(ed) == "D:\\MINE.BAT" ? 0
                                                                                             : 100 + got;
    });
    if (r != SKIPPED) {
      EXPECT_EQ(r, 0);
    }
  }
  EXPECT_FALSE(dir.exists("A*B.BAT"));
}

TEST_F(FileTest, ExpandPathGivesFullNamesInTheirOwnCase) {
  std::filesystem::create_directory(dir.path() / "bat");
  CHDIR("D:\\bat");
  ASSERT_EQ(IORESULT(), 0);
  struct Case {
    const char* name;
    const char* full;
    bool stopped;
  };
  const Case cases[] = {
      {"x", "D:\\bat\\x.BAT", false},
      {"A:\\y.", "A:\\y.", false},
      {"d:\\sub\\z.txt", "D:\\sub\\z.txt", false},
      {"..\\w", "D:\\bat\\..\\w.BAT", false},
      {"v.1\\x", "D:\\bat\\v.1\\x.BAT", false},
      {"a b", "D:\\bat\\a.BAT", true},
      {"c+d.bat", "D:\\bat\\c.BAT", true},
      {"D:\\my dir+1\\x y", "D:\\my dir+1\\x.BAT", true},
      {"D:\\Mixed\\Case.Bat", "D:\\Mixed\\Case.Bat", false},
  };
  for (const Case& c : cases) {
    bool stopped = !c.stopped;
    EXPECT_EQ(EXPANDPATH(c.name, ".BAT", &stopped), c.full) << c.name;
    EXPECT_EQ(stopped, c.stopped) << c.name;
  }
  // Without the block prompt's question the name is whole.
  EXPECT_EQ(EXPANDPATH("my notes", ".BAT"), "D:\\bat\\my notes.BAT");
  EXPECT_EQ(EXPANDPATH("c+d;e", ".BAT"), "D:\\bat\\c+d;e.BAT");
  CHDIR("D:\\");
  EXPECT_EQ(EXPANDPATH("x", ".BAT"), "D:\\x.BAT");
}

// Names are whole: a path far past 255 characters is loaded and saved under
// its own name; one longer than the host takes is no name and is never cut
// into another.
TEST_F(FileTest, LongPathsAreKeptWholeAndTooLongOnesAreNoName) {
  const std::string a(120, 'a');
  std::filesystem::create_directories(dir.path() / a / a / a);
  const std::string deep = "D:\\" + a + "\\" + a + "\\" + a + "\\a-long-file-name-of-forty-characters.bat";
  dir.write(a + "/" + a + "/" + a + "/a-long-file-name-of-forty-characters.bat", "deep\r\n");
  ASSERT_EQ(READFILEBINARYEDITOR(ed, deep), 0);
  EXPECT_EQ(FILENAMEBINARYEDITOR(ed), deep);
  RESETBINARYEDITOR(ed);
  edit("x<F10>");
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
  EXPECT_EQ(dir.read(a + "/" + a + "/" + a + "/a-long-file-name-of-forty-characters.bat"), "xdeep\r\n\x1A");

  ASSERT_EQ(load("mine"), 0);
  EXPECT_EQ(READFILEBINARYEDITOR(ed, "D:\\" + std::string(5000, 'd') + "\\X.BAT"), 4);
  EXPECT_EQ(FILENAMEBINARYEDITOR(ed), "D:\\X.BAT");
}

// Batch files of long and odd names load and save under their whole name,
// with the backup beside them; a file named as the first twelve characters,
// or as the name up to its blank, is never touched.
TEST_F(FileTest, LongAndOddBatchFileNamesLoadAndSaveWhole) {
  dir.write("longbatchfil", "notes");
  dir.write("MY.BAT", "mine");
  const std::string names[][3] = {
      // typed, on the disk, the backup on the disk
      {"abcdefghi.bat", "abcdefghi.bat", "abcdefghi.BAK"},
      {std::string(36, 'f') + ".bat", std::string(36, 'f') + ".bat", std::string(36, 'f') + ".BAK"},
      {std::string(196, 'g') + ".bat", std::string(196, 'g') + ".bat", std::string(196, 'g') + ".BAK"},
      {"caf\x82.bat", "caf\xc3\xa9.bat", "caf\xc3\xa9.BAK"},
      {"longbatchfile", "longbatchfile.bat", "longbatchfile.BAK"},
      {"my notes", "my notes.bat", "my notes.BAK"},
  };
  for (const auto& [typed, host, backup] : names) {
    SCOPED_TRACE(host);
    dir.write(host, "old\r\n");
    ASSERT_EQ(READFILEBINARYEDITOR(ed, typed), 0);
    RESETBINARYEDITOR(ed);
    ed.CURSORPOS = 0;
    edit("new <F10>");
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, true), 0);
    EXPECT_EQ(dir.read(host), "new old\r\n\x1A");
    EXPECT_EQ(dir.read(backup), "old\r\n");
  }
  EXPECT_EQ(dir.read("longbatchfil"), "notes");
  EXPECT_EQ(dir.read("MY.BAT"), "mine");
}

TEST_F(FileTest, ReplaceExtensionFollowsTheLastDotOfTheName) {
  EXPECT_EQ(REPLACEEXTENSION("C:\\BAT\\X.BAT", "BAK"), "C:\\BAT\\X.BAK");
  EXPECT_EQ(REPLACEEXTENSION("C:\\V.1\\X", "BAK"), "C:\\V.1\\X.BAK");
  EXPECT_EQ(REPLACEEXTENSION("C:X", "SAV"), "C:X.SAV");
}

TEST_F(FileTest, ShutdownWritesTheModifiedTextBesideItsFile) {
  load("first\r\n");
  // Unmodified: nothing is written.
  edit("<F10>");
  RUNSHUTDOWNHOOK();
  EXPECT_FALSE(dir.exists("X.SAV"));
  // Modified, the line being typed included; older rescues are kept and the
  // next free name is taken.
  dir.write("X.SAV", "older and longer");
  dir.write("X.SA1", "older still");
  ASSERT_EQ(INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 80, 24, true, EDOPTINSERT, ".BAT",
                             EXITCOMMANDS, nullptr, initCalled),
            0);
  load("first\r\n");
  chmod((dir.path() / "X.BAT").c_str(), 0600);
  console::headless::keys("ab<Enter>cd");
  console::headless::run([&] { USEBINARYEDITOR(ed, ""); });
  RUNSHUTDOWNHOOK();
  EXPECT_EQ(dir.read("X.SAV"), "older and longer");
  EXPECT_EQ(dir.read("X.SA1"), "older still");
  EXPECT_EQ(dir.read("X.SA2"), "ab\r\ncdfirst\r\n\x1A");
  EXPECT_EQ(dir.read("X.BAT"), "first\r\n");
  // The rescue of a private file is private too.
  struct stat st;
  ASSERT_EQ(stat((dir.path() / "X.SA2").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A rescue is never more open than a new file of the user's would be: its
// file turned into a link to a device (open to all) or a file open to all
// under a strict umask gives a rescue with the umask's permissions.
TEST_F(FileTest, TheRescueTakesTheUmaskAndNoMoreThanTheFilesPermissions) {
  struct Case {
    const char* what;
    mode_t mask;
    bool device;
    mode_t file, want;
  };
  const Case cases[] = {
      {"a link to /dev/null", 022, true, 0, 0644},
      {"a file open to all, umask 077", 077, false, 0666, 0600},
      {"a read-only file, umask 022", 022, false, 0444, 0444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.path() / "X.SAV");
    // The hook runs once; setting up the editor again sets it anew.
    ASSERT_EQ(INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 80, 24, true, EDOPTINSERT, ".BAT", EXITCOMMANDS, nullptr,
                               initCalled),
              0);
    load("first\r\n");
    console::headless::keys("ab");
    console::headless::run([&] { USEBINARYEDITOR(ed, ""); });
    std::filesystem::remove(dir.path() / "X.BAT");
    if (c.device) {
      ASSERT_EQ(symlink("/dev/null", (dir.path() / "X.BAT").c_str()), 0);
    } else {
      dir.write("X.BAT", "first\r\n");
      chmod((dir.path() / "X.BAT").c_str(), c.file);
    }
    const mode_t old = umask(c.mask);
    RUNSHUTDOWNHOOK();
    umask(old);
    struct stat st;
    ASSERT_EQ(stat((dir.path() / "X.SAV").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want);
  }
}

}  // namespace
