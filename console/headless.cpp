// The headless back-end: a key script, a virtual clock, a recorded speaker.
#include "console/headless.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "console/backend.h"
#include "console/cp437.h"
#include "console/crt.h"
#include "console/mouse.h"
#include "console/video.h"

namespace console::headless {
namespace {

// A scripted key and the virtual time that must pass after the previous key
// was read before it is there to be read: a typist's pace, so that a program
// that polls (and redraws while nothing waits) sees what it would see live.
struct ScriptKey {
  // Scan code in the high byte, character in the low byte; left at 0 for a mouse event.
  uint16_t word;
  unsigned gapMs;
  bool mouse = false;  // a mouse event instead of a key
  MOUSEKIND kind = MOUSEKIND::PRESS;
  MOUSEBUTTON button = MOUSEBUTTON::LEFT;
  int col = 0;
  int row = 0;
};

// Polls allowed once the script is empty, so that a loop around KEYPRESSED ends in ScriptEnded
// instead of hanging the test.
constexpr long kIdlePollLimit = 1000000;

struct State {
  std::deque<ScriptKey> script;
  size_t read = 0;
  // Virtual milliseconds. After a start only delay and pollKeys move it on, so results don't
  // depend on the speed of the machine.
  uint64_t now = 0;
  uint64_t lastKeyAt = 0;
  long idlePolls = 0;
  std::vector<Tone> tones;
  unsigned toneHz = 0;
  uint64_t toneStart = 0;
  int suspends = 0;
  bool mono = false;
  int cols = SCREENCOLS, rows = SCREENROWS;
};

// Shared by the back-end and the free functions below, which queue keys and read back the clock
// and the tones.
State gState;

class HeadlessBackend final : public Backend {
 public:
  void present(const Frame&) override {}
  // Hands over at most one script entry a call. A negative timeout waits, which here means moving
  // the clock to the moment the entry is due; other timeouts may return with nothing.
  void pollKeys(int timeoutMs) override {
    State& s = gState;
    const bool wait = timeoutMs < 0;
    if (s.script.empty()) {
      // No key can arrive any more, so the wait would never end; run turns the exception into its
      // failure text.
      if (wait) {
        throw ScriptEnded("the program waits for key " + std::to_string(s.read + 1) +
                          " but the script ended after " + std::to_string(s.read) + " keys");
      }
      if (++s.idlePolls > kIdlePollLimit) {
        throw ScriptEnded("the program polls the keyboard after the script ended (" +
                          std::to_string(s.read) + " keys read)");
      }
      // Even a poll with timeout 0 costs 1 ms, so a loop that polls until some time has passed
      // does finish.
      s.now += timeoutMs > 0 ? uint64_t(timeoutMs) : 1;
      return;
    }
    const uint64_t due = s.lastKeyAt + s.script.front().gapMs;
    // With the last key read at 100 and a gap of 50, the next is due at 150. At 120 a poll with
    // timeout 0 finds nothing and moves the clock to 121, while a timeout of 30 reaches 150 and
    // gets the key.
    if (!wait && s.now + uint64_t(timeoutMs) < due) {
      // A poll takes a moment of virtual time; a timed wait all of its time.
      s.now += timeoutMs > 0 ? uint64_t(timeoutMs) : 1;
      return;
    }
    if (s.now < due) s.now = due;
    s.idlePolls = 0;
    // The next gap counts from this read, not from when the key was due: one due at 150 but read
    // at 400 makes a successor with a gap of 50 due at 450.
    s.lastKeyAt = s.now;
    const ScriptKey& k = s.script.front();
    if (k.mouse) {
      pushMouseEvent(k.kind, k.button, k.col, k.row);
    } else {
      pushKey(k.word);
    }
    // Removed only now, because k refers to the front entry.
    s.script.pop_front();
    ++s.read;
  }
  void sound(unsigned hz) override {
    // Ends a tone still sounding so that it is recorded too: 440 Hz at 0 and 880 Hz at 100 leave a
    // 440 Hz tone of 100 ms in the list.
    noSound();
    gState.toneHz = hz;
    gState.toneStart = gState.now;
  }
  void noSound() override {
    // A frequency of 0 stands for silence, so a second noSound records nothing.
    if (gState.toneHz == 0) return;
    gState.tones.push_back({gState.toneHz, gState.toneStart, gState.now - gState.toneStart});
    gState.toneHz = 0;
  }
  void delay(unsigned ms) override { gState.now += ms; }
  uint64_t elapsedMs() override { return gState.now; }
  void suspend() override { ++gState.suspends; }
  void resume() override {}
  // Throwing leaves the program under test without ending the process; run catches it and keeps
  // the code.
  [[noreturn]] void halt(int code) override { throw Halted{code}; }
  bool hasColour() override { return !gState.mono; }
  bool hasMouse() override { return true; }
  bool hasTerminal() const override { return false; }
  void terminalSize(int& cols, int& rows) override {
    cols = gState.cols;
    rows = gState.rows;
  }
};

// Named keys: the BIOS word each gives.
const std::map<std::string, uint16_t>& namedKeys() {
  static const std::map<std::string, uint16_t> keys = [] {
    std::map<std::string, uint16_t> k = {
        {"Enter", 0x1C0D}, {"Esc", 0x011B}, {"Tab", 0x0F09}, {"BS", 0x0E08},
        {"Space", 0x3920}, {"Shift-Tab", 0x0F00}, {"Up", 0x4800}, {"Down", 0x5000},
        {"Left", 0x4B00}, {"Right", 0x4D00}, {"Home", 0x4700}, {"End", 0x4F00},
        {"PgUp", 0x4900}, {"PgDn", 0x5100}, {"Ins", 0x5200}, {"Del", 0x5300},
        {"F11", 0x8500}, {"F12", 0x8600}, {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400},
        {"Ctrl-End", 0x7500}, {"Ctrl-PgDn", 0x7600}, {"Ctrl-Home", 0x7700},
        {"Ctrl-PgUp", 0x8400}, {"Ctrl-Up", 0x8D00}, {"Ctrl-Down", 0x9100},
        {"Ctrl-Ins", 0x9200}, {"Ctrl-Del", 0x9300}, {"Ctrl-Break", 0x0000},
        {"Ctrl-Enter", 0x1C0A}, {"Ctrl-BS", 0x0E7F},
    };
    for (int i = 0; i < 10; ++i) {
      const std::string n = std::to_string(i + 1);
      // Each group has consecutive scan codes, so Alt-F3 is 0x68 + 2, the word 0x6A00.
      k["F" + n] = uint16_t((0x3B + i) << 8);
      k["Shift-F" + n] = uint16_t((0x54 + i) << 8);
      k["Ctrl-F" + n] = uint16_t((0x5E + i) << 8);
      k["Alt-F" + n] = uint16_t((0x68 + i) << 8);
      // The digit row ends with 0: i = 0 gives Alt-1 as 0x7800 and i = 9 gives Alt-0 as 0x8100.
      k["Alt-" + std::to_string((i + 1) % 10)] = uint16_t((0x78 + i) << 8);
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
      const uint8_t scan = biosKeyForAscii(uint8_t(c)) >> 8;
      // Ctrl keeps the scan code with the control character, Alt has a zero character: Ctrl-A is
      // 0x1E01 and Alt-A is 0x1E00.
      k[std::string("Ctrl-") + c] = uint16_t(scan << 8 | (c - 'A' + 1));
      k[std::string("Alt-") + c] = uint16_t(scan << 8);
    }
    return k;
  }();
  return keys;
}

// The prefixed forms are tried before the table. A bare 0x85 is a scan code and becomes 0x8500,
// while the word form is taken as it stands. An unknown name throws, so a misspelt key is not
// skipped.
uint16_t parseKey(const std::string& name) {
  if (name.rfind("word:", 0) == 0) return uint16_t(std::strtoul(name.c_str() + 5, nullptr, 16));
  if (name.rfind("0x", 0) == 0) return uint16_t(std::strtoul(name.c_str() + 2, nullptr, 16) << 8);
  if (name == "<") return biosKeyForAscii('<');
  auto it = namedKeys().find(name);
  if (it == namedKeys().end()) throw std::invalid_argument("unknown key name <" + name + ">");
  return it->second;
}

// A scripted mouse action, "<Click:COL,ROW>" and its kin, as the events a
// terminal reports for it; false when the name is no mouse action.
bool parseMouse(const std::string& name, unsigned gapMs, std::deque<ScriptKey>& out) {
  const size_t colon = name.find(':');
  if (colon == std::string::npos) return false;
  const std::string action = name.substr(0, colon);
  int col = 0, row = 0;
  // A raw word such as word:0x1c0d has a colon too, but sscanf reads just its 0 and returns 1, so
  // the name goes on to parseKey.
  if (std::sscanf(name.c_str() + colon + 1, "%d,%d", &col, &row) != 2) return false;
  auto event = [&](MOUSEKIND kind, MOUSEBUTTON button) {
    // Every event carries the full gap, so with 50 ms the release of a click comes at least 50 ms
    // after its press.
    ScriptKey k{0, gapMs};
    k.mouse = true;
    k.kind = kind;
    k.button = button;
    k.col = col;
    k.row = row;
    out.push_back(k);
  };
  const MOUSEBUTTON left = MOUSEBUTTON::LEFT;
  if (action == "Press") event(MOUSEKIND::PRESS, left);
  else if (action == "Release") event(MOUSEKIND::RELEASE, left);
  else if (action == "Drag") event(MOUSEKIND::MOTION, left);
  else if (action == "Click") { event(MOUSEKIND::PRESS, left); event(MOUSEKIND::RELEASE, left); }
  else if (action == "DoubleClick") {
    for (int i = 0; i < 2; ++i) { event(MOUSEKIND::PRESS, left); event(MOUSEKIND::RELEASE, left); }
  } else if (action == "RightClick") {
    event(MOUSEKIND::PRESS, MOUSEBUTTON::RIGHT);
    event(MOUSEKIND::RELEASE, MOUSEBUTTON::RIGHT);
  } else if (action == "WheelUp") event(MOUSEKIND::WHEELUP, MOUSEBUTTON::NONE);
  else if (action == "WheelDown") event(MOUSEKIND::WHEELDOWN, MOUSEBUTTON::NONE);
  else return false;
  return true;
}

// Turns a one-based cell into the byte offset of its character; the attribute is at the next byte.
// With 80 columns, column 3 of row 2 is (80 + 2) * 2 = 164.
int cellIndex(int col, int row) {
  if (col < 1 || col > SCREENCOLS || row < 1 || row > SCREENROWS)
    throw std::out_of_range("cell outside the screen");
  return ((row - 1) * SCREENCOLS + (col - 1)) * 2;
}

}  // namespace

void setTerminalSize(int cols, int rows) {
  gState.cols = cols;
  gState.rows = rows;
}

// Discards queued keys, recorded tones and a size set earlier, so call keys and setTerminalSize
// after it.
void start(bool mono) {
  gState = State{};
  gState.mono = mono;
  installBackend(std::make_unique<HeadlessBackend>());
}

void keys(std::string_view script, unsigned gapMs) {
  size_t i = 0;
  while (i < script.size()) {
    if (script[i] == '<') {
      // Searching from i + 2 makes a name at least one character long. For an escaped opening
      // bracket the name is that bracket, which parseKey knows.
      size_t close = script.find('>', i + 2);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed < in key script");
      std::string name(script.substr(i + 1, close - i - 1));
      // The mouse forms come first because parseKey throws on names it doesn't know.
      if (!parseMouse(name, gapMs, gState.script)) gState.script.push_back({parseKey(name), gapMs});
      i = close + 1;
    } else {
      const uint8_t c = uint8_t(script[i]);
      gState.script.push_back({biosKeyForAscii(c), gapMs});
      ++i;
    }
  }
}

size_t keysLeft() { return gState.script.size(); }
size_t keysRead() { return gState.read; }

// Other exceptions pass through. The state is not reset, so a second run goes on with the same
// script, clock and screen.
RunResult run(const std::function<void()>& body) {
  RunResult r;
  try {
    body();
  } catch (const Halted& h) {
    r.halted = true;
    r.exitCode = h.code;
  } catch (const ScriptEnded& e) {
    r.failure = e.what();
  }
  return r;
}

// Stops at the right edge, so the result can be shorter than width; a start outside the screen
// throws.
std::string rawText(int col, int row, int width) {
  std::string s;
  for (int c = col; c < col + width && c <= SCREENCOLS; ++c) s += char(DISPLAYMEMORY()[cellIndex(c, row)]);
  return s;
}

std::string text(int col, int row, int width) { return cp437StringToUtf8(rawText(col, row, width)); }
std::string rowText(int row) { return text(1, row, SCREENCOLS); }
uint8_t charAt(int col, int row) { return DISPLAYMEMORY()[cellIndex(col, row)]; }
uint8_t attrAt(int col, int row) { return DISPLAYMEMORY()[cellIndex(col, row) + 1]; }

std::string compare(int col, int row, const std::vector<std::string>& picture) {
  std::string diff;
  for (size_t i = 0; i < picture.size(); ++i) {
    // Converted first because its size must count cells: a line-drawing character is several bytes
    // in UTF-8 but one in CP437. Attributes are not compared.
    const std::string want = utf8ToCp437(picture[i]);
    const std::string got = rawText(col, row + int(i), int(want.size()));
    if (got != want) {
      diff += "row " + std::to_string(row + int(i)) + ": want \"" + picture[i] + "\" got \"" +
              cp437StringToUtf8(got) + "\"\n";
    }
  }
  return diff;
}

int cursorCol() { return console::cursor().col + 1; }
int cursorRow() { return console::cursor().row + 1; }
// Without the qualifier this would call itself.
bool cursorVisible() { return console::cursorVisible(); }

// A tone still sounding is missing here until noSound or the next sound ends it.
const std::vector<Tone>& tones() { return gState.tones; }
void clearTones() { gState.tones.clear(); }
uint64_t nowMs() { return gState.now; }
int suspendCount() { return gState.suspends; }

}  // namespace console::headless
