// The DOS filters that batch files call, built in ahead of host programs of
// the same names (whose arguments mean something else): FIND, MORE and SORT.
// Each reads the files it names or its standard input up to a ^Z, and
// writes CP437 lines ending in CR LF.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "command/command_internal.h"
#include "dos/dospath.h"
#include "dos/exec.h"

namespace command::cmd {
namespace {

// CHOICE waits for the user, while whom another program may rewrite the
// batch file: it counts among the commands that may write.
constexpr BuiltinEntry kFilters[] = {
    {"ATTRIB", cmdAttrib, MAYWRITE}, {"CHOICE", cmdChoice, MAYWRITE}, {"DELTREE", cmdDeltree, MAYWRITE},
    {"FC", cmdFc, 0},                 {"FIND", cmdFind, 0},             {"MORE", cmdMore, 0},
    {"MOVE", cmdMove, MAYWRITE},     {"SORT", cmdSort, 0},              {"XCOPY", cmdXcopy, MAYWRITE}};

// ==== Input ====

// Standard input as text: typed at the console up to ^Z, or what a
// redirection or pipe brings. False after a Ctrl-C.
bool readInput(std::string& data) { return readConsoleText(session().in, data); }

// The lines of a text, without their line ends; a last line without one
// counts, an empty rest after the last line end does not.
std::vector<std::string_view> linesOf(std::string_view data) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The letters of each switch word ("/V", "/V/C") in upper case; false when
// a word is no switch.
bool switchLetters(const Word& w, std::string& letters) {
  if (w.raw.size() < 2 || w.raw[0] != '/') return false;
  for (const char c : upper(w.raw)) {
    if (c != '/') letters += c;
  }
  return true;
}

std::string upperText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = dos::upperDosLetter(c);
  return out;
}

// ==== SORT's order ====

// The collating order of code page 437 as DOS sorts it: letters without
// regard to case, accented letters with their plain letter (é with E), every
// other character by its code.
constexpr std::array<uint8_t, 256> kCollate = [] {
  std::array<uint8_t, 256> t {};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(i);
  for (int c = 'a'; c <= 'z'; ++c) t[size_t(c)] = uint8_t(c - 'a' + 'A');
  constexpr struct {
    uint8_t code;
    char letter;
  } kAccented[] = {
      {0x80, 'C'}, {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'}, {0x84, 'A'}, {0x85, 'A'}, {0x86, 'A'}, {0x87, 'C'},
      {0x88, 'E'}, {0x89, 'E'}, {0x8A, 'E'}, {0x8B, 'I'}, {0x8C, 'I'}, {0x8D, 'I'}, {0x8E, 'A'}, {0x8F, 'A'},
      {0x90, 'E'}, {0x91, 'A'}, {0x92, 'A'}, {0x93, 'O'}, {0x94, 'O'}, {0x95, 'O'}, {0x96, 'U'}, {0x97, 'U'},
      {0x98, 'Y'}, {0x99, 'O'}, {0x9A, 'U'}, {0xA0, 'A'}, {0xA1, 'I'}, {0xA2, 'O'}, {0xA3, 'U'}, {0xA4, 'N'},
      {0xA5, 'N'},
  };
  for (const auto& a : kAccented) t[a.code] = uint8_t(a.letter);
  return t;
}();

bool collatesBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return kCollate[uint8_t(x)] < kCollate[uint8_t(y)];
  });
}

// ==== MORE's screen ====

}  // namespace

ScreenSize screenSize() {
  Session& s = session();
  winsize ws {};
  for (const int fd : {s.out, s.keys}) {
    if (::isatty(fd) && ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 1 && ws.ws_col > 0) {
      return {ws.ws_row, ws.ws_col};
    }
  }
  return {};
}

namespace {

// The rows a line takes on a screen `cols` wide, tabs going to the next
// multiple of eight.
int rowsOf(std::string_view line, int cols) {
  size_t width = 0;
  for (const char c : line) width = c == '\t' ? (width / 8 + 1) * 8 : width + 1;
  return width == 0 ? 1 : int((width + size_t(cols) - 1) / size_t(cols));
}

}  // namespace

std::span<const BuiltinEntry> filterTable() { return kFilters; }

Builtin findFilter(std::string_view upperName) {
  std::string_view base = upperName;
  if (base.size() > 4 && (base.ends_with(".COM") || base.ends_with(".EXE"))) base.remove_suffix(4);
  for (const BuiltinEntry& e : kFilters) {
    if (base == e.name) return e.run;
  }
  return nullptr;
}

