// A change of the data files and a power cut: CommitData's writes, syncs and
// renames are recorded, and every state of the data directory that a cut at
// any moment could have left, once RecoverData has run on it as the next
// QNT's start runs it, must hold all the old files or all the new ones (the
// new ones once the commit had returned).
#include <filesystem>

#include "dos/dospath.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "tests/qnt/fixture.h"
#include "tests/support/powerloss.h"

namespace {

const char* const DataFiles[3] = {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF"};

const std::string Acme = ContactRecord({{1, "Acme"}}), Head = HeadRecord(1);
const std::string Message = MessageRecord("010190", "0900", "A1", "Al", "", "", 0);

struct ChangeCase {
  const char* what;
  std::vector<std::string> after;  // the three files after the change
};

void PrintTo(const ChangeCase& k, std::ostream* os) { *os << k.what; }

class QntPowerCut : public QntTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(QntPowerCut, EveryCutIsRecoveredToAllOldOrAllNewFiles) {
  const std::vector<std::string> before = {Acme, Head, Message};
  const std::vector<std::string>& after = GetParam().after;
  for (int i = 0; i < 3; ++i) dir.write(DataFiles[i], before[size_t(i)]);
  DataChange change;
  for (int i = 0; i < 3; ++i) ChangeIfDifferent(change, DataFiles[i], before[size_t(i)], after[size_t(i)]);

  testsupport::PowerLossRecorder recorder(dir.path());
  CommitData(change, 1);
  recorder.stop();

  std::string calls;
  for (size_t n = 0; n < recorder.calls().size(); ++n) calls += "  " + std::to_string(n) + ": " + recorder.show(n) + "\n";
  const std::vector<testsupport::PowerCut> cuts = recorder.cuts();
  ASSERT_GT(cuts.size(), 1u);
  // Each state on a disk of its own, the current directory of DOS.
  testsupport::TempDir disk;
  std::filesystem::current_path(disk.path());
  dos::resetDosState();
  for (const testsupport::PowerCut& cut : cuts) {
    testsupport::materialize(cut.files, disk.path());
    std::vector<std::string> found;
    try {
      RecoverData(1);
      for (const char* name : DataFiles) found.push_back(disk.read(name));
    } catch (const Fault& f) {
      found = {"the recovery failed at line " + std::to_string(f.line) + " with " + std::to_string(f.code)};
    }
    CloseAllFiles();
    const bool ok = cut.afterEnd ? found == after : found == before || found == after;
    EXPECT_TRUE(ok) << "a cut after call " << cut.at << (cut.afterEnd ? " (the commit had returned)" : "")
                    << " leaves\n"
                    << testsupport::describe(cut.files) << "which the recovery makes\n"
                    << testsupport::describe({{"QNT1.DBF", found[0]}, {"QNT2.DBF", found.size() > 1 ? found[1] : ""},
                                              {"QNT3.DBF", found.size() > 2 ? found[2] : ""}})
                    << "the calls:\n"
                    << calls;
    if (!ok) break;
  }
  std::filesystem::current_path(dir.path());
  dos::resetDosState();
}

// A new contact and its message head: both files grow. A contact and its
// message changed: both files keep their sizes.
INSTANTIATE_TEST_SUITE_P(
    Changes, QntPowerCut,
    ::testing::Values(ChangeCase{"a contact added", {Acme + ContactRecord({{1, "Beta"}}), Head + HeadRecord(0), Message}},
                      ChangeCase{"a contact and its message changed",
                                 {ContactRecord({{1, "Acme Ltd"}}), Head,
                                  MessageRecord("020190", "1000", "A2", "Bo", "", "", 0)}}));

}  // namespace
