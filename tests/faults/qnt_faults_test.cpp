// QNT's changes of its three data files stopped at each step, failed at
// each step and run into a full disk, through the built program in a
// pseudo-terminal: Add, Take message, Delete and Purge. After every run and
// a fresh start of QNT (which completes or undoes an interrupted change) the
// three files are all old or all new, QNT1.DBF and QNT2.DBF are parallel,
// and every link leads to a message of QNT3.DBF that no other list holds.
#include <gtest/gtest.h>

#include <set>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "qnt/contacts.h"
#include "qnt/files.h"
#include "qnt/messages.h"
#include "tests/faults/fault_harness.h"
#include "tests/qnt/fixture.h"

namespace {

using faults::Fault;
using faults::Files;
using faults::Operation;
using testsupport::PtyScreen;
using testsupport::TempDir;

constexpr testsupport::Deadline kWait{6000};
const std::vector<std::string> DATAFILES = {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF"};

// `next` is the number of the record that follows in the same list, counted from 1; 0 ends the
// list.
std::string Message(const std::string& date, const std::string& line, int next) {
  return MessageRecord(date, "0900", line, "Al", "", "", next);
}

// Acme's messages are records 1, 3 and 5, Beta's 2 and 4; Gamma has none.
// QNT.CFG names COM1, which is /dev/null here: the dialing writes go
// nowhere, so that a file-size limit meets only the data files.
void oldFiles(const TempDir& dir) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}) +
                            ContactRecord({{Company, "Beta"}, {Phone1, "2175551234"}}) +
                            ContactRecord({{Company, "Gamma"}}));
  // One head for each contact, in the order of QNT1.DBF. Acme's list runs 1, 3, 5 and Beta's 2, 4,
  // so the two lists interleave in QNT3.DBF, and Gamma's 0 is an empty list.
  dir.write("QNT2.DBF", HeadRecord(1) + HeadRecord(2) + HeadRecord(0));
  dir.write("QNT3.DBF", Message("010190", "A1", 3) + Message("010590", "B1", 4) + Message("020190", "A2", 5) +
                            Message("020590", "B2", 0) + Message("030190", "A3", 0));
  std::string config = "12400ATZ                 DT217" "9     ";
  config.resize(100, ' ');
  dir.write("QNT.CFG", config);
}

testsupport::PtyOptions qnt(const TempDir& dir) {
  testsupport::PtyOptions o;
  o.cwd = dir.path();
  // The clock stands still, so the date and time the program reads are the same in every run and
  // the files of different runs can be compared.
  o.env = {{"DOS_CLOCK", "1990-03-15 10:30:00"}, {"DOS_DISPLAY", "color"},
           {"DOS_COM1", "/dev/null"}, {"DOS_SOUND", "off"}};
  return o;
}

bool shows(PtyScreen& s, const std::string& text) { return s.waitForText(text, kWait); }

// The stored number of a head or link: 0 for "000" or blanks.
int number(const std::string& digits) { return StoredNumber(digits); }

// Parallel files and sound lists.
std::string sound(const Files& f) {
  // A missing file counts as an empty one, so a lost QNT1.DBF beside a filled QNT2.DBF shows up as
  // a difference in count.
  const auto get = [&](const std::string& n) { return f.count(n) ? f.at(n) : std::string(); };
  const std::string contacts = get("QNT1.DBF"), heads = get("QNT2.DBF"), messages = get("QNT3.DBF");
  // Part records are looked for first, because the divisions below would silently drop the
  // remainder.
  if (contacts.size() % ContactSize || heads.size() % HeadSize || messages.size() % MessageSize)
    return "a file holds part of a record; ";
  if (contacts.size() / ContactSize != heads.size() / HeadSize) return "QNT1.DBF and QNT2.DBF differ in count; ";
  const int records = int(messages.size() / MessageSize);
  // One set serves the lists of all heads, so a record reached a second time is caught whether
  // another list holds it or its own list loops. It also bounds the walk, as each step must add a
  // new number from 1 to `records`.
  std::set<int> seen;
  for (size_t h = 0; h < heads.size(); h += HeadSize) {
    for (int m = number(heads.substr(h, HeadSize)); m != 0;) {
      // Must come before the read below: a number outside 1 to `records` would put substr past the
      // end of the string, where it can throw.
      if (m < 0 || m > records) return "a link leads past QNT3.DBF; ";
      if (!seen.insert(m).second) return "a message is in two lists, or a list loops; ";
      // Records are numbered from 1, so record 3 starts at 2 * MessageSize. With the old files its
      // link gives 5, and the link of record 5 gives 0, which ends Acme's list.
      m = number(messages.substr(size_t(m - 1) * MessageSize + NextMessage.offset, NextMessage.width));
    }
  }
  return {};
}

