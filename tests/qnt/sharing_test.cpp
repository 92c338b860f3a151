// Several QNTs in pseudo-terminals on one data directory: their changes
// wait for each other and none is written over; a change of a contact that
// another QNT moved or deleted is refused with the contact shown as it is
// now; a QNT killed inside its commit is recovered by the next one; and a
// wait for the files can be given up. Commits are slowed with strace's
// injected delays, so that the others meet them while they run.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <set>

#include "qnt/contacts.h"
#include "tests/qnt/fixture.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::PtyScreen;

std::string Enters(int n) { return std::string(size_t(n), '\r'); }

// Contacts, heads and messages, as a fresh start of QNT would judge them:
// parallel files, every link inside QNT3.DBF, no message in two lists and
// none that no list reaches but a deleted one.
void ExpectSound(const testsupport::TempDir& dir) {
  const std::string contacts = dir.read("QNT1.DBF"), heads = dir.read("QNT2.DBF"), messages = dir.read("QNT3.DBF");
  ASSERT_EQ(contacts.size() % 464, 0u);
  ASSERT_EQ(heads.size() % 3, 0u);
  ASSERT_EQ(messages.size() % 323, 0u);
  ASSERT_EQ(heads.size() / 3, contacts.size() / 464);
  std::set<int> reached;
  for (size_t k = 1; k <= heads.size() / 3; ++k) {
    for (int m = std::stoi(RecordOf(heads, 3, int(k))); m != 0;) {
      ASSERT_GE(m, 1);
      ASSERT_LE(size_t(m), messages.size() / 323);
      ASSERT_TRUE(reached.insert(m).second) << "message " << m << " in two lists";
      m = std::stoi(RecordOf(messages, 323, m).substr(320, 3));
    }
  }
  // A record no list reaches is free space: a deleted message, its date blank.
  for (size_t m = 1; m <= messages.size() / 323; ++m)
    if (!reached.count(int(m))) {
      EXPECT_EQ(RecordOf(messages, 323, int(m)).substr(0, 6), "      ") << "message " << m;
    }
  for (const char* name : {"QNT.DBF.JOURNAL", "QNT1.DBF.NEW", "QNT2.DBF.NEW", "QNT3.DBF.NEW"})
    EXPECT_FALSE(dir.exists(name)) << name;
}

// The companies of the contacts, in file order.
std::vector<std::string> Companies(const testsupport::TempDir& dir) {
  const std::string contacts = dir.read("QNT1.DBF");
  std::vector<std::string> names;
  for (size_t at = 0; at + 464 <= contacts.size(); at += 464) {
    std::string name = contacts.substr(at, 50);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

class QntSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}) + ContactRecord({{Company, "Zenith"}}) +
                              ContactRecord({{Company, "GammaCo"}}));
    dir.write("QNT2.DBF", HeadRecord(1) + HeadRecord(2) + HeadRecord(0));
    dir.write("QNT3.DBF", MessageRecord("010190", "0900", "A1", "Al", "", "", 3) +
                              MessageRecord("010590", "0900", "Invoice", "Zo", "", "", 4) +
                              MessageRecord("030190", "0900", "A3", "Al", "", "", 0) +
                              MessageRecord("020590", "0900", "Z2", "Zo", "", "", 0));
  }

  // QNT in a pseudo-terminal at its main menu; with `delayMs`, every commit
  // of a file to the disk (fsync) waits that long first, or only the one
  // numbered `when`.
  std::unique_ptr<PtyScreen> Start(int delayMs = 0, int when = 0) {
    testsupport::PtyOptions o;
    o.env = {{"DOS_CLOCK", "1990-03-15 10:30:00"}, {"DOS_DISPLAY", "color"}};
    o.cwd = dir.path();
    std::unique_ptr<PtyScreen> s;
    if (delayMs == 0) {
      s = std::make_unique<PtyScreen>(testsupport::buildDir() / "qnt", o);
    } else {
      o.args = {"-f", "-qq", "-o", "/dev/null", "-e", "inject=fsync:delay_enter=" + std::to_string(delayMs * 1000) +
                                                          (when ? ":when=" + std::to_string(when) : ""),
                "--", (testsupport::buildDir() / "qnt").string()};
      s = std::make_unique<PtyScreen>("/usr/bin/strace", o);
    }
    EXPECT_TRUE(s->waitForText("M E N U")) << s->screenText();
    return s;
  }

  // Sends keys, then waits for the text.
  static void Step(PtyScreen& s, const std::string& keys, const std::string& then) {
    s.send(keys);
    EXPECT_TRUE(s.waitForText(then, std::chrono::seconds(60))) << keys << " then " << then << "\n" << s.screenText();
  }

  testsupport::TempDir dir;
};

