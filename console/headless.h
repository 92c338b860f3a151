// The headless back-end for tests: keys come from a script, the display is read
// back as cells, DELAY and the clock are virtual and the speaker is recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace console::headless {

// Thrown from a key read when the script has no key left; names the read.
struct ScriptEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Thrown by HALT under the headless back-end, so a scenario sees the exit code.
struct Halted {
  int code;
};

struct Tone {
  unsigned hz;
  uint64_t startMs;
  uint64_t durationMs;
};

// Installs the headless back-end. `mono` selects the monochrome adapter.
void start(bool mono = false);
// The size the back-end tells a program wanting a larger text mode
// (textmode.h): 80x25 from each start until a test sets another.
void setTerminalSize(int cols, int rows);

// Appends keys to the script. Plain text is typed as it stands (CP437 bytes);
// names in angle brackets are keys: <Enter> <Esc> <Tab> <BS> <Space> <Up>
// <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <F1>..<F12>,
// with modifiers <Shift-F1> <Ctrl-F1> <Alt-F1> <Ctrl-Left> <Ctrl-PgUp> ...,
// <Ctrl-A>..<Ctrl-Z>, <Alt-A>..<Alt-Z>, <Alt-1>..<Alt-0>; <0x85> is the
// extended key with that scan code and <word:0x1c0d> a raw BIOS word; <<>
// types a "<". Each key is there to be read `gapMs` of virtual time after the
// one before it was read (a typist's pace, so polling code sees no key waiting
// while it redraws); a gap of 0 types ahead. Mouse actions at a 1-based
// cell: <Click:C,R> (press and release of the left button), <Press:C,R>,
// <Drag:C,R> (motion with the button down), <Release:C,R>, <DoubleClick:C,R>,
// <RightClick:C,R>, <WheelUp:C,R>, <WheelDown:C,R>; each event is one
// script entry, dropped when the program has not reset the mouse.
void keys(std::string_view script, unsigned gapMs = 50);
// Keys not yet read.
size_t keysLeft();
// How many keys have been read so far.
size_t keysRead();

// Runs a piece of program. Returns the exit code when it called HALT, -1 when
// it returned; a ScriptEnded is turned into a test failure message in `failure`.
struct RunResult {
  int exitCode = -1;
  bool halted = false;
  std::string failure;
};
RunResult run(const std::function<void()>& body);

// The screen as seen: rows and columns 1-based.
std::string rowText(int row);                               // CP437 shown as UTF-8
std::string text(int col, int row, int width);              // part of a row, UTF-8
std::string rawText(int col, int row, int width);           // part of a row, CP437 bytes
uint8_t charAt(int col, int row);
uint8_t attrAt(int col, int row);
// Compares the rectangle whose top-left is (col, row) with the picture, one
// UTF-8 line a row; returns an empty string when equal, else a description.
std::string compare(int col, int row, const std::vector<std::string>& picture);
// The hardware cursor (1-based screen position) and whether it shows.
int cursorCol();
int cursorRow();
bool cursorVisible();

// Tones played so far, and the virtual time.
const std::vector<Tone>& tones();
void clearTones();
uint64_t nowMs();
// Times the program handed the terminal to a child (suspend/resume pairs).
int suspendCount();

}  // namespace console::headless
