// Batch files and the commands that steer them: labels and GOTO, CALL,
// SHIFT, IF, FOR, ECHO with its state per batch file, SET, PAUSE, EXIT.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "command/command_internal.h"
#include "console/cp437.h"
#include "console/shutdown.h"
#include "dos/dospath.h"
#include "dos/exec.h"

namespace command::cmd {
namespace {

// Deep enough for any real batch file, shallow enough that a file calling
// itself for ever ends with a message instead of exhausting the stack.
constexpr size_t kMaxNesting = 60;

// The size and time of the file, or false when it cannot be looked at.
bool fileStamp(const std::string& hostPath, int64_t& size, int64_t& mtimeNs, uint64_t& inode) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  size = int64_t(st.st_size);
  mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  inode = uint64_t(st.st_ino);
  return true;
}

}  // namespace

void appendLines(Batch& b, const std::string& data, size_t from, size_t end) {
  size_t start = from;
  while (start < end) {
    size_t stop = data.find('\n', start);
    if (stop == std::string::npos || stop > end) stop = end;
    std::string line = data.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    b.lines.push_back(std::move(line));
    b.offsets.push_back(start);
    start = stop + 1;
  }
}

namespace {

// Reads the batch file's text. When `resumeAt` is not npos, the file was
// rewritten under the run: the next line is the one DOS would read, from
// that byte on, wherever it falls in the new text.
bool readText(Batch& b, size_t resumeAt) {
  const int fd = ::open(b.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string data;
  bool ok = true;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    b.size = int64_t(st.st_size);
    b.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    b.inode = uint64_t(st.st_ino);
    // One read of a byte more than the file holds: a shorter answer is its
    // end, so no second read is needed to find it.
    data.resize(size_t(st.st_size) + 1);
    ssize_t n;
    do n = ::read(fd, data.data(), data.size());
    while (n < 0 && errno == EINTR);
    ok = n >= 0;
    data.resize(n > 0 ? size_t(n) : 0);
    if (ok && size_t(n) > size_t(st.st_size)) {
      std::string rest;
      ok = readAll(fd, rest);
      data += rest;
    }
  } else {
    b.size = b.mtimeNs = -1;
    ok = readAll(fd, data);
  }
  ::close(fd);
  const size_t eof = data.find('\x1a');
  if (eof != std::string::npos) data.resize(eof);
  b.lines.clear();
  b.offsets.clear();
  b.labels.clear();
  b.labelsBuilt = false;
  b.end = data.size();
  if (resumeAt == std::string::npos) {
    appendLines(b, data, 0, data.size());
    return ok;
  }
  const size_t at = std::min(resumeAt, data.size());
  appendLines(b, data, 0, at);
  b.next = b.lines.size();
  appendLines(b, data, at, data.size());
  return ok;
}

// Reads the text again when the file was rewritten since it was read.
void followChanges(Batch& b) {
  int64_t size = 0, mtimeNs = 0;
  uint64_t inode = 0;
  if (!fileStamp(b.hostPath, size, mtimeNs, inode) || (size == b.size && mtimeNs == b.mtimeNs && inode == b.inode)) return;
  const size_t at = b.next < b.offsets.size() ? b.offsets[b.next] : b.end;
  readText(b, at);
}

std::string prompt() { return dos::currentDirectory(dos::currentDrive()) + ">"; }

bool& echoState() {
  Session& s = session();
  return s.batches.empty() ? s.echo : s.batches.back().echo;
}


}  // namespace

bool isLabelLine(std::string_view text) {
  const size_t i = text.find_first_not_of(" \t");
  return i != std::string_view::npos && text[i] == ':';
}

namespace {

// Runs the next line of the innermost batch file.
void step() {
  Session& s = session();
  ENDIFSIGNALLED();  // a batch file that loops must not keep the program from ending
  if (dos::takeInterrupt()) s.interrupted = true;
  if (s.interrupted) {
    s.interrupted = false;
    if (askYesNo("Terminate batch job (Y/N)? ", true)) {
      s.batches.clear();
      return;
    }
  }
  Batch& b = s.batches.back();
  if (b.checkedAt != s.writes) {
    followChanges(b);
    b.checkedAt = s.writes;
  }
  if (b.next >= b.lines.size()) {
    s.batches.pop_back();
    return;
  }
  const std::string line = b.lines[b.next++];
  if (isLabelLine(line)) return;
  const size_t depth = s.batches.size();
  Text text = expandBatchLine(
      line,
      [&](int n) {
        const Batch& cur = s.batches[depth - 1];
        const size_t i = cur.shift + size_t(n);
        return i < cur.params.size() ? cur.params[i] : std::string();
      },
      [](std::string_view name) { return variable(name); });
  text = trim(std::move(text));
  bool quiet = false;
  while (!text.empty() && text[0].c == '@' && (text[0].can & CANOPERATE)) {
    quiet = true;
    text = trim(slice(text, 1));
  }
  if (text.empty()) return;
  // The blanks before the command are shown too: DOS shows the line as
  // written.
  if (b.echo && !quiet) say("\r\n" + prompt() + line.substr(0, line.find_first_not_of(" \t")) + str(text) + "\r\n");
  runLine(std::move(text));
}

}  // namespace

