// Bytes and time per editing action, VORNAX beside vim -u NONE, nano and
// joe on the same 50 KB batch file of varied text, each in a pseudo-terminal
// of 80x25 read through libvterm, at TERM=xterm-256color, screen-256color
// (tmux and screen: no bce, no ech) and linux. The actions:
//   - a character typed at the end of a line, and in the middle of one with
//     27 cells to its right (each taken back by an unmeasured Backspace, so
//     that every repeat meets the same line);
//   - Enter splitting a line there (joined again by an unmeasured Backspace);
//   - PgDn: bytes per key and per new line of text;
//   - deleting the line the cursor is on, in the middle of the screen;
//   - Down at the bottom row: the text scrolls by one line.
// The four editors run side by side, each repeat giving the key to each in
// turn, the order rotating from repeat to repeat, so that the machine's
// drift falls on all alike. A key's time runs from sending it to the last
// byte of the answer, once the output has stopped for a moment (the screen
// settled); the figure is the median of the repeats. A table of the action,
// VORNAX's figures and the best peer's ends the run.
// Also: writes per PgDn (the programs under strace) and a typed character
// with COLORTERM=truecolor, VORNAX alone. A peer that is not installed is
// skipped (`make bench` installs them). EDITORS_BENCH_SHOW=1 prints the bytes
// of each editor's last measured key.
//   ninja -C build editors_bench vornax && build/bench/editors_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/terminfo_keys.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::PtyScreen;

constexpr int kRepeats = 60;
// Output stopped this long: the program has answered the key.
constexpr std::chrono::milliseconds kSettled{25};
constexpr std::chrono::milliseconds kFirstByte{2000};

const char* const kTerms[] = {"xterm-256color", "screen-256color", "linux"};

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

enum EDITORID { VORNAX, JOE, VIM, NANO, EDITORCOUNT };

struct Editor {
  const char* name;
  std::filesystem::path program;
  const char* file;
  std::vector<std::string> args;
  int topRow;                // the screen row of the first line of text
  const char* deleteLine;    // the keys that delete the cursor's line
};

// vim -u NONE may not join lines with Backspace; the option lets the
// unmeasured Backspace after an Enter take it back, as in the others.
const Editor kEditors[EDITORCOUNT] = {
    {"vornax", "", "NONAME.BAT", {}, 3, "\x19"},
    {"joe", "/usr/bin/joe", "X.BAT", {"-nobackups", "X.BAT"}, 2, "\x19"},
    {"vim", "/usr/bin/vim", "X.BAT", {"-u", "NONE", "-n", "--cmd", "set backspace=2", "X.BAT"}, 1, "dd"},
    {"nano", "/usr/bin/nano", "X.BAT", {"X.BAT"}, 2, "\x0b"},
};

constexpr const char* kBackspace = "\x7f";

// The keys as a terminal of the type sends them.
struct Keys {
  std::string pgDn, down, home, end, right;
  explicit Keys(const std::string& term)
      : pgDn(TERMINFOKEY(term, "knp")),
        down(TERMINFOKEY(term, "kcud1")),
        home(TERMINFOKEY(term, "khome")),
        end(TERMINFOKEY(term, "kend")),
        right(TERMINFOKEY(term, "kcuf1")) {}
};

