// The temporary files of a save: what a stopped save left is cleared at the
// next start or save, and nothing else: not a live save's, not a user's
// file of a similar name, not what a link leads to.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/replacefile.h"
#include "dos/savetemp.h"
#include "tests/dos/fixture.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using SaveTemps = TwoDrives;

// A stale temporary of ours goes; every other shape stays, down to one
// character off the temporaries' own.
TEST_F(SaveTemps, OnlyStaleFilesOfTheExactShapeAreCleared) {
  for (const char* stale : {".X.BAT.vornax-save-0", ".X.BAT.vornax-save-99", ".a b.vornax-save-7",
                            "..profile.vornax-save-3"})
    c.write(stale, "stale");
  const Names kept = {".X.BAT.vornax-save-", ".X.BAT.vornax-save-00", ".X.BAT.vornax-save-100",
                      ".X.BAT.vornax-save-1x", ".X.BAT.vornax-save-0~", ".X.BAT.vornax-save--1",
                      ".X.BAT.vornax-save-٣", ".vornax-save-0", "..vornax-save-0", "X.$$$", "X.BAT",
                      "X.BAT.vornax-save-0", "X.vornax-save-0", "x.$$0"};
  for (const std::string& name : kept) c.write(name, "the user's");
  // A directory of the shape is nobody's temporary file either.
  fs::create_directory(c.path() / ".D.vornax-save-0");
  CLEARSTALETEMPS("C:\\");
  Names expected = kept;
  expected.push_back(".D.vornax-save-0");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(c.list(), expected);
  for (const std::string& name : kept) EXPECT_EQ(c.read(name), "the user's") << name;
  EXPECT_EQ(IORESULT(), 0);
}

// A temporary that a running save holds is kept, whether the lock is held
// by another process or by another descriptor of this one; once the lock
// goes, so does the file.
TEST_F(SaveTemps, ALockedTemporaryIsKept) {
  const std::string name = ".X.BAT.vornax-save-0";
  const std::string path = c.write(name, "being written").string();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  CLEARSTALETEMPS("C:\\");
  EXPECT_EQ(c.read(name), "being written");
  close(fd);

  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  if (child == 0) {
    const int held = open(path.c_str(), O_RDONLY);
    char b = held >= 0 && flock(held, LOCK_EX) == 0 ? 'y' : 'n';
    if (write(ready[1], &b, 1) != 1 || read(done[0], &b, 1) < 0) _exit(1);
    _exit(0);
  }
  char b = 0;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  ASSERT_EQ(b, 'y');
  CLEARSTALETEMPS("C:\\");
  EXPECT_EQ(c.read(name), "being written");
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  CLEARSTALETEMPS("C:\\");
  EXPECT_FALSE(c.exists(name));
  for (int p : {ready[0], ready[1], done[0], done[1]}) close(p);
}

// A link of the shape is removed itself: the file it leads to, the
// directory it leads to and a file it is a second name of stay whole.
TEST_F(SaveTemps, ALinkOfTheShapeIsRemovedAndNotFollowed) {
  c.write("precious.txt", "keep me");
  fs::create_directory(c.path() / "sub");
  c.write("sub/inner.txt", "keep me too");
  fs::create_symlink("precious.txt", c.path() / ".A.vornax-save-0");
  fs::create_symlink(c.path() / "sub", c.path() / ".B.vornax-save-0");
  fs::create_symlink("missing", c.path() / ".C.vornax-save-0");
  fs::create_hard_link(c.path() / "precious.txt", c.path() / ".precious.txt.vornax-save-1");
  CLEARSTALETEMPS("C:\\");
  EXPECT_EQ(c.list(), (Names{"precious.txt", "sub"}));
  EXPECT_EQ(c.read("precious.txt"), "keep me");
  EXPECT_EQ(c.list("sub"), Names{"inner.txt"});
  EXPECT_EQ(fs::hard_link_count(c.path() / "precious.txt"), 1u);
}

// A save's own temporary is locked from its creation: the cleaner keeps it
// while the save holds it, and clears it once a stop has let it go.
TEST_F(SaveTemps, ASavesTemporaryIsClearedOnlyAfterItsSaveStopped) {
  std::string path;
  const int fd = dos::createSaveTemp((c.path() / "X.BAT").string(), 0600, path);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fs::path(path).filename(), ".X.BAT.vornax-save-0");
  std::string linked;
  c.write("Y.BAT", "old");
  const int lfd = dos::linkSaveTemp((c.path() / "Y.BAT").string(), (c.path() / "Y.BAK").string(), linked);
  ASSERT_GE(lfd, 0);
  EXPECT_EQ(fs::path(linked).filename(), ".Y.BAK.vornax-save-0");
  CLEARSTALETEMPS("C:\\");
  EXPECT_EQ(c.list(), (Names{".X.BAT.vornax-save-0", ".Y.BAK.vornax-save-0", "Y.BAT"}));
  close(fd);
  close(lfd);
  CLEARSTALETEMPS("C:\\");
  EXPECT_EQ(c.list(), Names{"Y.BAT"});
  EXPECT_EQ(c.read("Y.BAT"), "old");
}

// A save clears the stale temporaries of its own file (and its backup's)
// before it writes, not another file's; a long name keeps as much of itself
// as the host takes.
TEST_F(SaveTemps, ASaveClearsItsOwnStaleTemporaries) {
  const std::string longName = std::string(251, 'L') + ".BAT";
  const std::string longTemp = dos::saveTempName(longName, 42);
  EXPECT_EQ(longTemp.size(), 255u);
  EXPECT_TRUE(dos::isSaveTemp(longTemp, longName));
  EXPECT_FALSE(dos::isSaveTemp(dos::saveTempName("X.BAT", 0), "X.BA"));
  for (const std::string& stale : {std::string(".X.BAT.vornax-save-0"), std::string(".X.BAT.vornax-save-5"),
                                   std::string(".X.BAK.vornax-save-0"), std::string(".Y.BAT.vornax-save-0"),
                                   longTemp})
    c.write(stale, "stale");
  c.write("X.BAT", "old");
  c.write(longName, "old");
  EXPECT_EQ(SAVEFILE("C:\\X.BAT", "new", "C:\\X.BAK"), SAVEDONE);
  EXPECT_EQ(SAVEFILE("C:\\" + longName, "new"), SAVEDONE);
  EXPECT_EQ(c.list(), (Names{".Y.BAT.vornax-save-0", longName, "X.BAK", "X.BAT"}));
  EXPECT_EQ(c.read("X.BAT"), "new");
  EXPECT_EQ(c.read("X.BAK"), "old");
  EXPECT_EQ(c.read(longName), "new");
  EXPECT_EQ(IORESULT(), 0);
}

}  // namespace
