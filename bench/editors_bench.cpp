// Bytes to the terminal while editing, VORNAX beside joe, vim -u NONE and
// nano on the same 50 KB batch file of varied text, each in a pseudo-terminal
// of 80x25 read through libvterm (TERM=xterm-256color):
//   - a character typed at the end of a line, and in the middle of one with
//     27 cells to its right;
//   - PgDn: bytes per key and per new line of text;
//   - Enter in the middle of the file; a one-line scroll at the bottom;
//   - writes per PgDn (the programs run under strace);
//   - VORNAX with COLORTERM=truecolor, a typed character.
// A peer that is not installed is skipped (`make bench` installs them).
//   ninja -C build editors_bench vornax && build/bench/editors_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::PtyScreen;

// ==== The text ====

// A batch file of about 50 KB whose lines differ the way a real one's do:
// commands, remarks, labels and blank lines of every length.
std::vector<std::string> LINES() {
  static const std::vector<std::string> lines = [] {
    static const char* kWords[] = {"copy", "del", "echo", "if", "exist", "goto", "set", "rem", "for", "in",
                                   "do", "call", "%1", "%%f", "*.bak", "c:\\tools", "errorlevel", "not",
                                   "backup", "report.txt", "done", "path", "%path%", "type", "nul", ">", "|",
                                   "more", "sort", "find", "\"error\"", "temp", "dir", "/w", "cls", "pause"};
    std::vector<std::string> v;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    size_t bytes = 0;
    while (bytes < 50000) {
      std::string line;
      const uint32_t kind = next(10);
      if (kind == 0) {
        line = "";
      } else if (kind == 1) {
        line = ":label" + std::to_string(next(1000));
      } else {
        if (next(4) == 0) line = std::string(2 * next(3), ' ');
        const uint32_t words = 1 + next(9);
        for (uint32_t w = 0; w < words && line.size() < 66; ++w) {
          if (w) line += ' ';
          line += kWords[next(sizeof kWords / sizeof *kWords)];
        }
      }
      bytes += line.size() + 2;
      v.push_back(line);
    }
    return v;
  }();
  return lines;
}

std::string TEXT() {
  std::string t;
  for (const std::string& l : LINES()) t += l + "\r\n";
  return t;
}

// ==== The editors ====

struct Editor {
  const char* name;
  std::filesystem::path program;
  const char* file;
  std::vector<std::string> args;
  int topRow;  // the screen row of the first line of text
};

const Editor kEditors[] = {
    {"vornax", "", "NONAME.BAT", {}, 3},
    {"joe", "/usr/bin/joe", "X.BAT", {"-nobackups", "X.BAT"}, 2},
    {"vim", "/usr/bin/vim", "X.BAT", {"-u", "NONE", "-n", "X.BAT"}, 1},
    {"nano", "/usr/bin/nano", "X.BAT", {"X.BAT"}, 2},
};

constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kDown = "\x1bOB";
constexpr const char* kHome = "\x1bOH";
constexpr const char* kRight = "\x1bOC";

// Waits until the program has answered a key: output came and then stopped
// for a moment.
void SETTLE(PtyScreen& s, size_t before) {
  s.waitUntil([&] { return s.bytesWritten() > before; }, std::chrono::milliseconds(2000));
  for (;;) {
    const size_t n = s.bytesWritten();
    if (!s.waitUntil([&] { return s.bytesWritten() > n; }, std::chrono::milliseconds(40))) break;
  }
}

void KEY(PtyScreen& s, const std::string& keys) {
  const size_t before = s.bytesWritten();
  s.send(keys);
  SETTLE(s, before);
}

struct Session {
  testsupport::TempDir dir;
  std::unique_ptr<PtyScreen> screen;
  std::string log;  // strace's log when traced
  const Editor& editor;

