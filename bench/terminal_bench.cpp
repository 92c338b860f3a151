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

// ==== An editor's frames ====

// An editor's screen over a text of varied lines: the bar, the status line
// with the cursor's line and column, 22 rows of text on blue, the key row.
struct EditorScreen {
  std::vector<std::string> lines;
  std::vector<uint8_t> cells = std::vector<uint8_t>(SCREENBYTES);
  int top = 0, cursorRow = 12, cursorCol = 0;

  EditorScreen() {
    static const char* kWords[] = {"copy", "del", "echo", "if", "exist", "goto", "set", "rem", "%1", "*.bak",
                                   "c:\\tools", "errorlevel", "not", "report.txt", ">", "nul", "pause"};
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    for (int i = 0; i < 4000; ++i) {
      std::string line = next(8) == 0 ? "" : next(6) == 0 ? ":label" + std::to_string(next(100)) : "";
      if (line.empty() && next(7) != 0) {
        for (uint32_t w = 0, n = 1 + next(9); w < n && line.size() < 66; ++w) {
          line += (w ? " " : "") + std::string(kWords[next(sizeof kWords / sizeof *kWords)]);
        }
      }
      lines.push_back(line);
    }
  }
  void put(int col, int row, const std::string& text, uint8_t attr, int width = SCREENCOLS) {
    for (int c = 0; c < width && col + c < SCREENCOLS; ++c) {
      uint8_t* cell = &cells[size_t((row * SCREENCOLS + col + c) * 2)];
      cell[0] = size_t(c) < text.size() ? uint8_t(text[size_t(c)]) : ' ';
      cell[1] = attr;
    }
  }
  Frame draw() {
    if (size_t(top) + 22 > lines.size()) top = 0;
    put(0, 0, "  File  Edit  Search  Run  Options  Help", 0x70);
    put(0, 1, " NONAME.BAT   Line " + std::to_string(top + cursorRow - 1) + "   Col " + std::to_string(cursorCol + 1),
        0x1E);
    for (int r = 2; r < 24; ++r) put(0, r, lines[size_t(top + r - 2)], 0x17);
    put(0, 24, "F1 Help  F2 Save  F10 Menu", 0x30);
    return Frame{cells.data(), cursorCol, cursorRow, true, false, false};
  }
};

const char* const kTerms[] = {"xterm-256color", "screen-256color", "linux"};

// The writer's time and bytes per frame of an editing action on the editor
// screen, at each of the three TERMs: each step changes the text and draws.
void presentEditing(benchmark::State& state, void (*step)(EditorScreen&, int)) {
  const char* term = kTerms[state.range(0)];
  state.SetLabel(term);
  console::terminal::TerminalCaps caps = console::terminal::loadTerminalCaps(-1, term);
  caps.depth = ColourDepth::Sixteen;
  ScreenWriter w(caps);
  EditorScreen e;
  std::string out;
  w.render(e.draw(), out);
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    step(e, n++);
    out.clear();
    w.render(e.draw(), out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(bytes) / double(n ? n : 1);
}

void BM_EditorPageDown(benchmark::State& state) {
  presentEditing(state, [](EditorScreen& e, int) { e.top += 21; });
}
void BM_EditorScrollOne(benchmark::State& state) {
  presentEditing(state, [](EditorScreen& e, int) { e.top += 1; });
}
void BM_EditorDeleteLine(benchmark::State& state) {
  presentEditing(state, [](EditorScreen& e, int) {
    // The line goes to the end of the text, so that the text stays as long.
    const auto at = e.lines.begin() + e.top + e.cursorRow - 2;
    std::string line = *at;
    e.lines.erase(at);
    e.lines.push_back(line);
  });
}
// A character typed at a line's end, then taken back.
void BM_EditorTypedAtEnd(benchmark::State& state) {
  presentEditing(state, [](EditorScreen& e, int n) {
    std::string& line = e.lines[size_t(e.top + e.cursorRow - 2)];
    if (n % 2 == 0) {
      line += 'x';
    } else if (!line.empty()) {
      line.pop_back();
    }
    e.cursorCol = int(line.size());
  });
}

}  // namespace

BENCHMARK(BM_EditorPageDown)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorScrollOne)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorDeleteLine)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorTypedAtEnd)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentUnchanged)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PresentOneCell)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PresentAttributeOnly)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_PresentFullChange)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_KeyRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullChangeRoundTrip)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