// FIND [/V] [/C] [/N] [/I] "string" [files]: the lines holding the string
// (/V those without it), numbered (/N), or only counted (/C), ignoring case
// (/I). ERRORLEVEL 0 when a line was found, 1 when none, 2 after an error.
void cmdFind(const Text& tail) {
  Session& s = session();
  bool invert = false, count = false, numbers = false, ignoreCase = false;
  bool haveNeedle = false;
  std::string needle;
  std::vector<std::string> names;
  for (const Word& w : splitWords(tail, false)) {
    std::string letters;
    if (switchLetters(w, letters)) {
      for (const char c : letters) {
        if (c == 'V') invert = true;
        else if (c == 'C') count = true;
        else if (c == 'N') numbers = true;
        else if (c == 'I') ignoreCase = true;
        else {
          message("FIND: Invalid switch");
          s.errorlevel = 2;
          return;
        }
      }
    } else if (!haveNeedle) {
      if (w.raw[0] != '"') break;
      haveNeedle = true;
      needle = w.value;
    } else {
      names.push_back(w.value);
    }
  }
  if (!haveNeedle) {
    message("FIND: Parameter format not correct");
    s.errorlevel = 2;
    return;
  }
  const std::string wanted = ignoreCase ? upperText(needle) : needle;
  auto holds = [&](std::string_view line) {
    if (wanted.empty()) return false;
    return (ignoreCase ? upperText(line) : std::string(line)).find(wanted) != std::string::npos;
  };
  bool found = false;
  // One source: its header (none for standard input), then its lines or count.
  auto search = [&](std::string_view data, const std::string* header) {
    std::string out;
    size_t hits = 0, number = 0;
    for (const std::string_view line : linesOf(data)) {
      ++number;
      if (holds(line) == invert) continue;
      ++hits;
      if (count) continue;
      if (numbers) out += "[" + std::to_string(number) + "]";
      out.append(line);
      out += "\r\n";
    }
    found = found || hits > 0;
    if (count) out = std::to_string(hits) + "\r\n";
    if (header) out = "\r\n---------- " + *header + (count ? ": " : "\r\n") + out;
    say(out);
  };
  if (names.empty()) {
    std::string data;
    if (!readInput(data)) {
      if (!s.interrupted) s.errorlevel = 2;
      return;
    }
    search(data, nullptr);
    s.errorlevel = found ? 0 : 1;
    return;
  }
  bool failed = false;
  for (const std::string& name : names) {
    std::vector<std::string> files;
    if (hasWildcards(name)) {
      std::string dir, mask;
      splitPattern(name, dir, mask);
      for (const Match& m : findMatches(name, false)) files.push_back(dir + m.name);
    } else {
      files.push_back(name);
    }
    if (files.empty()) {
      message("File not found - " + upper(name));
      failed = true;
    }
    for (const std::string& file : files) {
      std::string data;
      const std::string header = upper(file);
      if (!readTextFile(file, data)) {
        message(readFailure(errno, header));
        failed = true;
        continue;
      }
      search(data, &header);
    }
  }
  s.errorlevel = failed ? 2 : found ? 0 : 1;
}

// SORT [/R] [/+n] [file]: the lines in DOS's order from column n on, in
// reverse with /R; lines that tie keep their order.
void cmdSort(const Text& tail) {
  Session& s = session();
  bool reverse = false;
  size_t column = 1;
  std::vector<std::string> names;
  for (const Word& w : splitWords(tail, false)) {
    const std::string sw = upper(w.raw);
    if (sw == "/R") {
      reverse = true;
    } else if (sw.size() > 2 && sw.rfind("/+", 0) == 0 && sw.find_first_not_of("0123456789", 2) == std::string::npos &&
               std::atoi(sw.c_str() + 2) > 0) {
      column = size_t(std::atoi(sw.c_str() + 2));
    } else if (!w.raw.empty() && w.raw[0] == '/') {
      message("Invalid switch - " + w.raw);
      s.errorlevel = 1;
      return;
    } else {
      names.push_back(w.value);
    }
  }
  if (names.size() > 1) {
    message("Too many parameters - " + names[1]);
    s.errorlevel = 1;
    return;
  }
  std::string data;
  if (names.empty() ? !readInput(data) : !readTextFile(names[0], data)) {
    if (!names.empty()) message(readFailure(errno, upper(names[0])));
    s.errorlevel = 1;
    return;
  }
  std::vector<std::string_view> lines = linesOf(data);
  auto key = [&](std::string_view line) { return line.size() < column ? std::string_view() : line.substr(column - 1); };
  std::stable_sort(lines.begin(), lines.end(), [&](std::string_view a, std::string_view b) {
    return reverse ? collatesBefore(key(b), key(a)) : collatesBefore(key(a), key(b));
  });
  std::string out;
  for (const std::string_view line : lines) {
    out.append(line);
    out += "\r\n";
  }
  say(out);
  s.errorlevel = 0;
}

// MORE [file]: the text a screen at a time, "-- More --" and a key from the
// console after each screenful.
void cmdMore(const Text& tail) {
  Session& s = session();
  const std::vector<Word> words = splitWords(tail, false);
  if (words.size() > 1) {
    message("Too many parameters - " + words[1].value);
    return;
  }
  std::string data;
  if (words.empty() ? !readInput(data) : !readTextFile(words[0].value, data)) {
    if (!words.empty()) message(readFailure(errno, upper(words[0].value)));
    return;
  }
  const ScreenSize screen = screenSize();
  int used = 0;
  bool paging = true;  // until the console has no more keys to give
  for (const std::string_view line : linesOf(data)) {
    const int rows = rowsOf(line, screen.cols);
    if (paging && used > 0 && used + rows > screen.rows - 1) {
      const dos::KeyMode keyMode(s.keys);
      say("-- More --");
      if (dos::consoleReadKey(s.keys) < 0) {
        if (dos::takeInterrupt()) {
          s.interrupted = true;
          say("^C\r\n");
          return;
        }
        paging = false;
      }
      say("\r\n");
      used = 0;
    }
    used += rows;
    say(std::string(line) + "\r\n");
  }
  s.errorlevel = 0;
}

}  // namespace command::cmd
