// The one owner of the terminal: its saved modes, raw mode and the key-read
// mode, the bytes that give it back, the handlers of the signals that stop,
// continue, resize or end the program, and every question asked of it (cell
// size, limits, cursor position, device attributes) with the late answers
// kept out of the input. The terminal back-end, the graphics presentations
// and the hand-over to child programs all go through here, so the terminal
// is given back the same way whoever has it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

namespace console::owner {

// Takes the terminal read on IN and written on OUT: saves its modes (the
// first time) and installs the signal handlers. Later calls only change the
// descriptors.
void take(int inFd, int outFd);
// Puts the handlers back to the defaults (the terminal must be given back).
void release();
bool taken() noexcept;
int inFd() noexcept;
int outFd() noexcept;

// Raw mode: every key reaches the program as it is typed, nothing echoed,
// ^C ^Z ^S ^Q are keys. RESTORE is written whenever the terminal is given
// back: by giveBack, a stop (SIGTSTP), a signal that ends the program or a
// crash. Modes set by the caller's enter bytes (the alternate screen, a
// hidden cursor) belong in RESTORE.
void enterRaw(std::string_view restore);
// Replaces the bytes written on giving back, raw mode staying.
void setRestore(std::string_view restore);
// Writes the restore bytes and puts the saved modes back; nothing when raw
// mode is not in force.
void giveBack();
bool raw() noexcept;

// A child program or cooked-mode output has the terminal: a Ctrl-C typed
// meanwhile is the child's, not an end of this program.
void setHandedOver(bool handedOver) noexcept;
// After a child run under a shell with job control, makes this program's
// process group the terminal's foreground again.
void takeForeground();

// The mode of a single key read while the terminal is handed over: one key
// at a time, no echo, Ctrl-Z a key; Ctrl-C still interrupts. Kept while the
// object lives; nothing when FD is no terminal.
class KeyReadMode {
 public:
  explicit KeyReadMode(int fd);
  ~KeyReadMode();
  KeyReadMode(const KeyReadMode&) = delete;
  KeyReadMode& operator=(const KeyReadMode&) = delete;

 private:
  int fd_;
  bool set_ = false;
  struct termios saved_ {};
};

// The mode of text typed to a program's input (COPY CON): the terminal's
// own line editing and echo, with ^Z a character (the end of the text)
// rather than a stop of the program. Kept while the object lives; nothing
// when FD is no terminal.
class TextInputMode {
 public:
  explicit TextInputMode(int fd);
  ~TextInputMode();
  TextInputMode(const TextInputMode&) = delete;
  TextInputMode& operator=(const TextInputMode&) = delete;

  bool set() const noexcept { return set_; }

 private:
  int fd_;
  bool set_ = false;
  struct termios saved_ {};
};

// The mode of a line typed at a prompt on a terminal that is not taken (the
// interpreter's own line editing): every key reaches the program as typed,
// nothing echoed, ^C ^Z ^S ^Q keys, output still translated (a line feed
// starts a new line). While it is kept, a SIGTERM or SIGHUP whose action is
// the default puts the terminal's modes back before it ends the program.
// Kept while the object lives; nothing when FD is no terminal.
class LineEditMode {
 public:
  explicit LineEditMode(int fd);
  ~LineEditMode();
  LineEditMode(const LineEditMode&) = delete;
  LineEditMode& operator=(const LineEditMode&) = delete;

  bool set() const noexcept { return set_; }
  // Carries out a SIGTERM or SIGHUP that the program's own handler holds for
  // a safe point (ENDIFSIGNALLED), the terminal's modes put back first; the
  // line mode again when the program goes on.
  void endIfSignalled();

 private:
  bool set_ = false;
  bool term_ = false, hup_ = false;  // our handler installed for SIGTERM, SIGHUP
  struct sigaction oldTerm_ {}, oldHup_ {};
};

// ==== Signals ====

// Readable when a signal has something for the key loop: a resize, a
// continue after a stop, an end that waits for a safe point.
int wakeFd() noexcept;
struct Events {
  bool woken = false;      // anything at all came
  bool continued = false;  // continued after a stop: the terminal is to be taken again
};
// Empties the wake-ups; carries out an end by signal that waited (the
// shutdown hook first).
Events takeEvents();
// Carries out a waiting SIGTERM or SIGHUP: the shutdown hook, the terminal
// given back, the signal's default action. Nothing when none waits.
void endIfSignalled();

// ==== Input ====

// Waits up to TIMEOUTMS (negative: no limit) for input, and for a wake-up
// too when WAKES.
enum Ready { kNothing = 0, kInput = 1, kWake = 2 };
int waitInput(int timeoutMs, bool wakes = true);
// Reads input: bytes kept from a question's wait first, then the terminal,
// with late answers to questions taken out. 0 when the terminal hung up, -1
// with errno on an error (EAGAIN: only an answer came).
ssize_t readInput(char* buf, size_t size);

// The escape delay: how long the rest of a sequence is waited for after Esc,
// in milliseconds (ESCDELAY as curses reads it, else 25).
int escapeDelayMs();
// Whether the terminal is at hand (no ssh between): a lone Esc in a read of
// its own is then the Esc key at once, as a terminal sends a sequence whole.
bool localTerminal();

// ==== Questions ====

struct Answers {
  bool answered = false;  // the device attributes came back: all answers are in
  bool sixel = false;     // the device attributes include 4
  bool kitty = false;     // the kitty graphics query came back OK
  int cursorRow = 0, cursorCol = 0;        // 1-based; 0 when not asked or not answered
  int cellWidth = 0, cellHeight = 0;       // pixels of a cell
  int sixelWidth = 0, sixelHeight = 0;     // the largest sixel image (XTSMGRAPHICS)
};
// Which questions to ask; the device attributes always end them, so that the
// end of the answers is known.
enum Question { kCursor = 1, kCellSize = 2, kSixelLimit = 4, kKitty = 8 };
// Asks, and waits for the answers up to DOS_TERMINAL_TIMEOUT milliseconds
// (default 1000); keys typed meanwhile stay in the input. A terminal that
// let one wait pass unanswered is not asked again: it costs one wait.
Answers ask(int questions);
// Before a child program or the end: answers that came after their wait are
// read and dropped, so that nothing else reads them as typed keys.
void settleAnswers();
// The wait for answers in milliseconds.
int answerTimeoutMs();

}  // namespace console::owner