namespace {

// A label is the first word after the colon, blanks before it skipped:
// ":  MENU", ":MENU shows the menu" and "GOTO :MENU" all mean MENU. As on
// DOS only its first eight characters count, ignoring case.
constexpr size_t kSignificant = 8;
constexpr std::string_view kEnds = " \t,;=+";

std::string labelName(std::string_view text, size_t from, bool whole) {
  const size_t b = text.find_first_not_of(kEnds, from);
  if (b == std::string_view::npos) return std::string();
  const size_t e = std::min(text.find_first_of(kEnds, b), text.size());
  return upper(text.substr(b, whole ? e - b : std::min(e - b, kSignificant)));
}

}  // namespace

std::string labelOf(std::string_view line, bool whole) {
  const size_t colon = line.find_first_not_of(" \t");
  if (colon == std::string::npos || line[colon] != ':') return std::string();
  return labelName(line, colon + 1, whole);
}

std::string targetName(std::string_view target, bool whole) {
  size_t from = target.find_first_not_of(kEnds);
  if (from != std::string_view::npos && target[from] == ':') ++from;
  return from == std::string_view::npos ? std::string() : labelName(target, from, whole);
}

size_t findLabel(Batch& b, std::string_view target) {
  const std::string wanted = targetName(target);
  if (wanted.empty()) return std::string::npos;
  if (!b.labelsBuilt) {
    for (size_t i = 0; i < b.lines.size(); ++i) {
      std::string name = labelOf(b.lines[i]);
      if (!name.empty()) b.labels.emplace(std::move(name), i);  // the first one stays
    }
    b.labelsBuilt = true;
  }
  const auto it = b.labels.find(wanted);
  return it == b.labels.end() ? std::string::npos : it->second;
}

// The text of the batch file last started from each path, kept while the
// file's size, time and inode stay the same: a loop that CALLs a second
// batch file a thousand times reads it once and looks at it each time.
bool readCached(Batch& b) {
  struct Cached {
    int64_t size = -1, mtimeNs = -1;
    uint64_t inode = 0;
    std::vector<std::string> lines;
    std::vector<size_t> offsets;
    size_t end = 0;
  };
  static std::unordered_map<std::string, Cached> cache;
  int64_t size = 0, mtimeNs = 0;
  uint64_t inode = 0;
  if (!fileStamp(b.hostPath, size, mtimeNs, inode)) return false;
  Cached& c = cache[b.hostPath];
  if (c.size == size && c.mtimeNs == mtimeNs && c.inode == inode && size >= 0) {
    b.size = size;
    b.mtimeNs = mtimeNs;
    b.inode = inode;
    b.lines = c.lines;
    b.offsets = c.offsets;
    b.end = c.end;
    return true;
  }
  if (!readText(b, std::string::npos)) return false;
  // Only a regular file's text is kept: a FIFO or a device is read afresh.
  if (b.size >= 0) c = Cached{b.size, b.mtimeNs, b.inode, b.lines, b.offsets, b.end};
  return true;
}

void runBatch(const std::string& hostPath, std::vector<std::string> params, bool call) {
  Session& s = session();
  Batch b;
  b.hostPath = hostPath;
  if (!readCached(b)) {
    message("Batch file missing");
    return;
  }
  b.params = std::move(params);
  b.echo = echoState();
  if (!call && !s.batches.empty()) {
    b.gotos = s.batches.back().gotos + 1;
    b.checkedAt = s.writes;
    s.batches.back() = std::move(b);
    return;
  }
  if (s.batches.size() >= kMaxNesting) {
    message("Insufficient memory");
    return;
  }
  b.checkedAt = s.writes;  // just read
  s.batches.push_back(std::move(b));
  const size_t depth = s.batches.size();
  while (s.batches.size() >= depth && !s.exiting) step();
  if (s.exiting) s.batches.clear();
}

void cmdCall(const Text& tail) { runCommand(tail, true); }

