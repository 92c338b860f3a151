// The editor engine: typing into a large text and paging through it (time per
// key, for texts from 5 KB to 16 MB, so that growth with the text shows),
// loading and saving a text of the DOS buffer's full size, and the bytes sent
// to a pseudo-terminal per typed character (in texts of 5 KB and 16 MB) and
// per PgDn, beside joe run the same way when it is installed.
//   ninja -C build editor_bench vornax && build/bench/editor_bench
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/batchtext.h"
#include "console/headless.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "editor/bined.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

namespace hl = console::headless;

// The editor's text limit in VORNAX (16 MB), and the text sizes measured.
constexpr uint32_t BIGTEXT = 16u << 20;
constexpr int64_t SMALL = 5 << 10, MEDIUM = 1 << 20, LARGE = BIGTEXT - (64 << 10);

// A headless editor on a text in a temporary drive D:.
struct Editor {
  testsupport::TempDir dir;
  EDCB ed;
  bool init = false;
  explicit Editor(const std::string& text) {
    hl::start();
    setenv("DOS_DRIVE_D", dir.path().c_str(), 1);
    dos::resetDosState();
    CHDIR("D:\\");
    IORESULT();
    INITBINARYEDITOR(0, ed, WORKSTORAGE + BIGTEXT, 1, 2, 80, 24, true, EDOPTINSERT + EDOPTINDENT, ".BAT",
                     EXITCOMMANDS, nullptr, init);
    dir.write("X.BAT", text);
    READFILEBINARYEDITOR(ed, "X.BAT");
    RESETBINARYEDITOR(ed);
  }
  ~Editor() { RELEASEBINARYEDITORHEAP(ed); }
  // Seconds of real time the editor takes for the keys.
  double run(const std::string& keys) {
    hl::keys(keys + "<F10>");
    const auto start = std::chrono::steady_clock::now();
    hl::run([&] { USEBINARYEDITOR(ed, ""); });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// 10,000 characters typed in the middle of the text, with `lineChange`
// every 50 (each a stored line).
void typeTenThousand(benchmark::State& state, const std::string& lineChange) {
  std::string keys;
  for (int i = 1; i <= 10000; ++i) keys += (i % 50 == 0) ? lineChange : std::string(1, char('a' + i % 26));
  for (auto _ : state) {
    Editor e(TEXTOF(size_t(state.range(0))));
    e.ed.CURSORPOS = e.ed.EOTEXT / 2;
    state.SetIterationTime(e.run(keys));
  }
  state.counters["us_per_key"] =
      benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}

// A line break every 50 characters.
void BM_TypeTenThousandCharacters(benchmark::State& state) { typeTenThousand(state, "<Enter>"); }
BENCHMARK(BM_TypeTenThousandCharacters)
    ->Arg(SMALL)->Arg(MEDIUM)->Arg(LARGE)->UseManualTime()->Unit(benchmark::kMillisecond);

// One line after another without a line break (the cursor line is edited in
// its own buffer; a line is stored when the cursor leaves it).
void BM_TypeOnLines(benchmark::State& state) { typeTenThousand(state, "<Down><Home>"); }
BENCHMARK(BM_TypeOnLines)->Arg(SMALL)->Arg(MEDIUM)->Arg(LARGE)->UseManualTime()->Unit(benchmark::kMillisecond);

// Seven pages down from the top (each one a real move in both texts) and
// back to the top, over and over, in the middle of the text.
void BM_PageDown(benchmark::State& state) {
  std::string keys;
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 7; ++j) keys += "<PgDn>";
    for (int j = 0; j < 7; ++j) keys += "<PgUp>";
  }
  for (auto _ : state) {
    Editor e(TEXTOF(size_t(state.range(0))));
    e.ed.CURSORPOS = e.ed.EOTEXT / 3;
    state.SetIterationTime(e.run(keys));
  }
  state.counters["us_per_key"] =
      benchmark::Counter(100 * 14, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PageDown)->Arg(SMALL)->Arg(MEDIUM)->Arg(LARGE)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadFullBuffer(benchmark::State& state) {
  Editor e("");
  e.dir.write("FULL.BAT", TEXTOF(57758) + std::string(57758 - TEXTOF(57758).size(), 'z'));
  for (auto _ : state) benchmark::DoNotOptimize(READFILEBINARYEDITOR(e.ed, "FULL.BAT"));
  state.counters["bytes"] = double(e.ed.EOTEXT);
}
BENCHMARK(BM_LoadFullBuffer)->Unit(benchmark::kMicrosecond);

void BM_SaveFullBuffer(benchmark::State& state) {
  Editor e("");
  e.dir.write("FULL.BAT", TEXTOF(57758) + std::string(57758 - TEXTOF(57758).size(), 'z'));
  READFILEBINARYEDITOR(e.ed, "FULL.BAT");
  for (auto _ : state) benchmark::DoNotOptimize(SAVEFILEBINARYEDITOR(e.ed, true));
}
BENCHMARK(BM_SaveFullBuffer)->Unit(benchmark::kMicrosecond);

// ==== Bytes to the terminal ====

testsupport::PtyOptions OPTIONS(const testsupport::TempDir& dir) {
  testsupport::PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", "color"}, {"COLORTERM", "truecolor"}, {"DOS_SOUND", "off"}};
  return o;
}

// VORNAX past its banner with the editor open on NONAME.BAT.
bool INEDITOR(testsupport::PtyScreen& s) {
  if (!s.waitForText("V O R N A X")) return false;
  s.send("x");
  if (!s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) return false;
  s.send("\x1b");
  return s.waitUntil([&] { return s.text(1, 25, 3) == "F10" && s.text(7, 2, 5) == "Line "; });
}

// Each key types one character; counts the bytes until it shows.
void TYPEANDCOUNT(benchmark::State& state, testsupport::PtyScreen& s, int row) {
  size_t keys = 0;
  const size_t startBytes = s.bytesWritten();
  std::string typed;
  for (auto _ : state) {
    const char c = char('a' + keys % 26);
    s.send(std::string(1, c));
    typed += c;
    ++keys;
    const std::string want = typed;
    const int shown = row;
    if (typed.size() == 60) {
      s.send("\r");
      typed.clear();
      ++row;
    }
    if (!s.waitUntil([&] { return s.rowText(shown).substr(0, want.size()) == want; })) {
      state.SkipWithError("the key did not show");
      return;
    }
  }
  state.counters["bytes_per_key"] = double(s.bytesWritten() - startBytes) / double(keys);
}

// In an empty NONAME.BAT (0), and at the top of texts of 5 KB and 16 MB.
void BM_VornaxBytesPerTypedCharacter(benchmark::State& state) {
  testsupport::TempDir dir;
  if (state.range(0) > 0) dir.write("NONAME.BAT", TEXTOF(size_t(state.range(0))));
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", OPTIONS(dir));
  if (!INEDITOR(s)) return state.SkipWithError("no editor");
  TYPEANDCOUNT(state, s, 3);
}
BENCHMARK(BM_VornaxBytesPerTypedCharacter)->Arg(0)->Arg(SMALL)->Arg(LARGE)->Iterations(500);

// A paste of 1 MB (18-byte indented lines) into an empty text, in bracketed
// paste mode: from the paste's first byte sent until the status line shows
// the cursor behind its last line.
void BM_VornaxOneMegabytePaste(benchmark::State& state) {
  std::string pasted;
  int lines = 0;
  while (pasted.size() < (1u << 20)) {
    pasted += "    ECHO " + std::to_string(100000 + lines) + "\n";
    ++lines;
  }
  for (auto _ : state) {
    testsupport::TempDir dir;
    testsupport::PtyScreen s(testsupport::buildDir() / "vornax", OPTIONS(dir));
    if (!INEDITOR(s)) return state.SkipWithError("no editor");
    const std::string done = "Line " + std::to_string(lines + 1);
    const auto start = std::chrono::steady_clock::now();
    s.send("\x1b[200~" + pasted + "\x1b[201~");
    const auto shown = [&] {
      const std::string row = s.rowText(2);
      const size_t at = row.find(done);
      return at != std::string::npos && !std::isdigit(static_cast<unsigned char>(row[at + done.size()]));
    };
    if (!s.waitUntil(shown, testsupport::Deadline{60000}))
      return state.SkipWithError("the paste did not arrive");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_VornaxOneMegabytePaste)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// PgDn through a text of 900 lines; each key is done when the new page shows
// from its top row to its bottom row (`rows` text rows).
void PAGEANDCOUNT(benchmark::State& state, testsupport::PtyScreen& s, int topRow, int rows, int step,
                  const std::string& up) {
  size_t keys = 0;
  int top = 1;
  const size_t startBytes = s.bytesWritten();
  for (auto _ : state) {
    if (top + step > 850) {
      s.send(up);
      top = 1;
    } else {
      s.send("\x1b[6~");
      top += step;
      ++keys;
    }
    const std::string first = "echo line " + std::to_string(top) + ".";
    const std::string last = "echo line " + std::to_string(top + rows - 1) + ".";
    if (!s.waitUntil([&] {
          return s.rowText(topRow).substr(0, first.size()) == first &&
                 s.rowText(topRow + rows - 1).substr(0, last.size()) == last;
        })) {
      state.SkipWithError("the page did not show");
      return;
    }
  }
  state.counters["bytes_per_key"] = double(s.bytesWritten() - startBytes) / double(keys);
}

void BM_VornaxBytesPerPgDn(benchmark::State& state) {
  testsupport::TempDir dir;
  dir.write("NONAME.BAT", TEXTOF(900 * 60));
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", OPTIONS(dir));
  if (!INEDITOR(s)) return state.SkipWithError("no editor");
  PAGEANDCOUNT(state, s, 3, 22, 21, "\x1b[5;5~");
}
BENCHMARK(BM_VornaxBytesPerPgDn)->Iterations(200);

const char* JOE = "/usr/bin/joe";

bool JOEREADY(testsupport::PtyScreen& s) {
  return s.waitUntil([&] { return s.rowText(1).find("X.BAT") != std::string::npos; });
}

void BM_JoeBytesPerTypedCharacter(benchmark::State& state) {
  if (!std::filesystem::exists(JOE)) return state.SkipWithError("joe is not installed");
  testsupport::TempDir dir;
  testsupport::PtyOptions o = OPTIONS(dir);
  o.args = {"-nobackups", "X.BAT"};
  testsupport::PtyScreen s(JOE, o);
  if (!JOEREADY(s)) return state.SkipWithError("joe did not start");
  TYPEANDCOUNT(state, s, 2);
}
BENCHMARK(BM_JoeBytesPerTypedCharacter)->Iterations(500);

void BM_JoeBytesPerPgDn(benchmark::State& state) {
  if (!std::filesystem::exists(JOE)) return state.SkipWithError("joe is not installed");
  testsupport::TempDir dir;
  dir.write("X.BAT", TEXTOF(900 * 60));
  testsupport::PtyOptions o = OPTIONS(dir);
  o.args = {"-nobackups", "X.BAT"};
  testsupport::PtyScreen s(JOE, o);
  if (!JOEREADY(s)) return state.SkipWithError("joe did not start");
  // joe's page step is its own: taken from the first PgDn.
  s.send("\x1b[6~");
  int step = 0;
  if (!s.waitUntil([&] {
        const std::string r = s.rowText(2);
        if (r.rfind("echo line ", 0) != 0) return false;
        step = std::atoi(r.c_str() + 10) - 1;
        return step > 0;
      }))
    return state.SkipWithError("joe did not page");
  s.send("\x0bu");  // ^K U: back to the top
  s.waitUntil([&] { return s.rowText(2).rfind("echo line 1.", 0) == 0; });
  PAGEANDCOUNT(state, s, 2, 24, step, "\x0bu");
}
BENCHMARK(BM_JoeBytesPerPgDn)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
