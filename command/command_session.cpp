// The interpreter as a program of its own: COMMAND's /C and /K, a batch file
// named on the command line, and the interactive prompt with PROMPT, the
// DOS line keys and a history.
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "command/command_internal.h"
#include "console/cp437.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "dos/exec.h"
#include "dos/lineinput.h"

namespace command {
namespace cmd {
namespace {

// Lines kept for Up and Down at the prompt.
constexpr size_t kHistoryLines = 200;
constexpr const char* kDefaultPrompt = "$P$G";

std::string twoDigits(unsigned n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; }

// How COMMAND was asked to run: the line after /C or /K, or none.
struct Request {
  enum { PROMPT, ONCE, STAY } mode = PROMPT;
  Text line;
};

// Reads COMMAND's switches from its tail: /C or /K and the rest of the line
// (also glued, "/CDIR"); other switches and a directory for COMMAND.COM
// before them are taken as DOS takes them, and do nothing here.
Request readRequest(const Text& tail) {
  Request r;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && isDelimiter(tail[i], false)) ++i;
    if (i + 1 < tail.size() && tail[i].c == '/' && (tail[i + 1].c == 'C' || tail[i + 1].c == 'c' ||
                                                    tail[i + 1].c == 'K' || tail[i + 1].c == 'k')) {
      r.mode = (tail[i + 1].c == 'C' || tail[i + 1].c == 'c') ? Request::ONCE : Request::STAY;
      r.line = trim(slice(tail, i + 2));
      return r;
    }
    while (i < tail.size() && !isDelimiter(tail[i], false)) ++i;
  }
  return r;
}

void runRequest(const Request& r) {
  Session& s = session();
  if (r.mode != Request::PROMPT) runLine(r.line);
  if (r.mode != Request::ONCE && !s.exiting) runPrompt();
}

// A word of the host's command line as the interpreter reads it: quoted
// again when it holds what would split or redirect it.
std::string quotedWord(const std::string& cp437) {
  if (!cp437.empty() && cp437.find_first_of(" \t|<>\"") == std::string::npos) return cp437;
  std::string q = "\"";
  for (const char c : cp437) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The batch file a command line names first: the host file itself when it
// is one, else what the search of the interpreter finds.
std::string batchHostPath(const std::string& given) {
  if (::access(given.c_str(), R_OK) == 0) {
    char resolved[PATH_MAX];
    if (::realpath(given.c_str(), resolved)) return resolved;
  }
  return findProgram(console::utf8ToCp437(given));
}

}  // namespace

std::string promptText() {
  std::string format = variable("PROMPT");
  if (format.empty()) format = kDefaultPrompt;
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '$' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    const char code = char(std::toupper(uint8_t(format[++i])));
    uint16_t a, b, c, d;
    switch (code) {
      case 'P': out += dos::currentDirectory(dos::currentDrive()); break;
      case 'N': out += char('A' + dos::currentDrive()); break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'B': out += '|'; break;
      case 'Q': out += '='; break;
      case '$': out += '$'; break;
      case '_': out += "\r\n"; break;
      case 'E': out += '\x1b'; break;
      case 'H': if (!out.empty()) out.pop_back(); break;
      case 'V': out += "Vornax DOS Version 1.00"; break;
      case 'T':
        GETTIME(a, b, c, d);
        out += twoDigits(a) + ":" + twoDigits(b) + ":" + twoDigits(c) + "." + twoDigits(d);
        break;
      case 'D': {
        static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        GETDATE(a, b, c, d);
        out += std::string(kDays[d % 7]) + " " + twoDigits(b) + "-" + twoDigits(c) + "-" + std::to_string(a);
        break;
      }
      default: break;  // DOS shows nothing for a code it does not know
    }
  }
  return out;
}

void runPrompt() {
  Session& s = session();
  bool ran = false;
  while (!s.exiting) {
    std::string line;
    const std::string prompt = s.echo ? (ran ? "\r\n" : "") + promptText() : std::string();
    const dos::LineEnd end = dos::readConsoleLine(s.in, s.out, prompt, line, s.history);
    if (end == dos::LineEnd::END) break;
    dos::takeInterrupt();
    s.interrupted = false;
    if (end == dos::LineEnd::BREAK) continue;
    ran = !str(trim(typed(line))).empty();
    if (!ran) continue;
    if (s.history.empty() || s.history.back() != line) s.history.push_back(line);
    if (s.history.size() > kHistoryLines) s.history.erase(s.history.begin());
    runLine(typed(line));
    dos::takeInterrupt();
    s.interrupted = false;
  }
}

void cmdCommand(const Text& tail) {
  Session& outer = session();
  Session inner;
  inner.in = outer.in;
  inner.keys = outer.keys;
  inner.out = outer.out;
  inner.err = outer.err;
  inner.errorlevel = outer.errorlevel;
  startEnvironment(inner, &outer.env);
  enterSession(&inner);
  runRequest(readRequest(tail));
  enterSession(&outer);
  outer.errorlevel = inner.errorlevel;
  ++outer.writes;
}

}  // namespace cmd

int runInterpreter(const std::vector<std::string>& args) {
  cmd::Session s;
  const CommandStreams& streams = cmd::commandStreams();
  s.in = s.keys = streams.in;
  s.out = streams.out;
  s.err = streams.err;
  cmd::startEnvironment(s, nullptr);
  cmd::Session* outer = cmd::enterSession(&s);
  dos::beginHandover();
  if (!args.empty() && !args[0].empty() && args[0][0] != '/') {
    // A batch file and its parameters: %0 as given.
    const std::string hostPath = cmd::batchHostPath(args[0]);
    if (hostPath.empty()) {
      cmd::message("Bad command or file name");
      s.errorlevel = 1;
    } else {
      std::vector<std::string> params;
      for (const std::string& a : args) params.push_back(console::utf8ToCp437(a));
      cmd::runBatch(hostPath, std::move(params), true);
    }
  } else {
    // The words after /C or /K are the line. One word is the line as it
    // stands (a shell's quotes kept it whole); several are joined, each put
    // back in quotes when it holds a blank, as a DOS program was given them.
    std::string tail;
    size_t i = 0;
    for (; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a.size() >= 2 && a[0] == '/' && (std::toupper(uint8_t(a[1])) == 'C' || std::toupper(uint8_t(a[1])) == 'K')) break;
    }
    if (i < args.size()) {
      std::vector<std::string> words;
      if (args[i].size() > 2) words.push_back(args[i].substr(2));
      words.insert(words.end(), args.begin() + long(i) + 1, args.end());
      tail = args[i].substr(0, 2) + " ";
      if (words.size() == 1) {
        tail += console::utf8ToCp437(words[0]);
      } else {
        for (const std::string& w : words) tail += cmd::quotedWord(console::utf8ToCp437(w)) + " ";
      }
    }
    cmd::runRequest(cmd::readRequest(cmd::typed(tail)));
  }
  dos::endHandover();
  cmd::enterSession(outer);
  return s.errorlevel;
}

}  // namespace command