// On a terminal the screen is cleared; into a file or pipe go the bytes
// ANSI.SYS would have been given, as DOS writes them.
void cmdCls(const Text&) {
  Session& s = session();
  if (::isatty(s.out)) dos::consoleClear(s.out);
  else say("\x1b[2J");
}

void cmdEcho(const Text& tail) {
  // The first character after the name ("ECHO hi", "ECHO.") only separates.
  const Text text = tail.empty() ? Text{} : slice(tail, 1);
  const std::string word = upper(str(trim(text)));
  if (tail.empty() || (word.empty() && tail[0].c != '.')) {
    say(echoState() ? "ECHO is on\r\n" : "ECHO is off\r\n");
  } else if (word == "ON" && tail[0].c != '.') {
    echoState() = true;
  } else if (word == "OFF" && tail[0].c != '.') {
    echoState() = false;
  } else {
    say(str(text) + "\r\n");
  }
}

void cmdExit(const Text& tail) {
  Session& s = session();
  const std::vector<Word> w = splitWords(tail, true, 1);
  if (!w.empty()) s.errorlevel = std::atoi(w[0].value.c_str()) & 0xFF;
  s.exiting = true;
}

void cmdGoto(const Text& tail) {
  Session& s = session();
  if (s.batches.empty()) return;
  Batch& b = s.batches.back();
  ++b.gotos;
  const size_t at = findLabel(b, str(tail));
  if (at == std::string::npos) {
    message("Label not found");
    b.next = b.lines.size();
    return;
  }
  b.next = at + 1;
}

void cmdShift(const Text&) {
  Session& s = session();
  if (!s.batches.empty()) ++s.batches.back().shift;
}

void cmdPause(const Text&) {
  Session& s = session();
  const dos::KeyMode keyMode(s.in);
  say("Press any key to continue . . .");
  if (dos::consoleReadKey(s.in) < 0 && dos::takeInterrupt()) {
    s.interrupted = true;
    say("^C");  // the key is not echoed, so the break is shown as DOS shows it
  }
  say("\r\n");
}

void cmdRem(const Text&) {}

void cmdVer(const Text&) { say("\r\nVornax DOS Version 1.00\r\n\r\n"); }

void cmdSet(const Text& tail) {
  const std::string text = str(trim(tail));
  if (text.empty()) {
    for (const std::string& e : session().env) say(console::utf8ToCp437(e) + "\r\n");
    return;
  }
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    message("Syntax error");
    return;
  }
  setVariable(text.substr(0, eq), text.substr(eq + 1));
}

void cmdPath(const Text& tail) {
  // PATH shows the search path, PATH ; empties it, PATH dirs sets it.
  std::string text = str(trim(tail));
  if (!text.empty() && (text[0] == '=' || text[0] == ' ')) text = str(trim(typed(text.substr(1))));
  if (text.empty()) {
    const std::string path = variable("PATH");
    say(path.empty() ? "No Path\r\n" : "PATH=" + path + "\r\n");
  } else {
    // DOS upper-cases the path it is given (batch files use "PATH %1" to
    // upper-case a word); a host directory ("/usr/bin") keeps its case,
    // which Linux names need.
    if (text == ";") text.clear();
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = std::min(text.find(';', start), text.size());
      if (text[start] != '/') {
        for (size_t i = start; i < end; ++i) text[i] = char(dos::upperDosLetter(text[i]));
      }
      start = end + 1;
    }
    setVariable("PATH", text);
  }
}

// The first word of an IF's text, upper case and without its quotes, when it
// is one of the keywords NOT, ERRORLEVEL and EXIST; empty otherwise. Looks at
// no more of the text than a keyword's length, so that a long comparison is
// read once, by the comparison.
std::string ifKeyword(const Text& t) {
  size_t i = 0;
  while (i < t.size() && isDelimiter(t[i], true)) ++i;
  std::string k;
  bool quoted = false;
  for (; i < t.size() && k.size() <= 10; ++i) {
    if (!quoted && isDelimiter(t[i], true)) break;
    if (t[i].c == '"' && (t[i].can & CANQUOTE)) {
      quoted = !quoted;
    } else {
      k += char(std::toupper(uint8_t(t[i].c)));
    }
  }
  if (i < t.size() && (quoted || !isDelimiter(t[i], true))) return std::string();
  return k == "NOT" || k == "ERRORLEVEL" || k == "EXIST" ? k : std::string();
}