  Session(const Editor& e, bool truecolour, bool traced) : editor(e) {
    dir.write(e.file, TEXT());
    testsupport::PtyOptions o;
    o.cwd = dir.path();
    o.env = {{"DOS_DISPLAY", "color"}, {"COLORTERM", truecolour ? "truecolor" : ""}, {"DOS_SOUND", "off"}};
    std::filesystem::path program = e.program.empty() ? testsupport::buildDir() / "vornax" : e.program;
    o.args = e.args;
    if (traced) {
      log = (dir.path() / "strace.log").string();
      o.args.insert(o.args.begin(), {"-qq", "-e", "trace=write", "-o", log, program.string()});
      program = "/usr/bin/strace";
    }
    screen = std::make_unique<PtyScreen>(program, o);
  }

  bool start() {
    PtyScreen& s = *screen;
    if (editor.program.empty()) {
      if (!s.waitForText("V O R N A X")) return false;
      s.send("x");
      if (!s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) return false;
      s.send("\x1b");
      if (!s.waitUntil([&] { return s.text(1, 25, 3) == "F10" && s.text(7, 2, 5) == "Line "; })) return false;
    } else if (!s.waitForText("X.BAT")) {
      return false;
    }
    SETTLE(s, 0);
    return true;
  }

  // The text of the cursor's row without trailing blanks.
  std::string cursorLine() {
    std::string r = screen->rowText(screen->cursorRow());
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }

  // Into the middle of the file and the middle of the screen, on a line
  // whose length is within [shortest, longest].
  bool toLine(size_t shortest, size_t longest) {
    for (int i = 0; i < 3; ++i) KEY(*screen, kPgDn);
    for (int i = 0; i < 8; ++i) KEY(*screen, kDown);
    for (int i = 0; i < 40; ++i) {
      const size_t n = cursorLine().size();
      if (n >= shortest && n <= longest) return true;
      KEY(*screen, kDown);
    }
    return false;
  }

  size_t writes() {
    std::ifstream in(log);
    static const std::regex kWrite(R"(^(\d+ +)?write\(1,)");
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += std::regex_search(line, kWrite);
    return n;
  }
};

// Runs `keys` once per iteration and reports the bytes each took.
void MEASURE(benchmark::State& state, Session& ses, const std::function<std::string(int)>& keys,
             const char* counter = "bytes_per_key") {
  PtyScreen& s = *ses.screen;
  const size_t start = s.bytesWritten();
  int n = 0;
  for (auto _ : state) KEY(s, keys(n++));
  state.counters[counter] = double(s.bytesWritten() - start) / double(n ? n : 1);
}

const Editor* EDITOR(benchmark::State& state) {
  const Editor& e = kEditors[state.range(0)];
  state.SetLabel(e.name);
  if (!e.program.empty() && !std::filesystem::exists(e.program)) {
    state.SkipWithError((std::string(e.name) + " is not installed").c_str());
    return nullptr;
  }
  return &e;
}

#define STARTED(ses)                                                      \
  if (!(ses).start()) return state.SkipWithError("the editor did not start")

void BM_TypedAtLineEnd(benchmark::State& state) {
  const Editor* e = EDITOR(state);
  if (!e) return;
  Session ses(*e, false, false);
  STARTED(ses);
  if (!ses.toLine(5, 35)) return state.SkipWithError("no short line");
  // vim: A appends at the end; the others: End.
  KEY(*ses.screen, std::string(e->name) == "vim" ? "A" : "\x1bOF");
  MEASURE(state, ses, [](int n) { return std::string(1, char('a' + n % 26)); });
}
BENCHMARK(BM_TypedAtLineEnd)->DenseRange(0, 3)->Iterations(30);

void BM_TypedAtLineEndTruecolour(benchmark::State& state) {
  const Editor* e = EDITOR(state);
  if (!e) return;
  Session ses(*e, true, false);
  STARTED(ses);
  if (!ses.toLine(5, 35)) return state.SkipWithError("no short line");
  KEY(*ses.screen, "\x1bOF");
  MEASURE(state, ses, [](int n) { return std::string(1, char('a' + n % 26)); });
}
BENCHMARK(BM_TypedAtLineEndTruecolour)->Arg(0)->Iterations(30);

