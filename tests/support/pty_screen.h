// End-to-end harness: runs a built program in a pseudo-terminal and reads its
// screen through libvterm, a real terminal emulator.
//
//   testsupport::PtyOptions o;                  // 80x25, TERM=xterm-256color
//   o.args = {"3", "MY.SCR"};
//   o.env["COLORTERM"] = "truecolor";           // colours as exact RGB
//   o.cwd = dir.path();
//   testsupport::PtyScreen s(testsupport::buildDir() / "vxshow", o);
//   ASSERT_TRUE(s.waitForText("Ready"));       // waits on output, with a deadline
//   s.send("\x1b[1;5D");                        // Ctrl-Left as xterm sends it
//   EXPECT_EQ(s.rowText(1).substr(0, 5), "Ready");
//   EXPECT_EQ(s.cell(1, 1).fg.rgb, 0xAA5500u);
//   s.send("\x1b\x1b");
//   ASSERT_TRUE(s.waitForExit());
//   EXPECT_EQ(s.exitCode(), 0);
//
// Rows and columns are 1-based. Every wait reads the program's output as it
// comes and returns as soon as its condition holds, or false when the
// deadline passes (or the program ended without it holding): no fixed sleeps.
// A change of a file in the program's directory (cwd) also wakes a wait, so
// a condition on the files there holds as soon as the program has written
// them, not only when it next writes to the terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace testsupport {

struct PtyOptions {
  int cols = 80;
  int rows = 25;
  int pixelWidth = 0, pixelHeight = 0;       // the window in pixels as the size ioctl tells it; 0 unknown
  std::vector<std::string> args;             // argv[1...]
  // The program's environment: PATH, HOME, LANG=C.UTF-8, TERM=xterm-256color
  // and the sanitizers' *SAN_OPTIONS of the test, then these on top (an empty
  // value removes a variable).
  std::map<std::string, std::string> env;
  std::filesystem::path cwd;                 // empty: the test's own
  // How the terminal answers the program's questions (cursor position,
  // device attributes): at once, this long after being asked (a slow link),
  // or never (a terminal that answers nothing).
  std::chrono::milliseconds answerDelay{0};
  bool answers = true;
};

// A colour as libvterm holds it for a cell.
struct CellColour {
  bool isDefault = false;  // no colour was set: the terminal's own
  bool indexed = false;    // a palette index (SGR 30-37, 90-97, 40-47, 38;5;n)
  int index = -1;          // the index when indexed
  uint32_t rgb = 0;        // 0xRRGGBB when neither default nor indexed
};

struct Cell {
  std::string text;  // UTF-8; a blank cell is " "
  CellColour fg, bg;
  bool bold = false, underline = false, blink = false, reverse = false;
};

// The terminal modes of the pseudo-terminal as the program left them.
struct TtyModes {
  bool canonical;    // ICANON: line editing (cooked mode)
  bool echo;         // ECHO
  bool signalKeys;   // ISIG: ^C and ^Z send signals
  bool flowControl;  // IXON: ^S and ^Q stop and start output
};

using Deadline = std::chrono::milliseconds;
constexpr Deadline kDefaultDeadline{10000};

class PtyScreen {
 public:
  // Starts `program` in a new pseudo-terminal of the given size; throws
  // std::runtime_error when the terminal cannot be made.
  explicit PtyScreen(const std::filesystem::path& program, PtyOptions options = {});
  // Kills the program if it still runs.
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Types bytes as a terminal's keyboard sends them.
  void send(std::string_view bytes);
  // Resizes the terminal; the program gets SIGWINCH.
  void resize(int cols, int rows);
  // Sends a signal to the program.
  void signal(int sig);

  // Waits until `condition` holds, reading output meanwhile.
  bool waitUntil(const std::function<bool()>& condition, Deadline deadline = kDefaultDeadline);
  // Waits until the UTF-8 text shows anywhere on the screen.
  bool waitForText(std::string_view text, Deadline deadline = kDefaultDeadline);
  // Waits until the program has ended and its output is all read.
  bool waitForExit(Deadline deadline = kDefaultDeadline);
  // Waits until the program is stopped (SIGTSTP, SIGSTOP), reading its
  // output meanwhile; woken by the child's state change itself.
  bool waitForStop(Deadline deadline = kDefaultDeadline);
  // Reads what output is there now, without waiting.
  void drain();

  bool running() const { return !exited_; }
  // The exit code after a normal end; -1 while running or after a signal.
  int exitCode() const;
  // The signal that ended the program, or 0.
  int termSignal() const;

  // The screen as libvterm sees it.
  std::string rowText(int row) const;  // the whole row, UTF-8
  std::string text(int col, int row, int width) const;
  std::string screenText() const;      // all rows joined by "\n"
  Cell cell(int col, int row) const;
  int cursorCol() const;
  int cursorRow() const;
  bool cursorVisible() const { return cursorVisible_; }
  // 1 block, 2 underline, 3 bar (libvterm's VTERM_PROP_CURSORSHAPE).
  int cursorShape() const { return cursorShape_; }
  bool altScreen() const { return altScreen_; }
  int bells() const { return bells_; }
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // Everything the program wrote to the terminal, and how many bytes.
  const std::string& output() const { return output_; }
  // The answers to its questions sent to the program so far.
  int answersSent() const { return answersSent_; }
  size_t bytesWritten() const { return output_.size(); }
  // When the last output was read (the program's latest write, as near as
  // the reader's wake-up tells it).
  std::chrono::steady_clock::time_point lastOutputTime() const { return lastOutputTime_; }
  TtyModes ttyModes() const;
  int pid() const { return pid_; }

 private:
  bool readSome(int timeoutMs);
  // Sends the answers whose time has come; the milliseconds until the next
  // one is due, -1 when none waits.
  int sendDueAnswers();
  void reap(bool block);
  friend struct VtermCallbacks;

  int master_ = -1;
  int pidFd_ = -1;
  int dirWatch_ = -1;  // inotify on the program's directory, or -1
  int pid_ = -1;
  bool exited_ = false;
  bool eof_ = false;
  int status_ = 0;
  int cols_, rows_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  bool altScreen_ = false;
  int bells_ = 0;
  int answersSent_ = 0;
  std::string output_;
  std::chrono::steady_clock::time_point lastOutputTime_{};
  PtyOptions options_;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> dueAnswers_;
};

// Whether the program gave the terminal back as it found it: the main
// screen, a visible cursor, cooked mode with echo, signal keys and flow
// control. Empty when it did, else what is still wrong.
std::string notGivenBack(const PtyScreen& s);

}  // namespace testsupport
