// The end of a change that fails while it writes in place: the old bytes go
// back (at once, or from the journal by the next operation when that fails
// too), and the store of what the user typed, tried again, stores it once
// (never a contact twice, or a message twice with one of them in no list);
// the leftovers of a change that never took place stop no reading. The
// commits (fsync) numbered in FailCommits fail with an I/O error, as a
// failing disk makes them.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/messages.h"
#include "tests/qnt/fixture.h"

namespace {

std::set<int> FailCommits;
int CommitCount = 0;

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (FailCommits.count(++CommitCount)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

namespace {

class QntCommit : public QntTest {
 protected:
  void SetUp() override {
    QntTest::SetUp();
    dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}) + ContactRecord({{Company, "Beta"}}));
    dir.write("QNT2.DBF", HeadRecord(1) + HeadRecord(0));
    dir.write("QNT3.DBF", MessageRecord("010190", "0900", "A1", "Al", "", "", 0));
  }
  void TearDown() override {
    FailCommits.clear();
    QntTest::TearDown();
  }
  void FailCommit(std::set<int> n) {
    CommitCount = 0;
    FailCommits = std::move(n);
  }
  void ExpectNoJournal() {
    for (const std::string& name : JournalNames()) EXPECT_FALSE(dir.exists(name)) << name;
  }
};

// Add commits the journal and its directory, then QNT1.DBF and QNT2.DBF:
// the commit of QNT2.DBF fails, and with it the first commit of the undo.
// Enter tries again; X and E leave.
TEST_F(QntCommit, AnAddThatFailsInItsWritesStoresTheContactOnce) {
  std::string keys = "AZed";
  for (int i = 0; i < 18; ++i) keys += "<Enter>";
  for (const std::set<int>& failing : {std::set<int>{4}, std::set<int>{4, 5}}) {
    SetUp();
    FailCommit(failing);
    Qnt(keys);
    EXPECT_TRUE(OnScreen("The data files could not be written (error")) << failing.size();
    // Undone at once; or, when the undo failed too, by the next start.
    if (failing.size() == 2) {
      EXPECT_TRUE(dir.exists("QNT.DBF.JOURNAL"));
      EXPECT_EQ(Qnt("E").failure, "");
    }
    EXPECT_EQ(dir.read("QNT1.DBF").size(), 2u * 464) << failing.size();
    ExpectNoJournal();
    FailCommit(failing);
    Qnt(keys + "<Enter>XE");
    EXPECT_TRUE(OnScreen("Thank you for using QNT")) << failing.size();
    const std::string contacts = dir.read("QNT1.DBF");
    ASSERT_EQ(contacts.size(), 3u * 464) << failing.size();
    EXPECT_EQ(RecordOf(contacts, 464, 3).substr(0, 4), "Zed ");
    EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(1) + HeadRecord(0) + HeadRecord(0));
    ExpectNoJournal();
  }
}

// A first message commits QNT3.DBF, then QNT2.DBF, which fails.
TEST_F(QntCommit, AMessageThatFailsInItsWritesIsStoredOnceAndLinked) {
  const std::string beta = RecordOf(dir.read("QNT1.DBF"), 464, 2);
  FailCommit({4});
  Run("Bob<Enter>Hi<Enter><Enter><Enter><Enter><Enter>N<Enter>", [&] {
    DefaultConfig();
    UnpackContact(beta);
    CurrentRecord = 2;
    TakeMessage();
  });
  const std::string messages = dir.read("QNT3.DBF");
  ASSERT_EQ(messages.size(), 2u * 323);
  EXPECT_EQ(RecordOf(messages, 323, 2).substr(10, 2), "Hi");
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(1) + HeadRecord(2));
  ExpectNoJournal();
}

// Leftovers of a change that never took place, in a data directory the user
// may only read: the data files are whole, so they are read as they are.
TEST_F(QntCommit, LeftoversInADirectoryThatCannotBeWrittenStopNoReading) {
  dir.write("QNT.DBF.JOURNAL", "QNT1.DBF.NEW QNT1.DBF 464\r\n");
  dir.write("QNT1.DBF.NEW", "half");
  chmod(dir.path().c_str(), 0555);
  const pid_t pid = fork();
  if (pid == 0) {
    constexpr uid_t Nobody = 65534;
    if (getuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(3);
    Qnt("VBeta<Enter>");
    _exit(OnScreen("Correct record ? ") ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "View did not find Beta";
  EXPECT_TRUE(dir.exists("QNT.DBF.JOURNAL")) << "the directory could not be written";
  // Once it can be, the next start removes them.
  EXPECT_EQ(Qnt("E").failure, "");
  ExpectNoJournal();
}

}  // namespace
