// DOS's buffered keyboard input for a command prompt, on a terminal in
// raw mode: the DOS editing keys against the template, a history on Up and
// Down, and the terminal given back whatever ends the read.
#include "dos/lineinput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/cp437.h"
#include "console/terminal_owner.h"
#include "dos/exec.h"

namespace dos {
namespace {

constexpr int kCtrlC = 3;
constexpr int kCtrlD = 4;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDelete = 127;
// How long the bytes of one escape sequence may be apart; a lone Esc is
// taken as the key once this passes without another byte.
constexpr int kSequenceGapMs = 25;

// The keys of an escape sequence that the line understands.
enum Key { NONE, F1, F3, UP, DOWN, LEFT, RIGHT, DEL, ESC };

// The line mode of the read in progress.
console::owner::LineEditMode* gMode = nullptr;

// One byte from `fd` within `timeoutMs` (-1: no limit): the byte, -1 at the
// end of input, -2 when the time passed. A SIGTERM or SIGHUP that a program's
// own handler holds for a safe point is carried out here, the terminal put
// back first.
// A byte read after an Esc that began no sequence: the next key.
int gPending = -1;

int readByte(int fd, int timeoutMs) {
  if (gPending >= 0) {
    const int c = gPending;
    gPending = -1;
    return c;
  }
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready == 0) return -2;
    if (ready < 0) {
      if (errno != EINTR) return -1;
      gMode->endIfSignalled();
      continue;
    }
    unsigned char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) return c;
    if (n == 0 || errno != EINTR) return -1;
  }
}

// The key an escape sequence stands for (after the Esc): CSI and SS3 forms
// of xterm, the Linux console and rxvt.
Key readSequence(int fd) {
  int c = readByte(fd, kSequenceGapMs);
  if (c == -2 || c < 0) return ESC;
  if (c == 'O') {
    switch (readByte(fd, kSequenceGapMs)) {
      case 'P': return F1;
      case 'R': return F3;
      case 'A': return UP;
      case 'B': return DOWN;
      case 'C': return RIGHT;
      case 'D': return LEFT;
      default: return NONE;
    }
  }
  if (c != '[') {
    // Esc and then a key typed soon after it (or Alt and the key): the Esc,
    // then that key.
    gPending = c;
    return ESC;
  }
  std::string params;
  for (;;) {
    c = readByte(fd, kSequenceGapMs);
    if (c < 0) return NONE;
    if (c >= 0x40 && c <= 0x7E && !(c == '[' && params.empty())) break;
    params += char(c);
  }
  if (params == "[A") return F1;  // the Linux console's F1 and F3
  if (params == "[C") return F3;
  switch (c) {
    case 'A': return UP;
    case 'B': return DOWN;
    case 'C': return RIGHT;
    case 'D': return LEFT;
    case 'P': return F1;
    case 'R': return F3;
    case '~':
      if (params == "11") return F1;
      if (params == "13") return F3;
      if (params == "3") return DEL;
      return NONE;
    default: return NONE;
  }
}

// The CP437 character of a UTF-8 sequence whose first byte is `lead`.
char readCharacter(int fd, int lead) {
  int more = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
  std::string bytes(1, char(lead));
  while (more-- > 0) {
    const int c = readByte(fd, kSequenceGapMs);
    if (c < 0) break;
    bytes += char(c);
  }
  const std::string cp = console::utf8ToCp437(bytes);
  return cp.empty() ? '?' : cp[0];
}

// The line as shown: a control character as ^ and its letter, as DOS shows it.
std::string shown(char c) {
  if (uint8_t(c) < 32) return std::string{'^', char(c + '@')};
  return std::string(1, c);
}

struct Editor {
  int out;
  std::string& line;
  std::string templ;
  size_t templAt = 0;  // the next character F1 copies

  void add(char c) {
    line += c;
    consoleWrite(out, shown(c));
    ++templAt;
  }
  void takeBack() {
    if (line.empty()) return;
    const size_t width = shown(line.back()).size();
    line.pop_back();
    consoleWrite(out, std::string(width, '\b') + std::string(width, ' ') + std::string(width, '\b'));
    if (templAt > 0) --templAt;
  }
  void clear() {
    while (!line.empty()) takeBack();
    templAt = 0;
  }
  void replace(const std::string& with) {
    clear();
    for (const char c : with) add(c);
  }
};

LineEnd readFromTerminal(int in, int out, std::string_view prompt, std::string& line,
                         const std::vector<std::string>& history) {
  consoleWrite(out, prompt);
  Editor e{out, line, history.empty() ? std::string() : history.back()};
  size_t back = history.size();  // the history line shown; size() is the line being typed
  std::string typing;
  for (;;) {
    const int c = readByte(in, -1);
    if (c < 0) return LineEnd::END;
    Key key = NONE;
    if (c == kEscape) {
      key = readSequence(in);
    } else if (c == kEnter || c == '\n') {
      consoleWrite(out, "\r\n");
      return LineEnd::ENTER;
    } else if (c == kCtrlD && line.empty()) {
      // On an empty line, the end of the input, as a Linux shell takes it.
      consoleWrite(out, "\r\n");
      return LineEnd::END;
    } else if (c == kCtrlC) {
      consoleWrite(out, "^C\r\n");
      return LineEnd::BREAK;
    } else if (c == kBackspace || c == kDelete) {
      key = LEFT;
    } else if (c >= 0x80) {
      e.add(readCharacter(in, c));
      continue;
    } else {
      e.add(char(c));
      continue;
    }
    switch (key) {
      case LEFT: e.takeBack(); break;
      case RIGHT:
      case F1:
        if (e.templAt < e.templ.size()) e.add(e.templ[e.templAt]);
        break;
      case F3:
        while (e.templAt < e.templ.size()) e.add(e.templ[e.templAt]);
        break;
      case DEL:
        if (e.templAt < e.templ.size()) ++e.templAt;
        break;
      case ESC: e.clear(); break;
      case UP:
        if (back == 0) break;
        if (back == history.size()) typing = line;
        e.replace(history[--back]);
        break;
      case DOWN:
        if (back >= history.size()) break;
        ++back;
        e.replace(back == history.size() ? typing : history[back]);
        break;
      case NONE: break;
    }
  }
}

LineEnd readFromStream(int in, int out, std::string& line) {
  for (;;) {
    unsigned char c = 0;
    const ssize_t n = ::read(in, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!line.empty()) consoleWrite(out, line + "\r\n");
      return line.empty() ? LineEnd::END : LineEnd::ENTER;
    }
    if (c == '\n') break;
    line += char(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  consoleWrite(out, line + "\r\n");
  return LineEnd::ENTER;
}

}  // namespace

LineEnd readConsoleLine(int in, int out, std::string_view prompt, std::string& line, const std::vector<std::string>& history) {
  line.clear();
  gPending = -1;
  console::owner::LineEditMode mode(in);
  if (!mode.set()) {
    consoleWrite(out, prompt);
    return readFromStream(in, out, line);
  }
  gMode = &mode;
  const LineEnd end = readFromTerminal(in, out, prompt, line, history);
  gMode = nullptr;
  return end;
}

}  // namespace dos
