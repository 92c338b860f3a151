// The internal commands about the system rather than files: PROMPT, BREAK,
// VERIFY, CHCP, CTTY, DATE, TIME, VOL, TRUENAME and LH.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "command/command_internal.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "dos/exec.h"
#include "dos/lineinput.h"
#include "dos/openfile.h"

namespace command::cmd {
namespace {

// The only code page the console shows.
constexpr int kCodePage = 437;

// BREAK and VERIFY: DOS keeps them for the whole machine; nothing here acts on
// them (Ctrl-C is always seen, every write is checked), so they are only shown.
bool gBreak = false;
bool gVerify = false;

// The first word of a command's tail, upper case; empty when there is none.
std::string firstWord(const Text& tail) {
  const std::vector<Word> w = splitWords(tail, true, 1);
  return w.empty() ? std::string() : upper(w[0].value);
}

void onOffCommand(const Text& tail, const char* name, bool& state) {
  const std::string word = firstWord(tail);
  if (word.empty()) {
    say(std::string(name) + (state ? " is on\r\n" : " is off\r\n"));
  } else if (word == "ON" || word == "OFF") {
    state = word == "ON";
  } else {
    message("Must specify ON or OFF");
  }
}

std::string twoDigits(unsigned n) {
  char text[3];
  std::snprintf(text, sizeof text, "%02u", n % 100);
  return text;
}

// Reads a line of the answer to DATE or TIME; false when the input ended.
bool askLine(std::string_view question, std::string& answer) {
  Session& s = session();
  const dos::LineEnd end = dos::readConsoleLine(s.in, s.out, question, answer, {});
  if (end == dos::LineEnd::BREAK) s.interrupted = true;
  if (end == dos::LineEnd::END) say("\r\n");
  return end == dos::LineEnd::ENTER;
}

// The numbers of a date or time as typed, at most `most` of them, split at
// any of `separators`; false when something else stands between them.
bool numbersOf(std::string_view text, std::string_view separators, size_t most, std::vector<unsigned>& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] < '0' || text[i] > '9') return false;
    unsigned n = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 5) n = n * 10 + unsigned(text[i++] - '0'), ++digits;
    out.push_back(n);
    if (i == text.size()) break;
    if (separators.find(text[i]) == std::string_view::npos || out.size() == most) return false;
    ++i;
    if (i == text.size()) return false;
  }
  return !out.empty();
}

// "mm-dd-yy" or "mm-dd-yyyy" ("/" and "." also separate); a two-digit year
// from 80 is 19xx, below it 20xx, as DOS reads it.
bool setDateFrom(std::string_view text) {
  std::vector<unsigned> n;
  if (!numbersOf(text, "-/.", 3, n) || n.size() != 3) return false;
  unsigned year = n[2];
  if (year < 80) year += 2000;
  else if (year < 100) year += 1900;
  return SETDATE(uint16_t(year), uint16_t(n[0]), uint16_t(n[1]));
}

// "hh[:mm[:ss[.hh]]]" with "a" or "p" after it for the 12-hour clock.
bool setTimeFrom(std::string_view text) {
  int half = 0;  // 1 am, 2 pm
  if (!text.empty() && (text.back() == 'a' || text.back() == 'A' || text.back() == 'p' || text.back() == 'P')) {
    half = (text.back() == 'a' || text.back() == 'A') ? 1 : 2;
    text.remove_suffix(1);
  }
  std::vector<unsigned> n;
  if (!numbersOf(text, ":.", 4, n)) return false;
  // Hundredths as a fraction: ".5" is 50 of them.
  const size_t dot = text.find_last_of(".");
  if (n.size() == 4 && dot != std::string_view::npos && text.size() - dot == 2) n[3] *= 10;
  n.resize(4, 0);
  if (half && (n[0] < 1 || n[0] > 12)) return false;
  if (half == 1 && n[0] == 12) n[0] = 0;
  if (half == 2 && n[0] != 12) n[0] += 12;
  return SETTIME(uint16_t(n[0]), uint16_t(n[1]), uint16_t(n[2]), uint16_t(n[3]));
}

// Shows the current value, then takes a new one from the tail or asks for it
// until a valid one or Enter (which keeps the clock as it is).
void dateOrTime(const Text& tail, bool date) {
  uint16_t a, b, c, d;
  std::string given = str(trim(tail));
  if (given.empty()) {
    if (date) {
      static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
      GETDATE(a, b, c, d);
      say("Current date is " + std::string(kDays[d % 7]) + " " + twoDigits(b) + "-" + twoDigits(c) + "-" +
          std::to_string(a) + "\r\n");
    } else {
      GETTIME(a, b, c, d);
      const unsigned hour12 = a % 12 == 0 ? 12 : a % 12;
      char text[32];
      std::snprintf(text, sizeof text, "%2u:%s:%s.%s%c", hour12, twoDigits(b).c_str(), twoDigits(c).c_str(),
                    twoDigits(d).c_str(), a < 12 ? 'a' : 'p');
      say("Current time is " + std::string(text) + "\r\n");
    }
  }
  for (;;) {
    if (given.empty()) {
      if (!askLine(date ? "Enter new date (mm-dd-yy): " : "Enter new time: ", given)) return;
      given = str(trim(typed(given)));
      if (given.empty()) return;
    }
    if (date ? setDateFrom(given) : setTimeFrom(given)) return;
    message(date ? "Invalid date" : "Invalid time");
    given.clear();
  }
}

}  // namespace