void BM_TypedMidLine(benchmark::State& state) {
  const Editor* e = EDITOR(state);
  if (!e) return;
  Session ses(*e, false, false);
  STARTED(ses);
  if (!ses.toLine(37, 50)) return state.SkipWithError("no long line");
  const size_t right = ses.cursorLine().size() - 27;
  PtyScreen& s = *ses.screen;
  if (std::string(e->name) == "vim") {
    KEY(s, "0" + std::to_string(right) + "li");
  } else {
    KEY(s, kHome);
    std::string moves;
    for (size_t i = 0; i < right; ++i) moves += kRight;
    KEY(s, moves);
  }
  MEASURE(state, ses, [](int n) { return std::string(1, char('a' + n % 26)); });
}
BENCHMARK(BM_TypedMidLine)->DenseRange(0, 3)->Iterations(20);

// Bytes per PgDn, and per new line of text: the page's step is read from the
// text of the top row, found among the file's lines.
void BM_PageDown(benchmark::State& state) {
  const Editor* e = EDITOR(state);
  if (!e) return;
  Session ses(*e, false, false);
  STARTED(ses);
  PtyScreen& s = *ses.screen;
  const int top = e->topRow;
  auto topLine = [&] {
    std::string r = s.rowText(top);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    // vim -u NONE reads the CR LF lines as Unix lines and shows each CR.
    if (r.size() >= 2 && r.compare(r.size() - 2, 2, "^M") == 0) r.resize(r.size() - 2);
    return r;
  };
  const std::string before = topLine();
  MEASURE(state, ses, [](int) { return std::string(kPgDn); });
  // The step: how far the top row moved, from a unique stretch of lines.
  const std::vector<std::string>& lines = LINES();
  auto indexOf = [&](const std::string& text, size_t from) {
    for (size_t i = from; i < lines.size(); ++i) {
      std::string l = lines[i];
      if (l.size() > 80) l.resize(80);
      if (l == text) return i;
    }
    return lines.size();
  };
  const size_t first = indexOf(before, 0);
  const size_t last = indexOf(topLine(), first + 1);
  if (last < lines.size() && state.iterations() > 0) {
    const double step = double(last - first) / double(state.iterations());
    state.counters["lines_per_key"] = step;
    state.counters["bytes_per_line"] = state.counters["bytes_per_key"] / step;
  }
}
BENCHMARK(BM_PageDown)->DenseRange(0, 3)->Iterations(20);

void BM_WritesPerPageDown(benchmark::State& state) {
  const Editor* e = EDITOR(state);
  if (!e) return;
  if (!std::filesystem::exists("/usr/bin/strace")) return state.SkipWithError("strace is not installed");
  Session ses(*e, false, true);
  STARTED(ses);
  const size_t before = ses.writes();
  MEASURE(state, ses, [](int) { return std::string(kPgDn); });
  state.counters["writes_per_key"] = double(ses.writes() - before) / double(state.iterations());
}
BENCHMARK(BM_WritesPerPageDown)->DenseRange(0, 3)->Iterations(10);

void BM_EnterMidFile(benchmark::State& state) {
  const Editor* e = EDITOR(state);
  if (!e) return;
  Session ses(*e, false, false);
  STARTED(ses);
  if (!ses.toLine(5, 60)) return state.SkipWithError("no line");
  KEY(*ses.screen, std::string(e->name) == "vim" ? "A" : "\x1bOF");
  MEASURE(state, ses, [](int) { return std::string("\r"); });
}
BENCHMARK(BM_EnterMidFile)->DenseRange(0, 3)->Iterations(10);

// Down at the bottom row: each key scrolls the text by one line.
void BM_ScrollOneLineAtTheBottom(benchmark::State& state) {
  const Editor* e = EDITOR(state);
  if (!e) return;
  Session ses(*e, false, false);
  STARTED(ses);
  for (int i = 0; i < 3; ++i) KEY(*ses.screen, kPgDn);
  for (int i = 0; i < 26; ++i) KEY(*ses.screen, kDown);
  MEASURE(state, ses, [](int) { return std::string(kDown); });
}
BENCHMARK(BM_ScrollOneLineAtTheBottom)->DenseRange(0, 3)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
