// VORNAX in a pseudo-terminal read through libvterm: start-up to the first
// complete frame (wall time, peak memory of the program), and the bytes sent
// to the terminal for one Right on the menu bar and for opening and closing a
// pull-down, and the time from Esc at the bar to the editor drawn.
//   ninja -C build vornax_bench vornax && build/bench/vornax_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "console/terminal_screen.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

testsupport::PtyOptions OPTIONS(const testsupport::TempDir& dir) {
  testsupport::PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", "color"}, {"COLORTERM", "truecolor"}, {"DOS_SOUND", "off"}};
  return o;
}

bool BANNERSHOWN(const testsupport::PtyScreen& s) {
  return s.rowText(11).find("batch file development environment.") != std::string::npos &&
         s.text(50, 1, 7) == "Options";
}

// Starts VORNAX and waits past the banner for the File preview.
bool ATTHEBAR(testsupport::PtyScreen& s) {
  if (!s.waitUntil([&] { return BANNERSHOWN(s); })) return false;
  s.send("x");
  return s.waitUntil([&] { return s.text(3, 10, 4) == "Quit" && s.text(1, 25, 3) == "ESC"; });
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  testsupport::TempDir dir;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    testsupport::PtyScreen s(testsupport::buildDir() / "vornax", OPTIONS(dir));
    if (!s.waitUntil([&] { return BANNERSHOWN(s); })) {
      state.SkipWithError("no banner");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    s.send("x\x1bq");
    if (!s.waitForExit()) {
      state.SkipWithError("did not end");
      return;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peak_rss_kb"] = double(usage.ru_maxrss);
}

// Right along the bar, round and round: each key shows the next preview.
void BM_RightOnTheBar(benchmark::State& state) {
  testsupport::TempDir dir;
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", OPTIONS(dir));
  if (!ATTHEBAR(s)) {
    state.SkipWithError("no menu bar");
    return;
  }
  const int titleCols[5] = {5, 15, 28, 38, 49};
  const char* titles[5] = {" File ", " Screens ", " Edit ", " Menu ", " Options "};
  int place = 0;
  size_t keys = 0;
  const size_t startBytes = s.bytesWritten();
  for (auto _ : state) {
    s.send("\x1b[C");
    ++keys;
    place = (place + 1) % 5;
    const int col = titleCols[place];
    const std::string title = titles[place];
    const uint32_t barRgb = console::terminal::cgaRgb(4);
    if (!s.waitUntil([&] {
          return s.text(col, 1, int(title.size())) == title && s.cell(col + 1, 1).bg.rgb == barRgb;
        })) {
      state.SkipWithError("the title did not move");
      return;
    }
  }
  state.counters["bytes_per_right"] = double(s.bytesWritten() - startBytes) / double(keys);
}

// Down opens the File pull-down (its highlight moves one line); Left closes
// it and shows the Options preview; Right comes back to the File preview.
void BM_OpenAndClosePullDown(benchmark::State& state) {
  testsupport::TempDir dir;
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", OPTIONS(dir));
  if (!ATTHEBAR(s)) {
    state.SkipWithError("no menu bar");
    return;
  }
  const uint32_t highlight = console::terminal::cgaRgb(4);
  int line = 1;
  size_t rounds = 0, openBytes = 0, closeBytes = 0;
  for (auto _ : state) {
    line = line % 8 + 1;
    size_t before = s.bytesWritten();
    s.send("\x1b[B");
    if (!s.waitUntil([&] { return s.cell(3, line + 2).bg.rgb == highlight; })) {
      state.SkipWithError("the pull-down did not open");
      return;
    }
    openBytes += s.bytesWritten() - before;
    before = s.bytesWritten();
    s.send("\x1b[D");
    if (!s.waitUntil([&] { return s.text(49, 1, 9) == " Options " && s.text(43, 3, 6) == "Editor"; })) {
      state.SkipWithError("the pull-down did not close");
      return;
    }
    closeBytes += s.bytesWritten() - before;
    s.send("\x1b[C");
    if (!s.waitUntil([&] { return s.text(5, 1, 6) == " File " && s.text(3, 10, 4) == "Quit"; })) {
      state.SkipWithError("the File preview did not come back");
      return;
    }
    ++rounds;
  }
  state.counters["bytes_open"] = double(openBytes) / double(rounds ? rounds : 1);
  state.counters["bytes_close"] = double(closeBytes) / double(rounds ? rounds : 1);
}

// Esc at the bar opens the editor; F10 goes back to the bar. The time is from
// the Esc to the editor's legend on the screen. Argument 0: a local terminal
// (a lone Esc is taken at once); 1: over ssh (the escape delay, 25 ms by
// default); 2: over ssh with ESCDELAY=10.
void BM_EscAtTheBarToTheEditor(benchmark::State& state) {
  testsupport::TempDir dir;
  testsupport::PtyOptions o = OPTIONS(dir);
  if (state.range(0) >= 1) o.env["SSH_CONNECTION"] = "10.0.0.1 50000 10.0.0.2 22";
  if (state.range(0) == 2) o.env["ESCDELAY"] = "10";
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", o);
  if (!ATTHEBAR(s)) {
    state.SkipWithError("no menu bar");
    return;
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s.send("\x1b");
    if (!s.waitUntil([&] { return s.text(1, 25, 3) == "F10"; })) {
      state.SkipWithError("no editor");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    s.send("\x1b[21~");
    if (!s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) {
      state.SkipWithError("F10 did not go back to the bar");
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_EscAtTheBarToTheEditor)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RightOnTheBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndClosePullDown)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
