// Every change of the data files is whole or absent: each operation that
// writes them runs in a child process that meets a fault at one step after
// another (a kill, a full disk, a read-only file or directory), and the files
// are then reopened by a fresh start of QNT, which must find either the old
// files or the new ones, parallel and with every link in its own list.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <set>

#include "dos/dospath.h"
#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/messages.h"
#include "tests/qnt/fixture.h"
#include "tests/qnt/steps.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

// QNT1.DBF, QNT2.DBF and QNT3.DBF as bytes.
struct Files {
  std::string contacts, heads, messages;
  bool operator==(const Files&) const = default;
};

std::string Message(const std::string& date, const std::string& line, int next) {
  return MessageRecord(date, "0900", line, "Al", "", "", next);
}

// Acme's messages are records 1, 3 and 5, Beta's 2 and 4; Gamma has none.
const Files Old{
    ContactRecord({{Company, "Acme"}}) + ContactRecord({{Company, "Beta"}}) + ContactRecord({{Company, "Gamma"}}),
    HeadRecord(1) + HeadRecord(2) + HeadRecord(0),
    Message("010190", "A1", 3) + Message("010590", "B1", 4) + Message("020190", "A2", 5) +
        Message("020590", "B2", 0) + Message("030190", "A3", 0),
};

std::string Enters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<Enter>";
  return s;
}

struct Operation {
  const char* name;
  std::string keys;
  int contact = 0;  // a message taken for this contact, instead of a run from start-up
};

const Operation Operations[] = {
    {"Add", "AZed" + Enters(18) + "XE"},
    {"Change", "VBeta<Enter>YC<Enter>X" + Enters(17) + "XE"},
    {"Take message", "Bob<Enter>Hi<Enter><Enter><Enter><Enter><Enter>N", 2},
    {"First message", "Bob<Enter>Hi<Enter><Enter><Enter><Enter><Enter>N", 3},
    {"Delete", "DAcme<Enter>YYE"},
    {"Purge", "P02-02-1990E"},
    {"Message delete and compaction", "VAcme<Enter>YMND<Enter>EXE"},
};

// How the child meets its fault.
struct Injected {
  int killAt = 0;               // the step that is killed
  rlim_t sizeLimit = RLIM_INFINITY;  // the largest file the child may write
  bool unprivileged = false;    // runs as nobody when started as root
};

class QntFaults : public QntTest {
 protected:
  void SetUp() override {
    QntTest::SetUp();
    Write(Old);
  }
  void TearDown() override {
    if (mounted_) umount2(Data().c_str(), MNT_DETACH);
    unsetenv("DOS_DRIVE_D");
    QntTest::TearDown();
  }

