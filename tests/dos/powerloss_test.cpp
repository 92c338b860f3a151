// A save and a power cut: SAVEFILE's writes, syncs, renames and links are
// recorded, and every state of the directory that a cut at any moment could
// have left must read back with the file's old content whole or its new
// content whole (and the new one once the save has returned), its backup the
// previous backup or the old content, and the file's other hard links the
// same as the file.
#include <unistd.h>

#include <optional>

#include "dos/replacefile.h"
#include "tests/dos/fixture.h"
#include "tests/support/powerloss.h"

namespace {

using testsupport::DirectoryState;

std::optional<std::string> at(const DirectoryState& s, const std::string& name) {
  const auto it = s.find(name);
  if (it == s.end()) return std::nullopt;
  return it->second;
}

struct SaveCase {
  const char* what;
  std::optional<std::string> old;      // the file before the save; none: a new file
  std::optional<std::string> backup;   // the backup's name given ("X.BAK"), none: no backup
  std::optional<std::string> oldBak;   // the backup file before the save
  bool hardLinked = false;             // the file has a second name, OTHER.BAT
};

void PrintTo(const SaveCase& k, std::ostream* os) { *os << k.what; }

class PowerCut : public TwoDrives, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(PowerCut, EveryCutLeavesTheOldOrTheNewContentWhole) {
  const SaveCase& k = GetParam();
  const std::string newBytes = "@ECHO OFF\r\nECHO the new text, longer than the old one\r\n";
  if (k.old) c.write("X.BAT", *k.old);
  if (k.oldBak) c.write("X.BAK", *k.oldBak);
  if (k.hardLinked) {
    ASSERT_EQ(link((c.path() / "X.BAT").c_str(), (c.path() / "OTHER.BAT").c_str()), 0);
  }

  testsupport::PowerLossRecorder recorder(c.path());
  const uint16_t done = SAVEFILE("C:\\X.BAT", newBytes, k.backup ? "C:\\" + *k.backup : std::string());
  recorder.stop();
  ASSERT_EQ(done, SAVEDONE);
  ASSERT_EQ(IORESULT(), 0);

  std::string calls;
  for (size_t n = 0; n < recorder.calls().size(); ++n) calls += "  " + std::to_string(n) + ": " + recorder.show(n) + "\n";
  const std::vector<testsupport::PowerCut> cuts = recorder.cuts();
  ASSERT_GT(cuts.size(), 1u);
  for (const testsupport::PowerCut& cut : cuts) {
    const auto file = at(cut.files, "X.BAT");
    const auto bak = k.backup ? at(cut.files, *k.backup) : std::nullopt;
    const bool isOld = file == k.old, isNew = file == newBytes;
    // The backup holds what it held, or the old content whole.
    const bool bakKept = !k.backup || bak == k.oldBak || bak == k.old;
    // The old content is kept somewhere whole: in the file, or in its backup.
    const bool oldKept = !k.old || isOld || (k.backup && bak == k.old);
    // The new content stands beside the old one's backup, never beside an older one.
    const bool newBacked = !isNew || !k.backup || !k.old || bak == k.old;
    bool ok = bakKept && newBacked && (isOld || isNew || (k.hardLinked && oldKept));
    if (cut.afterEnd) ok = ok && isNew;
    if (k.hardLinked) ok = ok && at(cut.files, "OTHER.BAT") == file;
    EXPECT_TRUE(ok) << k.what << ": a cut after call " << cut.at << (cut.afterEnd ? " (the save had returned)" : "")
                    << " leaves\n"
                    << testsupport::describe(cut.files) << "the calls:\n"
                    << calls;
    if (!ok) break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, PowerCut,
    ::testing::Values(SaveCase{"a new file", std::nullopt, std::nullopt, std::nullopt, false},
                      SaveCase{"a file replaced", std::string("ECHO old\r\n"), std::nullopt, std::nullopt, false},
                      SaveCase{"a file replaced, its backup made", std::string("ECHO old\r\n"), std::string("X.BAK"),
                               std::string("ECHO older\r\n"), false},
                      SaveCase{"a hard-linked file written in place after its backup", std::string("ECHO old\r\n"),
                               std::string("X.BAK"), std::nullopt, true}));

// A file rebuilt through a new file (a QNT listing) that REPLACEFILE gives
// the old one's name: the new file written and closed without a sync of its
// own, as its writers leave it.
TEST_F(TwoDrives, AReplacedFileIsTheOldOrTheNewUnderEveryCut) {
  const std::string oldBytes = "the old listing\r\n", newBytes = "the new listing, a longer one\r\n";
  c.write("X.LST", oldBytes);
  testsupport::PowerLossRecorder recorder(c.path());
  DOSFILE f;
  ASSIGN(f, "C:\\X.NEW");
  REWRITETEXT(f);
  WRITETEXT(f, newBytes);
  CLOSE(f);
  REPLACEFILE(f, "C:\\X.LST");
  recorder.stop();
  ASSERT_EQ(IORESULT(), 0);
  for (const testsupport::PowerCut& cut : recorder.cuts()) {
    const auto file = at(cut.files, "X.LST");
    const bool ok = cut.afterEnd ? file == newBytes : file == oldBytes || file == newBytes;
    EXPECT_TRUE(ok) << "a cut after call " << cut.at << (cut.afterEnd ? " (REPLACEFILE had returned)" : "")
                    << " leaves\n"
                    << testsupport::describe(cut.files);
    if (!ok) break;
  }
}

}  // namespace