// A views Zenith; B deletes Acme, which moves Zenith to record 1; A's Change
// is refused and shows Zenith as the files hold it, and a second Change
// stores it there. GammaCo is never written over.
TEST_F(QntSharing, AChangeOfAContactMovedByAnotherQntIsRefused) {
  auto a = Start(), b = Start();
  Step(*a, "vZenith\r", "Correct record ? ");
  Step(*a, "y", "Your choice (D,M,C,P,X) ? ");
  Step(*b, "dAcme\r", "Correct record ? ");
  Step(*b, "y", "Delete this record ? (Y/N) : ");
  Step(*b, "y", "M E N U");
  Step(*a, "c\rWidgets" + Enters(17), "This contact was changed by another user, press <Enter>");
  EXPECT_EQ(Companies(dir), (std::vector<std::string>{"Zenith", "GammaCo"}));
  Step(*a, "\r", "Your choice (D,M,C,P,X) ? ");
  Step(*a, "c\rWidgets" + Enters(17), "Product : Widgets");
  EXPECT_EQ(Companies(dir), (std::vector<std::string>{"Zenith", "GammaCo"}));
  EXPECT_EQ(dir.read("QNT1.DBF").substr(50, 7), "Widgets");
  // Acme's messages went with it; Zenith keeps its own.
  EXPECT_EQ(RecordOf(dir.read("QNT3.DBF"), 323, 2).substr(10, 7), "Invoice");
  EXPECT_EQ(RecordOf(dir.read("QNT3.DBF"), 323, 1).substr(0, 6), "      ");
  ExpectSound(dir);
  // A contact another QNT deleted takes no change either.
  Step(*b, "dZenith\r", "Correct record ? ");
  Step(*b, "y", "Delete this record ? (Y/N) : ");
  Step(*b, "y", "M E N U");
  Step(*a, "c" + Enters(18), "This contact was changed by another user, press <Enter>");
  Step(*a, "\r", "M E N U");
  EXPECT_EQ(Companies(dir), (std::vector<std::string>{"GammaCo"}));
  ExpectSound(dir);
}

// N QNTs at once each add two contacts, delete one of them, change the
// other and purge, every commit slowed: afterwards each completed operation
// is in the files once, and they are sound.
void Interleaved(int n, const std::function<std::unique_ptr<PtyScreen>()>& start, const testsupport::TempDir& dir) {
  std::vector<std::unique_ptr<PtyScreen>> q;
  for (int i = 0; i < n; ++i) q.push_back(start());
  struct Action {
    std::function<std::string(int)> keys;
    std::string then;
  };
  const std::vector<Action> script = {
      {[](int i) { return "aC" + std::to_string(i) + Enters(18); }, "Your choice (D,M,C,P,X) ? "},
      {[](int) { return std::string("x"); }, "M E N U"},
      {[](int i) { return "aD" + std::to_string(i) + Enters(18); }, "Your choice (D,M,C,P,X) ? "},
      {[](int) { return std::string("x"); }, "M E N U"},
      {[](int i) { return "dD" + std::to_string(i) + "\r"; }, "Correct record ? "},
      {[](int) { return std::string("y"); }, "Delete this record ? (Y/N) : "},
      {[](int) { return std::string("y"); }, "M E N U"},
      {[](int i) { return "vC" + std::to_string(i) + "\r"; }, "Correct record ? "},
      {[](int) { return std::string("y"); }, "Your choice (D,M,C,P,X) ? "},
      {[](int i) { return "c\rP" + std::to_string(i) + Enters(17); }, "Product : P"},
      {[](int) { return std::string("x"); }, "M E N U"},
      {[](int) { return std::string("p"); }, "Enter Date for purge : "},
      {[](int) { return std::string("02-02-1990"); }, "M E N U"},
  };
  for (size_t step = 0; step < script.size(); ++step) {
    const Action& a = script[step];
    for (int i = 0; i < n; ++i) q[size_t(i)]->send(a.keys(i));
    for (int i = 0; i < n; ++i)
      EXPECT_TRUE(q[size_t(i)]->waitForText(a.then, std::chrono::seconds(60))) << "QNT " << i << " at step " << step << "\n" << q[size_t(i)]->screenText();
  }
  for (auto& s : q) {
    s->send("e");
    EXPECT_TRUE(s->waitForExit()) << s->screenText();
  }
  std::multiset<std::string> companies;
  for (const std::string& c : Companies(dir)) companies.insert(c);
  std::multiset<std::string> expected{"Acme", "Zenith", "GammaCo"};
  for (int i = 0; i < n; ++i) expected.insert("C" + std::to_string(i));
  EXPECT_EQ(companies, expected);
  const std::string contacts = dir.read("QNT1.DBF");
  for (size_t at = 3 * 464; at + 464 <= contacts.size(); at += 464)
    EXPECT_EQ("P" + contacts.substr(at + 1, 1), contacts.substr(at + 50, 2)) << contacts.substr(at, 10);
  // The purge left Acme's A3 and Zenith's Z2.
  const std::string messages = dir.read("QNT3.DBF");
  ASSERT_EQ(messages.size(), 2u * 323);
  EXPECT_EQ(messages.substr(10, 2) + messages.substr(323 + 10, 2), "A3Z2");
  ExpectSound(dir);
}