  fs::path Data() const { return dir.path() / dataDir_; }
  void Write(const Files& f) {
    chmod(dir.path().c_str(), 0755);
    for (const char* name : {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF"}) chmod((Data() / name).c_str(), 0644);
    dir.write(dataDir_ + "QNT1.DBF", f.contacts);
    dir.write(dataDir_ + "QNT2.DBF", f.heads);
    dir.write(dataDir_ + "QNT3.DBF", f.messages);
  }
  Files Read() const {
    return {dir.read(dataDir_ + "QNT1.DBF"), dir.read(dataDir_ + "QNT2.DBF"), dir.read(dataDir_ + "QNT3.DBF")};
  }

  // Runs the operation in a child with the fault; true when the child was
  // killed at the step.
  bool RunChild(const Operation& op, const Injected& fault, const std::function<void()>& prepare = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (prepare) prepare();
      // The limit's signal is left at its default: QNT's file steps must
      // ignore it themselves, or it would end the child.
      if (fault.sizeLimit != RLIM_INFINITY) {
        const rlimit limit{fault.sizeLimit, fault.sizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (fault.unprivileged && getuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(3);
      StepCount = 0;
      KillAtStep = fault.killAt;
      if (op.contact == 0) {
        Qnt(op.keys);
      } else {
        const std::string record = RecordOf(dir.read(dataDir_ + "QNT1.DBF"), 464, op.contact);
        const int k = op.contact;
        Run(op.keys, [&] {
          LoadConfig();
          UnpackContact(record);
          CurrentRecord = k;
          TakeMessage();
        });
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the child could not start its fault";
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        << op.name << ": ended by signal " << WTERMSIG(status);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // A fresh start of QNT, which completes or undoes an interrupted change,
  // then the files: the old ones or `expected`, sound either way, and no
  // file of the journal left behind. Returns whether they are the new ones.
  bool Reopened(const Files& expected, const std::string& what) {
    EXPECT_EQ(Qnt("E").failure, "") << what;
    const Files now = Read();
    EXPECT_TRUE(now == Old || now == expected) << what;
    ExpectSound(now, what);
    for (const char* name : {"QNT.DBF.JOURNAL", "QNT1.DBF.NEW", "QNT2.DBF.NEW", "QNT3.DBF.NEW"})
      EXPECT_FALSE(dir.exists(dataDir_ + name)) << what << ": " << name;
    return now == expected;
  }

  // Parallel files, and every head and next link inside QNT3.DBF, in one
  // list only, the message taken for that contact.
  static void ExpectSound(const Files& f, const std::string& what) {
    const size_t contacts = f.contacts.size() / 464;
    const size_t messages = f.messages.size() / 323;
    EXPECT_EQ(f.contacts.size() % 464, 0u) << what;
    EXPECT_EQ(f.heads.size() % 3, 0u) << what;
    EXPECT_EQ(f.messages.size() % 323, 0u) << what;
    EXPECT_EQ(f.heads.size() / 3, contacts) << what;
    std::set<int> reached;
    for (size_t k = 1; k <= f.heads.size() / 3; ++k) {
      const std::string company = RecordOf(f.contacts, 464, int(k)).substr(0, 1);
      for (int m = std::stoi(RecordOf(f.heads, 3, int(k))); m != 0;) {
        ASSERT_GE(m, 1) << what;
        ASSERT_LE(size_t(m), messages) << what;
        ASSERT_TRUE(reached.insert(m).second) << what << ": message " << m << " in two lists";
        const std::string record = RecordOf(f.messages, 323, m);
        // The fixture's lines start with their contact's letter; Bob's
        // messages are the ones the test takes.
        const std::string line = record.substr(10, 2);
        EXPECT_TRUE(line == "Hi" || line.substr(0, 1) == company) << what << ": message " << m;
        m = std::stoi(record.substr(320, 3));
      }
    }
    // A record no list reaches is free space: a deleted message, its date
    // blank.
    for (size_t m = 1; m <= messages; ++m) {
      if (!reached.count(int(m))) {
        EXPECT_EQ(RecordOf(f.messages, 323, int(m)).substr(0, 6), "      ") << what << ": message " << m << " in no list";
      }
    }
  }

  // The files the operation makes when nothing goes wrong.
  Files Expected(const Operation& op) {
    Write(Old);
    EXPECT_FALSE(RunChild(op, {}));
    const Files result = Read();
    EXPECT_NE(result, Old) << op.name;
    ExpectSound(result, op.name);
    Write(Old);
    return result;
  }

  std::string dataDir_;
  bool mounted_ = false;
};

// What a start finds and does: a complete journal is carried out, one
// without its end mark, or naming a temporary file that is incomplete, is
// undone, and temporary files without a journal are removed.
TEST_F(QntFaults, AStartCompletesOrUndoesAnInterruptedChange) {
  const Files renewed{Old.contacts.substr(0, 464), HeadRecord(1), Message("010190", "A1", 2) + Message("020190", "A2", 0)};
  const std::string journal = "QNT1.DBF.NEW QNT1.DBF 464\r\nQNT2.DBF.NEW QNT2.DBF 3\r\nQNT3.DBF.NEW QNT3.DBF 646\r\n";
  struct Case {
    const char* what;
    std::string journal;
    bool temps, firstRenamed;
    size_t cut;  // bytes missing from QNT3.DBF.NEW
    bool renewed;
  };
  const Case cases[] = {
      {"a complete journal", journal + "END\r\n", true, false, 0, true},
      {"a complete journal, one file renamed", journal + "END\r\n", true, true, 0, true},
      {"a journal without its end", journal, true, false, 0, false},
      {"a journal cut inside a line", journal.substr(0, 30), true, false, 0, false},
      {"an incomplete temporary file", journal + "END\r\n", true, false, 10, false},
      {"a journal naming another file", "QNT1.DBF.NEW QNT.CFG 464\r\nEND\r\n", true, false, 0, false},
      {"temporary files and no journal", "", true, false, 0, false},
  };
  for (const Case& c : cases) {
    Write(Old);
    if (!c.journal.empty()) dir.write("QNT.DBF.JOURNAL", c.journal);
    dir.write("QNT1.DBF.NEW", renewed.contacts);
    dir.write("QNT2.DBF.NEW", renewed.heads);
    dir.write("QNT3.DBF.NEW", renewed.messages.substr(0, renewed.messages.size() - c.cut));
    if (c.firstRenamed) fs::rename(dir.path() / "QNT1.DBF.NEW", dir.path() / "QNT1.DBF");
    EXPECT_EQ(Reopened(renewed, c.what), c.renewed) << c.what;
    EXPECT_EQ(dir.read("QNT.CFG"), "") << c.what;
  }
}

TEST_F(QntFaults, AKillAtAnyStepLeavesTheOldFilesOrTheNew) {
  for (const Operation& op : Operations) {
    const Files expected = Expected(op);
    int renewed = 0;
    int step = 1;
    for (; step < 200; ++step) {
      Write(Old);
      const bool killed = RunChild(op, {step});
      renewed += Reopened(expected, std::string(op.name) + ", killed at step " + std::to_string(step));
      if (!killed) break;
    }
    EXPECT_LT(step, 200) << op.name;
    // Early kills keep the old files, later ones complete the change.
    EXPECT_GT(renewed, 1) << op.name;
    EXPECT_LT(renewed, step) << op.name;
  }
}

TEST_F(QntFaults, AFullDiskLeavesTheOldFiles) {
  for (const Operation& op : Operations) {
    const Files expected = Expected(op);
    // From no room at all to room for every file but the largest.
    for (rlim_t limit : {rlim_t(0), rlim_t(9), rlim_t(60), rlim_t(400), rlim_t(1000), rlim_t(1400)}) {
      Write(Old);
      Injected fault;
      fault.sizeLimit = limit;
      RunChild(op, fault);
      Reopened(expected, std::string(op.name) + ", files limited to " + std::to_string(limit) + " bytes");
    }
  }
}

TEST_F(QntFaults, AReadOnlyFileOrDirectoryLeavesTheOldFiles) {
  const bool root = getuid() == 0;
  for (const Operation& op : Operations) {
    const Files expected = Expected(op);
    for (const char* name : {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF", ""}) {
      Write(Old);
      const std::string what = std::string(op.name) + ", read-only " + (*name ? name : "directory");
      Injected fault;
      fault.unprivileged = true;
      RunChild(op, fault, [&] {
        // The unprivileged child owns the directory and the files, as a
        // user owns their own, and cannot write the one made read-only.
        if (root) {
          for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path()))
            if (lchown(e.path().c_str(), Nobody, Nobody) != 0) _exit(3);
          if (chown(dir.path().c_str(), Nobody, Nobody) != 0) _exit(3);
        }
        const fs::path target = *name ? dir.path() / name : dir.path();
        chmod(target.c_str(), *name ? 0444 : 0555);
      });
      // The read-only file changes only when the operation leaves it alone.
      chmod(dir.path().c_str(), 0755);
      const Files now = Read();
      const bool touched = !*name || (std::string(name) == "QNT1.DBF" ? expected.contacts != Old.contacts
                                      : std::string(name) == "QNT2.DBF" ? expected.heads != Old.heads
                                                                        : expected.messages != Old.messages);
      EXPECT_EQ(now == Old, touched) << what;
      Reopened(expected, what);
      for (const char* f : {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF"}) chmod((dir.path() / f).c_str(), 0644);
    }
  }
}

TEST_F(QntFaults, ASmallFileSystemThatFillsLeavesTheOldFiles) {
  if (getuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  dataDir_ = "SMALL/";
  fs::create_directory(Data());
  // The data files on a drive of their own, whose free space DOS reports.
  setenv("DOS_DRIVE_D", Data().c_str(), 1);
  dos::resetDosState();
  dir.write("QNT.CFG", std::string(60, ' ') + "D:\\" + std::string(37, ' '));
  for (const Operation& op : Operations) {
    const Files expected = Expected(op);
    // Room for the old files and then for none, one, two, three or all of
    // the new ones (a tmpfs counts whole pages).
    for (int pages : {3, 4, 5, 6, 8}) {
      const std::string size = "size=" + std::to_string(pages * 4) + "k";
      if (mount("tmpfs", Data().c_str(), "tmpfs", 0, size.c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
      mounted_ = true;
      Write(Old);
      RunChild(op, {});
      const bool renewed = Reopened(expected, std::string(op.name) + " on " + std::to_string(pages * 4) + "k");
      // No room at all, or room for everything; in between it depends on
      // how many files the operation changes.
      if (pages == 3 || pages == 8) {
        EXPECT_EQ(renewed, pages == 8) << op.name << " on " << pages * 4 << "k";
      }
      umount2(Data().c_str(), MNT_DETACH);
      mounted_ = false;
    }
  }
}

}  // namespace
