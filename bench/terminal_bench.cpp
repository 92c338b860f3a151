// What presenting the display costs on a terminal: bytes written for typical
// changes, the time to turn a full change into output, and the round trip
// from a key typed into a pseudo-terminal to its echo seen by libvterm.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/terminal_screen.h"
#include "tests/support/pty_screen.h"

using console::Frame;
using console::terminal::ColourDepth;
using console::terminal::ScreenWriter;

namespace {

// The strings of xterm-256color, at the depth the benchmark's argument names.
console::terminal::TerminalCaps capsFor(ColourDepth depth) {
  console::terminal::TerminalCaps caps = console::terminal::loadTerminalCaps(-1, "xterm-256color");
  caps.depth = depth;
  return caps;
}

// A display with text in a few colours, the way a program's screen looks.
std::vector<uint8_t> typicalDisplay() {
  std::vector<uint8_t> cells(SCREENBYTES);
  for (int i = 0; i < SCREENCOLS * SCREENROWS; ++i) {
    cells[i * 2] = uint8_t('A' + i % 26);
    cells[i * 2 + 1] = uint8_t(i / SCREENCOLS < 1 ? 0x70 : i / SCREENCOLS < 24 ? 0x1E : 0x30);
  }
  return cells;
}

ColourDepth depthOf(int64_t arg) {
  return arg == 0 ? ColourDepth::Eight : arg == 1 ? ColourDepth::Sixteen : ColourDepth::Direct;
}

// Presents `base`, then alternates between `base` and `changed` and reports
// the bytes each presentation takes.
void presentChanges(benchmark::State& state, const std::vector<uint8_t>& base,
                    const std::vector<uint8_t>& changed) {
  ScreenWriter w(capsFor(depthOf(state.range(0))));
  std::string out;
  Frame a{base.data(), 0, 24, true, false, false};
  Frame b{changed.data(), 0, 24, true, false, false};
  w.render(a, out);
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    w.render(flip ? a : b, out);
    flip = !flip;
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(bytes);
}

void BM_PresentUnchanged(benchmark::State& state) {
  const auto d = typicalDisplay();
  presentChanges(state, d, d);
}

void BM_PresentOneCell(benchmark::State& state) {
  const auto d = typicalDisplay();
  auto c = d;
  c[(12 * SCREENCOLS + 40) * 2] = 0xDB;
  presentChanges(state, d, c);
}

void BM_PresentAttributeOnly(benchmark::State& state) {
  const auto d = typicalDisplay();
  auto c = d;
  c[(12 * SCREENCOLS + 40) * 2 + 1] = 0x4F;
  presentChanges(state, d, c);
}

// Every one of the 4000 bytes changes, and neighbouring cells differ in
// colour: the most a frame can cost.
void BM_PresentFullChange(benchmark::State& state) {
  std::vector<uint8_t> d(SCREENBYTES), c(SCREENBYTES);
  for (int i = 0; i < SCREENCOLS * SCREENROWS; ++i) {
    d[i * 2] = uint8_t(i);
    d[i * 2 + 1] = uint8_t(i * 7);
    c[i * 2] = uint8_t(i + 1);
    c[i * 2 + 1] = uint8_t(i * 7 + 1);
  }
  presentChanges(state, d, c);
}

// Keys typed into the demo in a pseudo-terminal, each waited for until the
// demo's count of keys read shows it on libvterm's screen: decoding, the
// frame, and the terminal emulator. `keys` gives the bytes of the n-th key;
// the counter is the bytes written per key.
void roundTrips(benchmark::State& state, std::string (*keys)(unsigned), const char* counter) {
  testsupport::PtyOptions o;
  o.env["COLORTERM"] = "truecolor";
  testsupport::PtyScreen s(CONSOLE_DEMO, o);
  if (!s.waitForText("Keys read: 0 ")) {
    state.SkipWithError("the demo did not start");
    return;
  }
  unsigned count = 0;
  const size_t startBytes = s.bytesWritten();
  for (auto _ : state) {
    s.send(keys(count));
    ++count;
    const std::string want = "Keys read: " + std::to_string(count) + " ";
    if (!s.waitUntil([&] { return s.rowText(19).find(want) != std::string::npos; })) {
      state.SkipWithError("no echo");
      return;
    }
  }
  state.counters[counter] = double(s.bytesWritten() - startBytes) / double(count ? count : 1);
}

// A plain key and its echo.
void BM_KeyRoundTrip(benchmark::State& state) {
  roundTrips(state, [](unsigned n) { return std::string(n % 2 ? "a" : "b"); }, "bytes_per_key");
}

// Alt-F makes the demo change all 4000 bytes of the display: the key in,
// the full frame out and through libvterm.
void BM_FullChangeRoundTrip(benchmark::State& state) {
  roundTrips(state, [](unsigned) { return std::string("\x1b" "f"); }, "bytes_per_frame");
}

}  // namespace

BENCHMARK(BM_PresentUnchanged)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PresentOneCell)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PresentAttributeOnly)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PresentFullChange)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_KeyRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullChangeRoundTrip)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