bool parseIf(const Text& tail, IfParts& p) {
  p = IfParts{};
  auto fail = [&](IfParts::Fault fault, size_t at) {
    p.fault = fault;
    p.at = at;
    return false;
  };
  // The condition's text from `base` on: after NOT, the rest.
  size_t base = 0;
  Text t = tail;
  std::string kw = ifKeyword(t);
  if (kw == "NOT") {
    p.negate = true;
    base = splitWords(t, true, 1)[0].end;
    t = slice(tail, base);
    kw = ifKeyword(t);
  }
  if (trim(t).empty()) return fail(IfParts::NOCONDITION, tail.size());
  std::vector<Word> w;
  if (!kw.empty()) w = splitWords(t, true, 2);
  if ((kw == "ERRORLEVEL" || kw == "EXIST") && w.size() < 2) return fail(IfParts::NOOPERAND, base + w[0].end);
  if (kw == "ERRORLEVEL" || kw == "EXIST") {
    p.kind = kw == "ERRORLEVEL" ? IfParts::ERRORLEVEL : IfParts::EXIST;
    p.operand = w[1].value;
    p.operandAt = base + w[1].begin;
    if (p.kind == IfParts::ERRORLEVEL && upper(p.operand) == "NOT") return fail(IfParts::MISPLACEDNOT, p.operandAt);
    p.rest = base + w[1].end;
    if (p.kind == IfParts::ERRORLEVEL && p.operand.find_first_not_of("0123456789") != std::string::npos) {
      // Not a number: DOS reads it all the same (errorlevelNumber), so the
      // line runs; the fault stays for a checker to point at.
      p.fault = IfParts::BADNUMBER;
      p.at = p.operandAt;
    }
  } else {
    // s1==s2, compared as written, quotes included; blanks may surround "==".
    size_t i = 0;
    while (i < t.size() && isDelimiter(t[i], false)) ++i;
    auto isEq = [&](size_t k) {
      return k + 1 < t.size() && t[k].c == '=' && t[k + 1].c == '=' && (t[k].can & CANQUOTE) &&
             (t[k + 1].can & CANQUOTE);
    };
    auto readOperand = [&](std::string& out) {
      const std::string& chars = t.chars();
      const size_t from = i;
      while (i < t.size()) {
        if (isDelimiter(t[i], false) || isEq(i)) break;
        if (t[i].c == '"' && (t[i].can & CANQUOTE)) {
          // Inside quotes only the quote that closes them matters.
          size_t close = chars.find('"', i + 1);
          while (close != std::string::npos && !(t[close].can & CANQUOTE)) close = chars.find('"', close + 1);
          i = close == std::string::npos ? t.size() : close + 1;
          continue;
        }
        ++i;
      }
      out.assign(chars, from, i - from);
    };
    p.operandAt = base + i;
    readOperand(p.operand);
    while (i < t.size() && isDelimiter(t[i], false)) ++i;
    if (!isEq(i)) {
      // "IF NOT NOT A==B", "IF A NOT==B": a NOT where the comparison goes.
      if (upper(p.operand) == "NOT") return fail(IfParts::MISPLACEDNOT, p.operandAt);
      const std::vector<Word> next = splitWords(slice(t, i), true, 1);
      if (!next.empty() && upper(next[0].value) == "NOT") return fail(IfParts::MISPLACEDNOT, base + i);
      return fail(IfParts::NOEQUALS, base + i);
    }
    const size_t eq = i;
    while (i < t.size() && t[i].c == '=' && (t[i].can & CANQUOTE)) ++i;
    while (i < t.size() && isDelimiter(t[i], false)) ++i;
    p.secondAt = base + i;
    readOperand(p.second);
    if (p.operand.empty() || p.second.empty()) return fail(IfParts::MISSINGSIDE, base + eq);
    p.rest = base + i;
  }
  if (trim(slice(tail, p.rest)).empty()) return fail(IfParts::NOCOMMAND, p.rest);
  return p.fault == IfParts::NONE;
}

uint8_t errorlevelNumber(std::string_view digits) {
  // As DOS reads it, without looking at what the characters are: each one
  // minus '0', the number so far times ten, modulo 256. "255" is 255, and
  // "HY" is 25, which "FOR %%Z IN (A B ... Z) DO IF ERRORLEVEL H%%Z" relies
  // on to turn an exit code into a drive letter.
  unsigned n = 0;
  for (const char c : digits) n = (n * 10 + unsigned(uint8_t(c) - uint8_t('0'))) & 0xFF;
  return uint8_t(n);
}

