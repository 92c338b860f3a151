// The scenario fixture of the QNT tests.
#include "tests/qnt/fixture.h"

#include <cstdlib>

#include "dos/dospath.h"
#include "qnt/files.h"
#include "qnt/qnt.h"

// Gives a test a scratch directory, a fixed clock, a printer file and a freshly started headless
// display, and returns to the old directory afterwards. A whole-program run first closes the files
// and restarts the display, so several scripts in one test can follow each other over the same
// data on disk. The builders return fixed-width, blank-padded records, to be written as input or
// compared byte for byte.
void QntTest::SetUp() {
  oldDirectory_ = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  setenv("DOS_CLOCK", "1990-03-15 10:30:00", 1);
  setenv("DOS_LPT1", (dir.path() / "printer.out").c_str(), 1);
  unsetenv("DOS_DRIVE_C");
  dos::resetDosState();
  hl::start(mono);
}

void QntTest::TearDown() {
  CloseAllFiles();
  std::filesystem::current_path(oldDirectory_);
  dos::resetDosState();
}

hl::RunResult QntTest::Qnt(std::string_view keys) {
  CloseAllFiles();
  hl::start(mono);
  return Run(keys, [this] { exitCode = RunQnt(); });
}

hl::RunResult QntTest::Run(std::string_view keys, const std::function<void()>& body) {
  hl::keys(keys, 0);
  return hl::run(body);
}

bool QntTest::OnScreen(std::string_view text) const {
  for (int row = 1; row <= 25; ++row)
    if (hl::rowText(row).find(text) != std::string::npos) return true;
  return false;
}

int QntTest::Beeps() const {
  int n = 0;
  for (const hl::Tone& t : hl::tones()) n += t.hz == 800;
  return n;
}

std::string ContactRecord(const std::map<int, std::string>& fields) {
  static const int widths[15] = {0, 50, 50, 50, 50, 50, 50, 50, 26, 26, 14, 10, 14, 10, 14};
  std::string record;
  for (int n = 1; n <= 14; ++n) {
    const auto it = fields.find(n);
    std::string field = it == fields.end() ? "" : it->second;
    // Resizing pads or cuts, so an overlong text cannot shift the fields after it. Widths 1 to 14
    // add up to 464; entry 0 only lets the field number serve as the index.
    field.resize(size_t(widths[n]), ' ');
    record += field;
  }
  return record;
}

std::string MessageRecord(const std::string& date, const std::string& time, const std::string& line1,
                          const std::string& talkedTo, const std::string& callBackDate,
                          const std::string& callBackTime, int next) {
  auto pad = [](std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return pad(date, 6) + pad(time, 4) + pad(line1, 50) + std::string(200, ' ') + pad(talkedTo, 50) +
         pad(callBackDate, 6) + pad(callBackTime, 4) + HeadRecord(next);
}

std::string HeadRecord(int first) {
  // Zero is written with three digits, other numbers left-aligned: 5 gives a 5 and two blanks. A
  // fourth digit would be cut off.
  if (first == 0) return "000";
  std::string s = std::to_string(first);
  s.resize(3, ' ');
  return s;
}

std::string RecordOf(const std::string& bytes, size_t size, int n) {
  const size_t at = size * size_t(n - 1);
  return at < bytes.size() ? bytes.substr(at, size) : std::string();
}
