// Find and replace: replacing every match of a one-character pattern without
// questions in texts of five sizes from 14,250 bytes to 16 MB, forwards and
// backwards (the time per text byte stays flat when the work is linear), and
// the bytes VORNAX sends to a pseudo-terminal per confirmed replacement.
//   ninja -C build find_bench vornax && build/bench/find_bench
#include <benchmark/benchmark.h>

#include <algorithm>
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

// The seconds of real time one ^Q A run takes on a text of `bytes` bytes,
// with `options`; every "." is taken out. `matches` gets their number.
double REPLACEALL(size_t bytes, const std::string& options, size_t& matches) {
  testsupport::TempDir dir;
  hl::start();
  setenv("DOS_DRIVE_D", dir.path().c_str(), 1);
  dos::resetDosState();
  CHDIR("D:\\");
  IORESULT();
  EDCB ed;
  bool init = false;
  INITBINARYEDITOR(0, ed, WORKSTORAGE + (16u << 20), 1, 2, 80, 24, true, EDOPTINSERT + EDOPTINDENT, ".BAT",
                   EXITCOMMANDS, nullptr, init);
  const std::string text = TEXTOF(bytes);
  matches = size_t(std::count(text.begin(), text.end(), '.'));
  dir.write("X.BAT", text);
  READFILEBINARYEDITOR(ed, "X.BAT");
  RESETBINARYEDITOR(ed);
  hl::keys("<Ctrl-Q>a.<Enter><Enter>" + options + "<Enter><F10>", 0);
  const auto start = std::chrono::steady_clock::now();
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (ed.EOTEXT != text.size() - matches) matches = 0;
  RELEASEBINARYEDITORHEAP(ed);
  unsetenv("DOS_DRIVE_D");
  return s;
}

// Time per byte of text: constant when the work is linear in the text.
void REPLACEBENCH(benchmark::State& state, const std::string& options) {
  size_t matches = 0;
  double seconds = 0;
  for (auto _ : state) {
    const double s = REPLACEALL(size_t(state.range(0)), options, matches);
    seconds += s;
    state.SetIterationTime(s);
  }
  if (matches == 0) return state.SkipWithError("the replacements were not all made");
  state.counters["matches"] = double(matches);
  state.counters["ns_per_text_byte"] = seconds * 1e9 / double(state.iterations()) / double(state.range(0));
}

void BM_ReplaceAllForward(benchmark::State& state) { REPLACEBENCH(state, "GN"); }
BENCHMARK(BM_ReplaceAllForward)
    ->Arg(14250)->Arg(57000)->Arg(1 << 20)->Arg(4 << 20)->Arg(16000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReplaceAllBackward(benchmark::State& state) { REPLACEBENCH(state, "BGN"); }
BENCHMARK(BM_ReplaceAllBackward)
    ->Arg(14250)->Arg(57000)->Arg(1 << 20)->Arg(4 << 20)->Arg(16000000)->UseManualTime()->Unit(benchmark::kMillisecond);

// ==== Bytes to the terminal ====

// VORNAX in a pty on a 400-line NONAME.BAT, asked to replace each "echo" by
// "ECHO"; every Y is done when the replaced line shows and the next question
// stands on the status line.
void BM_VornaxBytesPerConfirmedReplacement(benchmark::State& state) {
  testsupport::TempDir dir;
  dir.write("NONAME.BAT", TEXTOF(400 * 60));
  testsupport::PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", "color"}, {"COLORTERM", "truecolor"}, {"DOS_SOUND", "off"}};
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", o);
  if (!s.waitForText("V O R N A X")) return state.SkipWithError("no banner");
  s.send("x");
  if (!s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) return state.SkipWithError("no bar");
  s.send("\x1b");
  if (!s.waitUntil([&] { return s.text(7, 2, 5) == "Line "; })) return state.SkipWithError("no editor");
  s.send("\x11" "aecho\rECHO\rG\r");
  auto asking = [&] { return s.text(1, 2, 14) == "Replace (Y/N):"; };
  if (!s.waitUntil(asking)) return state.SkipWithError("no question");
  const size_t startBytes = s.bytesWritten();
  int done = 0;
  for (auto _ : state) {
    s.send("y");
    ++done;
    const std::string shown = "ECHO line " + std::to_string(done) + ".";
    if (!s.waitUntil([&] { return asking() && s.screenText().find(shown) != std::string::npos; }))
      return state.SkipWithError("the replacement did not show");
  }
  state.counters["bytes_per_replacement"] = double(s.bytesWritten() - startBytes) / double(done);
}
BENCHMARK(BM_VornaxBytesPerConfirmedReplacement)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