void cmdIf(const Text& tail) {
  Session& s = session();
  IfParts p;
  if (!parseIf(tail, p) && p.fault != IfParts::BADNUMBER) {
    message("Syntax error");
    return;
  }
  bool cond = false;
  if (p.kind == IfParts::ERRORLEVEL) {
    cond = s.errorlevel >= errorlevelNumber(p.operand);
  } else if (p.kind == IfParts::EXIST) {
    const std::string& name = p.operand;
    const size_t sep = name.find_last_of("\\/:");
    const std::string last = upper(sep == std::string::npos ? name : name.substr(sep + 1));
    if (last == "NUL") {
      // The device NUL is in every directory: "IF EXIST DIR\NUL" asks
      // whether the directory exists.
      std::string dir = sep == std::string::npos ? std::string(".") : name.substr(0, sep + 1);
      if (dir.size() > 1 && dir.back() != ':' && dir[dir.size() - 2] != ':') dir.pop_back();
      cond = !dos::resolveDosDir(dir).error;
    } else if (hasWildcards(name)) {
      cond = !findMatches(name, false).empty();
    } else {
      const dos::ResolvedPath r = dos::resolveDosPath(name, false);
      cond = !r.error && r.exists;
    }
  } else {
    cond = p.operand == p.second;
  }
  if (cond != p.negate) runCommand(slice(tail, p.rest));
}

bool parseFor(const Text& tail, ForParts& p) {
  p = ForParts{};
  auto fail = [&](ForParts::Fault fault, size_t at) {
    p.fault = fault;
    p.at = at;
    return false;
  };
  // FOR %V IN (set) DO command
  size_t b = 0, e = tail.size();
  while (b < e && (tail[b].c == ' ' || tail[b].c == '\t')) ++b;
  while (e > b && (tail[e - 1].c == ' ' || tail[e - 1].c == '\t')) --e;
  if (e - b < 2 || tail[b].c != '%' || !(tail[b].can & CANFORVAR)) return fail(ForParts::NOVARIABLE, b);
  p.var = tail[b + 1].c;
  size_t at = b + 2;
  const Text t = slice(tail, 0, e);
  std::vector<Word> w = splitWords(slice(t, at), true, 1);
  if (w.empty() || upper(w[0].value) != "IN") return fail(ForParts::NOIN, w.empty() ? e : at + w[0].begin);
  at += w[0].end;
  while (at < e && isDelimiter(t[at], true)) ++at;
  if (at >= e || t[at].c != '(') return fail(ForParts::NOSET, at);
  size_t close = at + 1;
  while (close < e && !(t[close].c == ')' && (t[close].can & CANQUOTE))) ++close;
  if (close >= e) return fail(ForParts::NOCLOSE, at);
  p.setAt = at + 1;
  p.items = splitWords(slice(t, at + 1, close), true);
  at = close + 1;
  w = splitWords(slice(t, at), true, 1);
  if (w.empty() || upper(w[0].value) != "DO") return fail(ForParts::NODO, w.empty() ? e : at + w[0].begin);
  at += w[0].end;
  while (at < e && (t[at].c == ' ' || t[at].c == '\t')) ++at;
  if (at >= e) return fail(ForParts::NOCOMMAND, e);
  p.body = at;
  p.bodyEnd = e;
  return true;
}

void cmdFor(const Text& tail) {
  Session& s = session();
  ForParts p;
  if (!parseFor(tail, p)) {
    message("Syntax error");
    return;
  }
  const char var = p.var;
  const std::vector<Word>& items = p.items;
  const Text body = slice(tail, p.body, p.bodyEnd);
  std::vector<std::string> values;
  for (const Word& item : items) {
    if (!hasWildcards(item.value)) {
      values.push_back(item.value);
      continue;
    }
    const size_t sep = item.value.find_last_of("\\/:");
    const std::string dir = sep == std::string::npos ? std::string() : item.value.substr(0, sep + 1);
    for (const Match& m : findMatches(item.value, false)) values.push_back(dir + m.name);
  }
  const size_t depth = s.batches.size();
  const unsigned gotos = depth ? s.batches.back().gotos : 0;
  for (const std::string& v : values) {
    Text command;
    for (size_t i = 0; i < body.size(); ++i) {
      if (body[i].c == '%' && (body[i].can & CANFORVAR) && i + 1 < body.size() && body[i + 1].c == var) {
        command.append(v, PLAIN);
        ++i;
      } else {
        command.push_back(body[i]);
      }
    }
    runCommand(command);
    // A GOTO in this batch file leaves the FOR, as "FOR %%A IN (1 2 3) DO IF
    // %1==%%A GOTO ..." relies on; one in a batch file it CALLs does not.
    if (s.exiting || s.batches.size() < depth || (depth && s.batches.back().gotos != gotos)) break;
  }
}

}  // namespace command::cmd