void cmdPrompt(const Text& tail) {
  // The text after the one delimiter that ends the name ("PROMPT $P$G",
  // "PROMPT=$N$G"); none puts the default back.
  const Text text = tail.empty() ? Text{} : slice(tail, 1);
  setVariable("PROMPT", str(trim(text)));
}

void cmdBreak(const Text& tail) { onOffCommand(tail, "BREAK", gBreak); }

void cmdVerify(const Text& tail) { onOffCommand(tail, "VERIFY", gVerify); }

void cmdChcp(const Text& tail) {
  const std::string word = firstWord(tail);
  if (word.empty()) {
    say("Active code page: " + std::to_string(kCodePage) + "\r\n");
  } else if (word.find_first_not_of("0123456789") != std::string::npos) {
    message("Invalid parameter");
  } else if (std::atoi(word.c_str()) != kCodePage) {
    message("Invalid code page");
  }
}

void cmdCtty(const Text& tail) {
  Session& s = session();
  std::string name = firstWord(tail);
  if (!name.empty() && name.back() == ':') name.pop_back();
  if (name.empty()) {
    message("Required parameter missing");
    return;
  }
  if (name == "CON") {
    if (s.consoleDevice || s.consoleMoved) {
      s.consoleDevice.reset();
      s.consoleMoved = false;
      s.consoleIn = s.originalIn;
      s.consoleOut = s.originalOut;
      s.err = s.originalErr;
      s.keys = s.originalIn;
      ++s.consoleMoves;
    }
    return;
  }
  auto device = std::make_shared<dos::OpenFile>();
  device->input = device->output = device->device = true;
  if (name == "NUL") {
    device->fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  } else if (name == "AUX" || (name.size() == 4 && name.rfind("COM", 0) == 0 && name[3] >= '1' && name[3] <= '4')) {
    if (!dos::openSerial(name == "AUX" ? "COM1" : name, *device)) {
      IORESULT();
      message("Invalid device");
      return;
    }
    // The port was opened without waiting; keys are waited for from now on.
    ::fcntl(device->fd, F_SETFL, ::fcntl(device->fd, F_GETFL) & ~O_NONBLOCK);
  } else {
    message("Invalid device");
    return;
  }
  if (device->fd < 0) {
    message("Invalid device");
    return;
  }
  if (!s.consoleDevice && !s.consoleMoved) {
    s.originalIn = s.lineIn;
    s.originalOut = s.lineOut;
    s.originalErr = s.err;
  }
  s.consoleDevice = device;
  s.consoleMoved = true;
  s.consoleIn = s.consoleOut = s.err = s.keys = device->fd;
  ++s.consoleMoves;
}

void cmdDate(const Text& tail) { dateOrTime(tail, true); }

void cmdTime(const Text& tail) { dateOrTime(tail, false); }

void cmdVol(const Text& tail) {
  std::string word = firstWord(tail);
  int drive = dos::currentDrive();
  if (!word.empty()) {
    if (word.size() != 2 || word[1] != ':' || word[0] < 'A' || word[0] > 'Z') {
      message("Invalid drive specification");
      return;
    }
    drive = word[0] - 'A';
  }
  const std::string lines = volumeLines(drive);
  if (lines.empty()) {
    message("Invalid drive specification");
    return;
  }
  say("\r\n" + lines);
}

void cmdTruename(const Text& tail) {
  const std::vector<Word> w = splitWords(tail, true, 1);
  const std::string name = w.empty() ? std::string(".") : w[0].value;
  const dos::ResolvedPath p = dos::resolveDosPath(name, true);
  const std::string shown = p.error ? std::string() : dos::hostPathToDos(p.hostPath);
  if (shown.empty()) {
    message("Path not found");
    return;
  }
  say(shown + "\r\n");
}

void cmdLoadHigh(const Text& tail) {
  // LH [/L:regions] [/S] program: the program runs; there is no upper memory
  // to load it into.
  size_t i = 0;
  for (;;) {
    while (i < tail.size() && isDelimiter(tail[i], true)) ++i;
    if (i >= tail.size() || tail[i].c != '/') break;
    while (i < tail.size() && !isDelimiter(tail[i], false)) ++i;
  }
  runCommand(slice(tail, i));
}

}  // namespace command::cmd