// Waits until the program has answered a key: output came and then stopped
// for a moment.
void SETTLE(PtyScreen& s, size_t before) {
  s.waitUntil([&] { return s.bytesWritten() > before; }, kFirstByte);
  for (;;) {
    const size_t n = s.bytesWritten();
    if (!s.waitUntil([&] { return s.bytesWritten() > n; }, kSettled)) break;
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
  const Keys keys;
  // What the measured keys took.
  size_t bytes = 0;
  int count = 0;
  std::vector<double> ms;
  std::string last;  // the bytes of the last measured key

  Session(const Editor& e, const std::string& term, bool truecolour, bool traced) : editor(e), keys(term) {
    dir.write(e.file, TEXT());
    testsupport::PtyOptions o;
    o.cwd = dir.path();
    o.env = {{"TERM", term}, {"DOS_DISPLAY", "color"}, {"COLORTERM", truecolour ? "truecolor" : ""},
             {"DOS_SOUND", "off"}};
    std::filesystem::path program = e.program.empty() ? testsupport::buildDir() / "vornax" : e.program;
    o.args = e.args;
    if (traced) {
      log = (dir.path() / "strace.log").string();
      o.args.insert(o.args.begin(), {"-qq", "-e", "trace=write", "-o", log, program.string()});
      program = "/usr/bin/strace";
    }
    screen = std::make_unique<PtyScreen>(program, o);
  }

  bool isVim() const { return &editor == &kEditors[VIM]; }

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

  void key(const std::string& k) { KEY(*screen, k); }

  // A key whose bytes and time count.
  void measured(const std::string& k) {
    PtyScreen& s = *screen;
    const size_t before = s.bytesWritten();
    const auto sent = std::chrono::steady_clock::now();
    s.send(k);
    SETTLE(s, before);
    bytes += s.bytesWritten() - before;
    last = s.output().substr(before);
    ++count;
    if (s.bytesWritten() > before) {
      ms.push_back(std::chrono::duration<double, std::milli>(s.lastOutputTime() - sent).count());
    }
  }

  double bytesPerKey() const { return count ? double(bytes) / count : 0; }
  double medianMs() {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  }

  // The text of the cursor's row without trailing blanks.
  std::string cursorLine() {
    std::string r = screen->rowText(screen->cursorRow());
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }

  // The text of the first row of text, as the file holds it.
  std::string topLine() {
    std::string r = screen->rowText(editor.topRow);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    // vim -u NONE reads the CR LF lines as Unix lines and shows each CR.
    if (r.size() >= 2 && r.compare(r.size() - 2, 2, "^M") == 0) r.resize(r.size() - 2);
    return r;
  }

  // Into the middle of the file and the middle of the screen, on a line
  // whose length is within [shortest, longest].
  bool toLine(size_t shortest, size_t longest) {
    for (int i = 0; i < 3; ++i) key(keys.pgDn);
    for (int i = 0; i < 8; ++i) key(keys.down);
    for (int i = 0; i < 40; ++i) {
      const size_t n = cursorLine().size();
      if (n >= shortest && n <= longest) return true;
      key(keys.down);
    }
    return false;
  }

  // To the end of the line, typing (vim: A appends there).
  void toLineEnd() { key(isVim() ? "A" : keys.end); }

  // To the column with `right` cells of text to its right, typing.
  void toColumnFromEnd(size_t right) {
    const size_t col = cursorLine().size() - right;
    if (isVim()) {
      key("0" + std::to_string(col) + "li");
      return;
    }
    key(keys.home);
    std::string moves;
    for (size_t i = 0; i < col; ++i) moves += keys.right;
    key(moves);
  }

  size_t writes() {
    std::ifstream in(log);
    static const std::regex kWrite(R"(^(\d+ +)?write\(1,)");
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += std::regex_search(line, kWrite);
    return n;
  }
};

// ==== The actions ====

enum ACTION { TYPEDATEND, TYPEDMIDLINE, ENTERSPLIT, PAGEDOWN, DELETELINE, SCROLLONE, ACTIONCOUNT };

struct Action {
  const char* name;
  // Brings the session to where the action is measured; false when the text
  // has no place for it.
  std::function<bool(Session&)> prepare;
  // The measured keys, then the unmeasured ones that take them back.
  std::function<std::string(Session&, int)> keys;
  std::function<std::string(Session&)> undo;
};

std::string letter(int n) { return std::string(1, char('a' + n % 26)); }

const Action kActions[ACTIONCOUNT] = {
    {"typed character at a line end",
     [](Session& s) {
       if (!s.toLine(5, 35)) return false;
       s.toLineEnd();
       return true;
     },
     [](Session&, int n) { return letter(n); }, [](Session&) { return std::string(kBackspace); }},
    {"typed character mid-line (27 cells to its right)",
     [](Session& s) {
       if (!s.toLine(37, 50)) return false;
       s.toColumnFromEnd(27);
       return true;
     },
     [](Session&, int n) { return letter(n); }, [](Session&) { return std::string(kBackspace); }},
    {"Enter splitting a line",
     [](Session& s) {
       if (!s.toLine(37, 50)) return false;
       s.toColumnFromEnd(27);
       return true;
     },
     [](Session&, int) { return std::string("\r"); }, [](Session&) { return std::string(kBackspace); }},
    {"PgDn", [](Session&) { return true; }, [](Session& s, int) { return s.keys.pgDn; },
     [](Session&) { return std::string(); }},
    {"delete line",
     [](Session& s) {
       for (int i = 0; i < 3; ++i) s.key(s.keys.pgDn);
       for (int i = 0; i < 10; ++i) s.key(s.keys.down);
       return true;
     },
     [](Session& s, int) { return std::string(s.editor.deleteLine); }, [](Session&) { return std::string(); }},
    {"one-line scroll (Down at the bottom row)",
     [](Session& s) {
       for (int i = 0; i < 3; ++i) s.key(s.keys.pgDn);
       for (int i = 0; i < 26; ++i) s.key(s.keys.down);
       return true;
     },
     [](Session& s, int) { return s.keys.down; }, [](Session&) { return std::string(); }},
};

// Bytes as text: ESC as \e, other control codes as ^X.
std::string VISIBLE(const std::string& bytes) {
  std::string v;
  for (const unsigned char c : bytes) {
    if (c == 0x1B) {
      v += "\\e";
    } else if (c < 0x20 || c == 0x7F) {
      v += '^';
      v += char(c ^ 0x40);
    } else {
      v += char(c);
    }
  }
  return v;
}

// ==== The table at the end ====

struct Result {
  std::string action, term;
  double bytes[EDITORCOUNT], ms[EDITORCOUNT], linesPerKey[EDITORCOUNT];
  bool ran[EDITORCOUNT];
};
std::vector<Result>& RESULTS() {
  static std::vector<Result> results;
  return results;
}

bool installed(const Editor& e) { return e.program.empty() || std::filesystem::exists(e.program); }

// The step of PgDn: how far the top row moved over `keys` presses, from a
// unique stretch of lines; 0 when it cannot be told.
double pageStep(const std::string& before, const std::string& after, int keys) {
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
  const size_t last = indexOf(after, first + 1);
  return last < lines.size() && keys > 0 ? double(last - first) / keys : 0;
}

// One action at one TERM, the editors side by side.
void BM_Action(benchmark::State& state) {
  const Action& action = kActions[state.range(0)];
  const std::string term = kTerms[state.range(1)];
  state.SetLabel(std::string(action.name) + ", " + term);
  std::vector<std::unique_ptr<Session>> sessions(EDITORCOUNT);
  std::string before[EDITORCOUNT];
  for (int e = 0; e < EDITORCOUNT; ++e) {
    if (!installed(kEditors[e])) continue;
    sessions[e] = std::make_unique<Session>(kEditors[e], term, false, false);
    if (!sessions[e]->start()) return state.SkipWithError((std::string(kEditors[e].name) + " did not start").c_str());
    if (!action.prepare(*sessions[e])) return state.SkipWithError("the text has no line for the action");
    before[e] = sessions[e]->topLine();
  }
  int n = 0;
  for (auto _ : state) {
    for (int k = 0; k < EDITORCOUNT; ++k) {
      Session* s = sessions[(n + k) % EDITORCOUNT].get();
      if (!s) continue;
      s->measured(action.keys(*s, n));
      const std::string undo = action.undo(*s);
      if (!undo.empty()) s->key(undo);
    }
    ++n;
  }
  Result r{action.name, term, {}, {}, {}, {}};
  for (int e = 0; e < EDITORCOUNT; ++e) {
    Session* s = sessions[e].get();
    r.ran[e] = s != nullptr;
    if (!s) continue;
    r.bytes[e] = s->bytesPerKey();
    r.ms[e] = s->medianMs();
    state.counters[std::string(kEditors[e].name) + "_B"] = r.bytes[e];
    state.counters[std::string(kEditors[e].name) + "_ms"] = r.ms[e];
    if (state.range(0) == PAGEDOWN) {
      r.linesPerKey[e] = pageStep(before[e], s->topLine(), s->count);
      state.counters[std::string(kEditors[e].name) + "_lines"] = r.linesPerKey[e];
    }
  }
  RESULTS().push_back(r);
  if (std::getenv("EDITORS_BENCH_SHOW")) {
    for (int e = 0; e < EDITORCOUNT; ++e) {
      if (sessions[e]) std::printf("%s, %s: %s\n", action.name, kEditors[e].name, VISIBLE(sessions[e]->last).c_str());
    }
  }
}
BENCHMARK(BM_Action)
    ->ArgsProduct({benchmark::CreateDenseRange(0, ACTIONCOUNT - 1, 1), {0, 1, 2}})
    ->Iterations(kRepeats)
    ->Unit(benchmark::kMillisecond);

void BM_TypedAtLineEndTruecolour(benchmark::State& state) {
  Session ses(kEditors[VORNAX], kTerms[0], true, false);
  if (!ses.start() || !kActions[TYPEDATEND].prepare(ses)) return state.SkipWithError("the editor did not start");
  int n = 0;
  for (auto _ : state) {
    ses.measured(letter(n++));
    ses.key(kBackspace);
  }
  state.counters["bytes_per_key"] = ses.bytesPerKey();
}
BENCHMARK(BM_TypedAtLineEndTruecolour)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_WritesPerPageDown(benchmark::State& state) {
  const Editor& e = kEditors[state.range(0)];
  state.SetLabel(e.name);
  if (!installed(e)) return state.SkipWithError((std::string(e.name) + " is not installed").c_str());
  if (!std::filesystem::exists("/usr/bin/strace")) return state.SkipWithError("strace is not installed");
  Session ses(e, kTerms[0], false, true);
  if (!ses.start()) return state.SkipWithError("the editor did not start");
  const size_t before = ses.writes();
  for (auto _ : state) ses.measured(ses.keys.pgDn);
  state.counters["bytes_per_key"] = ses.bytesPerKey();
  state.counters["writes_per_key"] = double(ses.writes() - before) / double(state.iterations());
}
BENCHMARK(BM_WritesPerPageDown)->DenseRange(0, EDITORCOUNT - 1)->Iterations(10)->Unit(benchmark::kMillisecond);

// The table: per action and TERM, VORNAX's bytes and time beside the best
// peer's (fewest bytes, shortest time), and their ratio.
void PRINTTABLE() {
  std::printf("\n| action | TERM | VORNAX bytes | best peer's bytes | VORNAX ms | best peer's ms | time / best |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Result& r : RESULTS()) {
    int bestBytes = -1, bestMs = -1;
    for (int e = JOE; e < EDITORCOUNT; ++e) {
      if (!r.ran[e]) continue;
      if (bestBytes < 0 || r.bytes[e] < r.bytes[bestBytes]) bestBytes = e;
      if (bestMs < 0 || r.ms[e] < r.ms[bestMs]) bestMs = e;
    }
    if (bestBytes < 0) continue;
    std::string vornaxBytes = std::to_string(int(r.bytes[VORNAX] + 0.5));
    std::string peerBytes = std::to_string(int(r.bytes[bestBytes] + 0.5)) + " " + kEditors[bestBytes].name;
    if (r.linesPerKey[VORNAX] > 0) {
      char b[64];
      std::snprintf(b, sizeof b, " (%.0f lines, %.1f B/line)", r.linesPerKey[VORNAX],
                    r.bytes[VORNAX] / r.linesPerKey[VORNAX]);
      vornaxBytes += b;
      double bestPerLine = 0;
      int who = -1;
      for (int e = JOE; e < EDITORCOUNT; ++e) {
        if (r.ran[e] && r.linesPerKey[e] > 0 && (who < 0 || r.bytes[e] / r.linesPerKey[e] < bestPerLine)) {
          bestPerLine = r.bytes[e] / r.linesPerKey[e];
          who = e;
        }
      }
      if (r.linesPerKey[bestBytes] > 0) {
        std::snprintf(b, sizeof b, " (%.0f lines)", r.linesPerKey[bestBytes]);
        peerBytes += b;
      }
      if (who >= 0) {
        std::snprintf(b, sizeof b, "; per line %.1f %s", bestPerLine, kEditors[who].name);
        peerBytes += b;
      }
    }
    std::printf("| %s | %s | %s | %s | %.2f | %.2f %s | %.2f |\n", r.action.c_str(), r.term.c_str(),
                vornaxBytes.c_str(), peerBytes.c_str(), r.ms[VORNAX], r.ms[bestMs], kEditors[bestMs].name,
                r.ms[bestMs] > 0 ? r.ms[VORNAX] / r.ms[bestMs] : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PRINTTABLE();
  benchmark::Shutdown();
  return 0;
}