// The change is made, none is left half done.
bool changed(const TempDir& dir, const std::string& before3, const std::string& before1) {
  // Either file may show the change: a new contact alters QNT1.DBF, while a new message leaves it
  // alone and alters QNT3.DBF. A journal or .NEW file still present means the change is under way.
  return (dir.read("QNT3.DBF") != before3 || dir.read("QNT1.DBF") != before1) && !dir.exists("QNT.DBF.JOURNAL") &&
         !dir.exists("QNT1.DBF.NEW") && !dir.exists("QNT2.DBF.NEW") && !dir.exists("QNT3.DBF.NEW");
}

// What the four operations share. Each adds `reach`, which goes to the last prompt before the
// change, and `save`, which sends the keys that set it off.
Operation base(const std::string& name) {
  Operation op;
  op.program = "qnt";
  op.name = name;
  op.setup = oldFiles;
  op.options = qnt;
  op.paths = {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF", "QNT1.DBF.NEW", "QNT2.DBF.NEW", "QNT3.DBF.NEW", "QNT.DBF.JOURNAL", "TMP"};
  op.together = DATAFILES;
  op.restart = [](PtyScreen& s) {
    if (s.waitForText("M E N U", kWait)) {
      s.send("e");
      s.waitForExit(kWait);
    }
  };
  op.sound = sound;
  op.done = [](PtyScreen&, const TempDir& dir) {
    // The old contents are written once to a directory of their own and kept for the whole
    // process. `fresh` must be declared before `made`, whose initialiser fills it; later calls
    // only read.
    static const TempDir fresh;
    static const bool made = (oldFiles(fresh), true);
    (void)made;
    return changed(dir, fresh.read("QNT3.DBF"), fresh.read("QNT1.DBF"));
  };
  return op;
}

Operation add() {
  Operation op = base("Add");
  op.reach = [](PtyScreen& s) {
    if (!shows(s, "M E N U")) return false;
    s.send("a");
    return shows(s, "Enter Name of business");
  };
  // The first Enter ends the name, the other 17 answer the prompts after it with nothing.
  op.save = [](PtyScreen& s) { s.send("Zed" + std::string(18, '\r')); };
  return op;
}

Operation takeMessage() {
  Operation op = base("Take message");
  op.reach = [](PtyScreen& s) {
    if (!shows(s, "M E N U")) return false;
    s.send("v");
    if (!shows(s, "Enter string to match")) return false;
    // Beta is the one contact in the old files with a phone number to dial.
    s.send("Beta\r");
    if (!shows(s, "Correct record ? ")) return false;
    s.send("y");
    if (!shows(s, "Your choice (D,M,C,P,X) ? ")) return false;
    s.send("d");
    if (!shows(s, "Use phone line 1 or 2")) return false;
    s.send("1");
    if (!shows(s, "Press Enter to start Dialing")) return false;
    s.send("\r");
    if (!shows(s, "Pick up phone line")) return false;
    s.send("\r");
    if (!shows(s, "Enter name of person spoken to")) return false;
    s.send("Bob\rHi\r\r\r\r\r");
    return shows(s, "Requires call back (Y/N) ?");
  };
  op.save = [](PtyScreen& s) { s.send("n"); };
  return op;
}

Operation deleteContact() {
  Operation op = base("Delete");
  op.reach = [](PtyScreen& s) {
    if (!shows(s, "M E N U")) return false;
    s.send("d");
    if (!shows(s, "Enter string to match")) return false;
    s.send("Acme\r");
    return shows(s, "Correct record ? ");
  };
  // The first y answers "Correct record ? "; the second is sent ahead for the question after it.
  op.save = [](PtyScreen& s) { s.send("yy"); };
  return op;
}

Operation purge() {
  Operation op = base("Purge");
  op.reach = [](PtyScreen& s) {
    if (!shows(s, "M E N U")) return false;
    s.send("p");
    return shows(s, "Enter Date for purge : ");
  };
  // The date falls inside both lists: A1, A2 and B1 are dated before it, A3 and B2 after it.
  op.save = [](PtyScreen& s) { s.send("02-02-1990"); };
  return op;
}

std::vector<Operation> operations() { return {add(), takeMessage(), deleteContact(), purge()}; }
// Same order as operations(), since one index picks from both; a new operation also needs both
// Range(0, 4) calls raised. The names have no spaces because GoogleTest allows none in a test
// name.
const char* const OPERATIONNAMES[] = {"Add", "TakeMessage", "Delete", "Purge"};

class QntFaults : public ::testing::TestWithParam<std::tuple<int, Fault>> {
 protected:
  void SetUp() override {
    if (!faults::haveStrace()) GTEST_SKIP() << "strace is not installed (apt-get install strace): no fault injection";
  }
};

TEST_P(QntFaults, TheThreeFilesOldOrNewAfterAStopAtEachStep) {
  const auto [index, fault] = GetParam();
  const Operation op = operations()[size_t(index)];
  const TempDir dir;
  const auto base = faults::cleanRun(op, dir);
  ASSERT_TRUE(base);
  // The undisturbed run has to be sound first, or a failure below could not be laid to the fault.
  ASSERT_EQ(sound(base->after), "");
  const faults::Row row = faults::everyStep(op, *base, fault, dir);
  faults::report(row);
  // Without this, a run that found no step to stop at would pass with 0 equal to 0.
  EXPECT_GT(row.tried, 0);
  EXPECT_EQ(row.whole, row.tried);
  EXPECT_TRUE(row.failures.empty()) << ::testing::PrintToString(row.failures);
}

INSTANTIATE_TEST_SUITE_P(Changes, QntFaults,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(Fault::Kill, Fault::Term, Fault::Hup, Fault::Error)),
                         [](const auto& info) {
                           return std::string(OPERATIONNAMES[std::get<0>(info.param)]) + "_" +
                                  faults::faultName(std::get<1>(info.param));
                         });