TEST_F(QntSharing, TwoQntsChangeTheFilesInTurn) {
  Interleaved(2, [this] { return Start(30); }, dir);
}

TEST_F(QntSharing, EightQntsChangeTheFilesInTurn) {
  Interleaved(8, [this] { return Start(10); }, dir);
}

// Kills the QNT that strace runs, as a kill from outside stops it, and
// strace with it: a traced process that is killed stays until its tracer
// lets it go, and strace would hold it to the end of its delay.
void KillTraced(PtyScreen& tracer) {
  const std::string tracerPid = std::to_string(tracer.pid());
  std::ifstream children("/proc/" + tracerPid + "/task/" + tracerPid + "/children");
  int pid = 0;
  children >> pid;
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  tracer.signal(SIGKILL);
}

// A QNT killed inside its commit (its journal written, its writes in place
// begun) leaves the lock; the other QNT, which waited for it, puts the old
// bytes back first and then makes its own change.
TEST_F(QntSharing, AQntKilledInItsCommitIsRecoveredByTheNext) {
  const std::string old = dir.read("QNT3.DBF");
  auto a = Start(60000, 3), b = Start();
  Step(*a, "dAcme\r", "Correct record ? ");
  Step(*a, "y", "Delete this record ? (Y/N) : ");
  a->send("y");
  ASSERT_TRUE(a->waitUntil([&] { return dir.exists("QNT.DBF.JOURNAL"); }));
  // B's Add waits for A, and goes on once A is killed.
  Step(*b, "aAlphaCo" + Enters(18), "Data files in use, waiting ... (Esc to give up)");
  KillTraced(*a);
  Step(*b, "", "Your choice (D,M,C,P,X) ? ");
  EXPECT_EQ(Companies(dir), (std::vector<std::string>{"Acme", "Zenith", "GammaCo", "AlphaCo"}));
  EXPECT_EQ(dir.read("QNT3.DBF"), old);
  ExpectSound(dir);
}

// Escape while another QNT holds the files changes nothing; what was typed
// is kept and can be stored once they are free.
TEST_F(QntSharing, AWaitForTheFilesCanBeGivenUp) {
  auto a = Start(60000, 3), b = Start();
  Step(*a, "dAcme\r", "Correct record ? ");
  Step(*a, "y", "Delete this record ? (Y/N) : ");
  a->send("y");
  ASSERT_TRUE(a->waitUntil([&] { return dir.exists("QNT.DBF.JOURNAL"); }));
  Step(*b, "aAlphaCo" + Enters(18), "Data files in use, waiting ... (Esc to give up)");
  Step(*b, "\x1b", "The data files are in use by another user: nothing was stored");
  EXPECT_EQ(Companies(dir), (std::vector<std::string>{"Acme", "Zenith", "GammaCo"}));
  // Readers wait for a change too.
  Step(*b, "\x1b", "M E N U");
  Step(*b, "vZen\r", "Data files in use, waiting ... (Esc to give up)");
  Step(*b, "\x1b", "M E N U");
  KillTraced(*a);
  Step(*b, "aAlphaCo" + Enters(18), "Your choice (D,M,C,P,X) ? ");
  EXPECT_EQ(Companies(dir), (std::vector<std::string>{"Acme", "Zenith", "GammaCo", "AlphaCo"}));
  ExpectSound(dir);
}

}  // namespace
