// The end of a change that fails: one that fails during its renames is
// recorded in its journal and so is made, and the store of what the user
// typed completes it and never stores it a second time (a contact twice, or
// a message twice with one of them in no list); the leftovers of one that is
// undone stop no reading. The rename numbered FailRenameAt fails once with an
// I/O error, as a failing disk makes it.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/messages.h"
#include "tests/qnt/fixture.h"

namespace {

int FailRenameAt = 0;
int RenameCount = 0;

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (FailRenameAt > 0 && ++RenameCount == FailRenameAt) {
    errno = EIO;
    return -1;
  }
  return real(from, to);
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
    FailRenameAt = 0;
    QntTest::TearDown();
  }
  void FailRename(int n) {
    RenameCount = 0;
    FailRenameAt = n;
  }
  void ExpectNoJournal() {
    for (const std::string& name : JournalNames()) EXPECT_FALSE(dir.exists(name)) << name;
  }
};

// Add changes QNT1.DBF, then QNT2.DBF: the second rename fails. Enter and X
// would retry and leave the contact screen were a retry offered.
TEST_F(QntCommit, AnAddThatFailsInItsRenamesStoresTheContactOnce) {
  std::string keys = "AZed";
  for (int i = 0; i < 18; ++i) keys += "<Enter>";
  FailRename(2);
  Qnt(keys + "<Enter>XE");
  EXPECT_EQ(RenameCount, 3) << "the two renames, then the recovery's of QNT2.DBF";
  const std::string contacts = dir.read("QNT1.DBF");
  ASSERT_EQ(contacts.size(), 3u * 464);
  EXPECT_EQ(RecordOf(contacts, 464, 3).substr(0, 4), "Zed ");
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(1) + HeadRecord(0) + HeadRecord(0));
  ExpectNoJournal();
}

// A first message changes QNT3.DBF, then QNT2.DBF: the second rename fails.
TEST_F(QntCommit, AMessageThatFailsInItsRenamesIsStoredOnceAndLinked) {
  const std::string beta = RecordOf(dir.read("QNT1.DBF"), 464, 2);
  FailRename(2);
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