class QntFullDisk : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!faults::haveStrace()) GTEST_SKIP() << "strace is not installed (apt-get install strace): no fault injection";
  }
};

TEST_P(QntFullDisk, TheThreeFilesOldOrNewAndTheFailureSaid) {
  const Operation op = operations()[size_t(GetParam())];
  const TempDir dir;
  const auto base = faults::cleanRun(op, dir);
  ASSERT_TRUE(base);
  size_t largest = 0;
  for (const std::string& name : DATAFILES) largest = std::max(largest, base->after.at(name).size());
  // Limits from nothing to one byte short of the largest file: if that has 1000 bytes, they are 0,
  // 500 and 999, so it can never be written whole.
  const faults::Row row = faults::fullDisk(op, *base, {0, long(largest / 2), long(largest) - 1}, dir);
  faults::report(row);
  EXPECT_EQ(row.whole, row.tried);
  EXPECT_TRUE(row.failures.empty()) << ::testing::PrintToString(row.failures);
  // The same on a small file system that really fills, where one can be mounted.
  std::string skipped;
  const faults::Row small = faults::smallDisk(op, *base, {0, long(largest / 2)}, dir, skipped);
  // A plain return, not GTEST_SKIP, so that the checks already made above still count as a passed
  // test.
  if (!skipped.empty()) {
    std::cout << "small file system: skipped, " << skipped << "\n";
    return;
  }
  faults::report(small);
  EXPECT_EQ(small.whole, small.tried);
  EXPECT_TRUE(small.failures.empty()) << ::testing::PrintToString(small.failures);
}

INSTANTIATE_TEST_SUITE_P(Changes, QntFullDisk, ::testing::Range(0, 4),
                         [](const auto& info) { return std::string(OPERATIONNAMES[info.param]); });

}  // namespace
