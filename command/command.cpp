// The interpreter's core: the session, running a line with its pipes and
// redirections, internal commands by name, and external programs found on
// the search path and started directly, never through a host shell.
#include "command/command.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unordered_map>

#include "command/command_internal.h"
#include "console/cp437.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "dos/exec.h"
#include "dos/openfile.h"

extern char** environ;

namespace command {
namespace {

CommandStreams gStreams;
cmd::Session* gSession = nullptr;

}  // namespace

void setCommandStreams(const CommandStreams& streams) { gStreams = streams; }

namespace cmd {
namespace {

constexpr BuiltinEntry kBuiltins[] = {
    {"BREAK", cmdBreak, 0},          {"CALL", cmdCall, 0},         {"CD", cmdCd, 0},
    {"CHCP", cmdChcp, 0},            {"CHDIR", cmdCd, 0},          {"CLS", cmdCls, 0},
    {"COMMAND", cmdCommand, MAYWRITE}, {"COMMAND.COM", cmdCommand, MAYWRITE},
    {"COPY", cmdCopy, MAYWRITE},     {"CTTY", cmdCtty, 0},         {"DATE", cmdDate, MAYWRITE},
    {"DEL", cmdDel, MAYWRITE},       {"DIR", cmdDir, 0},           {"ECHO", cmdEcho, 0},
    {"ERASE", cmdDel, MAYWRITE},     {"EXIT", cmdExit, 0},         {"FOR", cmdFor, 0},
    {"GOTO", cmdGoto, 0},            {"IF", cmdIf, 0},             {"LH", cmdLoadHigh, 0},
    {"LOADHIGH", cmdLoadHigh, 0},    {"MD", cmdMd, MAYWRITE},      {"MKDIR", cmdMd, MAYWRITE},
    {"PATH", cmdPath, 0},            {"PAUSE", cmdPause, MAYWRITE}, {"PROMPT", cmdPrompt, 0},
    {"RD", cmdRd, MAYWRITE},         {"REM", cmdRem, 0},           {"REN", cmdRen, MAYWRITE},
    {"RENAME", cmdRen, MAYWRITE},    {"RMDIR", cmdRd, MAYWRITE},   {"SET", cmdSet, 0},
    {"SHIFT", cmdShift, 0},          {"TIME", cmdTime, MAYWRITE},  {"TRUENAME", cmdTruename, 0},
    {"TYPE", cmdType, 0},            {"VER", cmdVer, 0},           {"VERIFY", cmdVerify, 0},
    {"VOL", cmdVol, 0},
};

// ==== Redirections and pipes ====

// A redirection's descriptor, with the printer it may hold open.
struct Target {
  int fd = -1;
  std::unique_ptr<dos::OpenFile> printer;
  Target() = default;
  Target(Target&& other) noexcept : fd(other.fd), printer(std::move(other.printer)) { other.fd = -1; }
  ~Target() {
    if (!printer && fd >= 0) ::close(fd);
  }
};

// Opens a redirection target; fd -1 after a message when it cannot. Device
// names: NUL is nothing, CON the console, PRN and LPT1 the printer.
Target openTarget(const Redirect& r) {
  Target t;
  std::string name = upper(r.target);
  if (!name.empty() && name.back() == ':') name.pop_back();
  const bool input = r.kind == Redirect::INPUT;
  if (name == "NUL" || (input && isPrinterName(name))) {
    t.fd = ::open("/dev/null", (input ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
  } else if (name == "CON") {
    // The console, where CTTY may have moved it.
    const Session& s = session();
    const int con = s.consoleMoved ? (input ? s.consoleIn : s.consoleOut) : (input ? gStreams.in : gStreams.out);
    t.fd = ::fcntl(con, F_DUPFD_CLOEXEC, 3);
  } else if (isPrinterName(name)) {
    t.printer = openPrinterOutput();
    if (t.printer) t.fd = t.printer->fd;
  } else if (input) {
    const dos::ResolvedPath p = dos::resolveDosPath(r.target, false);
    t.fd = p.error ? -1 : ::open(p.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (t.fd < 0) message("File not found");
  } else {
    const dos::ResolvedPath p = dos::resolveDosPath(r.target, true);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (r.kind == Redirect::APPEND ? O_APPEND : O_TRUNC);
    t.fd = p.error ? -1 : ::open(p.hostPath.c_str(), flags, 0666);
    if (t.fd < 0) message("File creation error");
  }
  return t;
}

// An unnamed temporary file that carries one stage's output to the next.
int pipeFile() {
  const char* dir = std::getenv("TMPDIR");
  const int fd = ::open(dir && *dir ? dir : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/vxpipeXXXXXX";
  const int made = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (made >= 0) ::unlink(tmpl.c_str());
  return made;
}

// ==== External programs ====

bool isBatchName(std::string_view name) {
  return name.size() > 4 && upper(name.substr(name.size() - 4)) == ".BAT";
}

// Whether a host file can be run: a batch file that can be read, or a
// program that can be executed.
// The answer of access() is kept while the file's status time stays the
// same (a change of its permissions or owner moves it): a loop that runs the
// same program or batch file a thousand times asks the kernel once.
bool runnable(const std::string& hostPath, bool batch) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  struct Answer {
    timespec ctime {};
    dev_t dev = 0;
    ino_t ino = 0;
    bool batch = false, ok = false;
  };
  static std::unordered_map<std::string, Answer> answers;
  Answer& a = answers[hostPath];
  if (a.ctime.tv_sec == st.st_ctim.tv_sec && a.ctime.tv_nsec == st.st_ctim.tv_nsec && a.dev == st.st_dev &&
      a.ino == st.st_ino && a.batch == batch) {
    return a.ok;
  }
  a = Answer{st.st_ctim, st.st_dev, st.st_ino, batch, ::access(hostPath.c_str(), batch ? R_OK : X_OK) == 0};
  return a.ok;
}

// The names to try for a command: with the extensions .COM, .EXE, .BAT and
// none, or just the name when it has an extension.
std::vector<std::string> candidates(std::string_view name) {
  const size_t sep = name.find_last_of("\\/:");
  const std::string_view base = sep == std::string_view::npos ? name : name.substr(sep + 1);
  if (base.find('.') != std::string_view::npos) return {std::string(name)};
  return {std::string(name) + ".COM", std::string(name) + ".EXE", std::string(name) + ".BAT",
          std::string(name)};
}

// The entries of a search directory by their upper-case DOS names, kept
// while the directory's modification time stays the same: a PATH directory
// holds thousands of names and is searched for every command.
struct DirIndex {
  timespec mtime {};
  std::unordered_multimap<std::string, std::string> byName;  // upper DOS name -> host name
};

const DirIndex* indexOf(const std::string& dir) {
  static std::unordered_map<std::string, DirIndex> cache;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  DirIndex& index = cache[dir];
  if (index.mtime.tv_sec == st.st_mtim.tv_sec && index.mtime.tv_nsec == st.st_mtim.tv_nsec &&
      !index.byName.empty()) {
    return &index;
  }
  index.byName.clear();
  index.mtime = st.st_mtim;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) index.byName.emplace(upper(dos::hostNameToDos(e->d_name)), e->d_name);
    ::closedir(d);
  }
  return &index;
}

// Looks in one host directory for the first candidate: the entry of exactly
// that name, else one that matches ignoring case.
std::string findInDirectory(const std::string& dir, const std::vector<std::string>& names) {
  const DirIndex* index = indexOf(dir);
  if (!index) return {};
  const std::string prefix = dir + (dir.back() == '/' ? "" : "/");
  for (const std::string& name : names) {
    const bool batch = isBatchName(name);
    const std::string exact = dos::dosNameToHost(name);
    const auto [from, to] = index->byName.equal_range(upper(name));
    std::vector<std::string> matches;
    for (auto it = from; it != to; ++it) matches.push_back(it->second);
    std::sort(matches.begin(), matches.end());
    const auto same = std::find(matches.begin(), matches.end(), exact);
    if (same != matches.end()) std::rotate(matches.begin(), same, same + 1);
    for (const std::string& m : matches) {
      if (runnable(prefix + m, batch)) return prefix + m;
    }
  }
  return {};
}

std::vector<std::string> splitAt(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(sep, start);
    if (end == std::string::npos) end = s.size();
    if (end > start) parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The search directories: the current one, the running program's, then PATH:
// host directories separated by ":", or DOS ones by ";". A batch file's
// "SET PATH=%PATH%;C:\BIN" joins the two, so with ";" a part that starts
// with "/" is still a list of host directories.
// Whether PATH is a DOS list: ";" separates, or it is one DOS directory
// ("C:\BIN", as the PATH command sets it).
bool isDosPathList(std::string_view path) {
  return path.find_first_of(";\\") != std::string_view::npos ||
         (path.size() >= 2 && path[1] == ':' && std::isalpha(uint8_t(path[0])));
}

std::vector<std::string> pathDirectories() {
  std::vector<std::string> dirs;
  const std::string path = variable("PATH");
  const bool dosList = isDosPathList(path);
  for (const std::string& part : splitAt(path, dosList ? ';' : ':')) {
    if (!dosList) {
      dirs.push_back(dos::cp437ToHost(part));
    } else if (part[0] == '/') {
      for (const std::string& host : splitAt(part, ':')) dirs.push_back(dos::cp437ToHost(host));
    } else if (const dos::ResolvedPath p = dos::resolveDosDir(part); !p.error) {
      dirs.push_back(p.hostPath);
    }
  }
  return dirs;
}


// The environment for a program: the session's, with a PATH that holds DOS
// directories given as the host directories they stand for.
std::vector<std::string> childEnvironment(const std::vector<std::string>& env) {
  std::vector<std::string> out = env;
  for (std::string& e : out) {
    if (e.size() < 5 || upper(e.substr(0, 5)) != "PATH=" || !isDosPathList(std::string_view(e).substr(5))) continue;
    std::string hostPath;
    for (const std::string& d : pathDirectories()) hostPath += (hostPath.empty() ? "" : ":") + d;
    e = e.substr(0, 5) + hostPath;
  }
  return out;
}

}  // namespace

// The directory of the running program, so that programs of this package
// find each other wherever they are installed. The program does not move
// while it runs, so it is looked up once.
const std::string& programDirectory() {
  static const std::string dir = [] {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    std::string p(buf, size_t(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash == 0 ? 1 : slash);
  }();
  return dir;
}

std::string findProgram(std::string_view name) {
  const std::vector<std::string> names = candidates(name);
  if (name.find_first_of("\\/:") != std::string_view::npos) {
    for (const std::string& n : names) {
      const dos::ResolvedPath p = dos::resolveDosPath(n, false);
      if (!p.error && runnable(p.hostPath, isBatchName(n))) return p.hostPath;
    }
    return {};
  }
  // The current directory, the running program's, then PATH, which is read
  // only when the first two do not have the program.
  for (const std::string& dir : {dos::currentHostDirectory(dos::currentDrive()), programDirectory()}) {
    if (dir.empty()) continue;
    const std::string found = findInDirectory(dir, names);
    if (!found.empty()) return found;
  }
  for (const std::string& dir : pathDirectories()) {
    if (dir.empty()) continue;
    const std::string found = findInDirectory(dir, names);
    if (!found.empty()) return found;
  }
  return {};
}

namespace {

void runExternal(const std::string& name, const Text& tail, bool call) {
  const std::string hostPath = findProgram(name);
  if (hostPath.empty()) {
    message("Bad command or file name");
    return;
  }
  if (isBatchName(hostPath)) {
    std::vector<std::string> params = {name};
    for (const Word& w : splitWords(tail, true)) params.push_back(w.value);
    runBatch(hostPath, std::move(params), call);
    return;
  }
  std::vector<std::string> args;
  for (const Word& w : splitWords(tail, false)) args.push_back(dos::cp437ToHost(w.value));
  Session& s = session();
  ++s.writes;
  const std::vector<std::string> env = childEnvironment(s.env);
  const dos::ChildResult r = dos::runProgram(hostPath, args, s.in, s.out, s.err, &env);
  if (r.dosError == 5) {
    message("Access denied");
  } else if (r.dosError == 8) {
    message("Insufficient memory");
  } else if (r.dosError) {
    message("Bad command or file name");
  } else {
    s.errorlevel = r.exitCode & 0xFF;
    // A program ended by Ctrl-C (or Ctrl-\) breaks the batch file; one that
    // crashed or was killed otherwise just gives its ERRORLEVEL.
    const int signal = (r.exitCode >> 8) ? (r.exitCode & 0xFF) - 128 : 0;
    if (signal == SIGINT || signal == SIGQUIT) s.interrupted = true;
    // The terminal echoed the Ctrl-C that ended the program; the question
    // that follows goes on the next line, as DOS puts it.
    if (signal == SIGINT && ::isatty(s.out)) say("\r\n");
  }
}

}  // namespace

Session& session() { return *gSession; }

const CommandStreams& commandStreams() { return gStreams; }

Session* enterSession(Session* s) {
  Session* outer = gSession;
  gSession = s;
  return outer;
}

namespace {

// What COMSPEC names when the environment has none: this interpreter's own
// program, vxcmd, beside the running program or on PATH, by its DOS path when
// it lies on a drive. Empty when it is not installed.
const std::string& interpreterProgram() {
  static const std::string comspec = [] {
    std::string host = programDirectory() + "/vxcmd";
    if (::access(host.c_str(), X_OK) != 0) {
      host.clear();
      const char* path = std::getenv("PATH");
      for (const std::string& dir : splitAt(path ? path : "", ':')) {
        if (::access((dir + "/vxcmd").c_str(), X_OK) == 0) {
          host = dir + "/vxcmd";
          break;
        }
      }
    }
    if (host.empty()) return std::string();
    const std::string asDos = dos::hostPathToDos(host);
    return asDos.empty() ? console::utf8ToCp437(host) : asDos;
  }();
  return comspec;
}

}  // namespace

void startEnvironment(Session& s, const std::vector<std::string>* from) {
  if (from) s.env = *from;
  else for (char** e = environ; e && *e; ++e) s.env.emplace_back(*e);
  const auto isComspec = [](const std::string& e) { return e.size() >= 8 && upper(e.substr(0, 8)) == "COMSPEC="; };
  const bool hasComspec = std::any_of(s.env.begin(), s.env.end(), [&](const std::string& e) { return isComspec(e) && e.size() > 8; });
  if (hasComspec || interpreterProgram().empty()) return;
  std::erase_if(s.env, isComspec);
  s.env.push_back("COMSPEC=" + dos::cp437ToHost(interpreterProgram()));
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return u;
}

bool readAll(int fd, std::string& data) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) data.append(buf, size_t(n));
    else if (n == 0) return true;
    else if (errno != EINTR) return false;
  }
}

bool readTextFile(const std::string& dosName, std::string& data) {
  const dos::ResolvedPath p = dos::resolveDosPath(dosName, false);
  if (p.error || isDirectory(p.hostPath)) {
    errno = ENOENT;
    return false;
  }
  const int fd = ::open(p.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = readAll(fd, data);
  const int err = errno;
  ::close(fd);
  errno = err;
  data.resize(std::min(data.size(), data.find('\x1a')));
  return ok;
}

std::string readFailure(int err, const std::string& name) {
  if (err == EACCES || err == EPERM) return "Access denied - " + name;
  if (err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG || err == 0) return "File not found - " + name;
  return "Read fault - " + name;
}

bool isPrinterName(std::string_view name) {
  std::string n = upper(name);
  if (!n.empty() && n.back() == ':') n.pop_back();
  return n == "PRN" || n == "LPT1";
}

std::unique_ptr<dos::OpenFile> openPrinterOutput() {
  // Asked first so that a printer that is not there gives a message here
  // and leaves no I/O result behind.
  auto f = std::make_unique<dos::OpenFile>();
  f->output = f->device = true;
  if (dos::printerStatus() != 0x90 || !dos::openPrinter(*f)) {
    IORESULT();
    message("Not ready error writing device PRN");
    return nullptr;
  }
  return f;
}

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

void say(std::string_view cp437) {
  Session& s = session();
  if (s.outputError) return;  // said once, after the command
  if (::isatty(s.out)) {
    dos::consoleWrite(s.out, cp437);
    return;
  }
  size_t written = 0;
  s.outputError = dos::writeAll(s.out, cp437.data(), cp437.size(), written);
}

void message(std::string_view cp437) {
  dos::consoleWrite(session().err, std::string(cp437) + "\r\n");
}

bool askYesNo(std::string_view question, bool atEnd) {
  Session& s = session();
  for (;;) {
    dos::consoleWrite(s.out, question);
    int key = dos::consoleReadKey(s.in);
    if (key < 0) {
      dos::consoleWrite(s.out, "\r\n");
      return atEnd;
    }
    // A line-buffered answer ("y" and Enter from a pipe) leaves its line end.
    while (key == '\r' || key == '\n' || key == ' ') key = dos::consoleReadKey(s.in);
    if (key == 'y' || key == 'Y' || key == 'n' || key == 'N') {
      dos::consoleWrite(s.out, std::string(1, char(key & ~0x20)) + "\r\n");
      return (key & ~0x20) == 'Y';
    }
    if (key < 0) {
      dos::consoleWrite(s.out, "\r\n");
      return atEnd;
    }
    dos::consoleWrite(s.out, "\r\n");
  }
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string_view nameOf(const std::string& entry) {
  const size_t eq = entry.find('=');
  return eq == std::string::npos ? std::string_view() : std::string_view(entry.data(), eq);
}

}  // namespace

std::string variable(std::string_view name) {
  Session& s = session();
  if (const auto it = s.values.find(std::string(name)); it != s.values.end()) return it->second;
  const std::string* loose = nullptr;
  const std::string* exact = nullptr;
  for (const std::string& e : s.env) {
    const std::string_view n = nameOf(e);
    if (n.empty()) continue;
    if (n == name) {
      exact = &e;
      break;
    }
    if (!loose && sameIgnoringCase(n, name)) loose = &e;
  }
  const std::string* found = exact ? exact : loose;
  std::string value = found ? console::utf8ToCp437(std::string_view(*found).substr(nameOf(*found).size() + 1))
                            : std::string();
  s.values.emplace(std::string(name), value);
  return value;
}

void setVariable(std::string_view name, std::string_view cp437Value) {
  Session& s = session();
  std::vector<std::string>& env = s.env;
  const std::string upperName = upper(name);
  // A loop sets the same variable again and again: when it was the last one
  // set, it is the last entry and the only one of its name, and its value
  // is replaced where it stands.
  const std::string hostName = dos::cp437ToHost(upperName);
  if (s.lastSet == upperName && !env.empty() && env.back().size() > hostName.size() &&
      env.back().compare(0, hostName.size(), hostName) == 0 && env.back()[hostName.size()] == '=') {
    env.pop_back();
  } else {
    std::erase_if(env, [&](const std::string& e) {
      const std::string_view n = nameOf(e);
      return !n.empty() && sameIgnoringCase(n, name);
    });
  }
  s.lastSet.clear();
  if (!cp437Value.empty()) {
    env.push_back(hostName + "=" + dos::cp437ToHost(cp437Value));
    s.lastSet = upperName;
  }
  // Every spelling of the name now finds this value.
  std::unordered_map<std::string, std::string>& values = session().values;
  values.clear();
  values.emplace(upperName, std::string(cp437Value));
}

Builtin findBuiltin(std::string_view upperName) {
  // Every line of a batch file looks its command up: by a hash of the name,
  // not a walk through the table.
  static const std::unordered_map<std::string_view, Builtin> byName = [] {
    std::unordered_map<std::string_view, Builtin> m;
    for (const BuiltinEntry& e : kBuiltins) m.emplace(e.name, e.run);
    return m;
  }();
  const auto it = byName.find(upperName);
  return it == byName.end() ? nullptr : it->second;
}

namespace {

// Runs one stage's command on the streams `in` and `out`, then says what
// output failed and follows CTTY: `savedIn` and `savedOut`, the console the
// line goes back to, move with it.
void runStage(const Text& command, int in, int out, int& savedIn, int& savedOut) {
  Session& s = session();
  s.in = in;
  s.out = out;
  s.lineIn = savedIn;
  s.lineOut = savedOut;
  const unsigned moves = s.consoleMoves;
  runCommand(command);
  // Output that could not be written is said once, and IF ERRORLEVEL 1
  // sees it.
  if (s.outputError) {
    const int err = s.outputError;
    s.outputError = 0;
    message(err == ENOSPC || err == EDQUOT ? "Insufficient disk space" : "Write fault");
    s.errorlevel = std::max(s.errorlevel, 1);
  }
  // CTTY moved the console: it stays moved after this line.
  if (s.consoleMoves != moves) {
    savedIn = s.consoleIn;
    savedOut = s.consoleOut;
  }
  s.in = savedIn;
  s.out = savedOut;
}

}  // namespace

void runLine(Text line) {
  Session& s = session();
  Text whole = trim(std::move(line));
  if (whole.empty()) return;
  plainLoneQuote(whole);
  if (isRemark(whole)) return;
  int savedIn = s.in, savedOut = s.out;
  // Most lines have no pipe and no redirection: they run as they are.
  // (Three searches for one character each: each is a memchr, where a
  // search for any of three walks the line a character at a time.)
  const std::string& chars = whole.chars();
  if (chars.find('|') == std::string::npos && chars.find('<') == std::string::npos &&
      chars.find('>') == std::string::npos) {
    runStage(whole, savedIn, savedOut, savedIn, savedOut);
    return;
  }

  std::vector<Stage> stages;
  if (!parsePipeline(whole, stages)) {
    message("Syntax error");
    return;
  }
  int carried = -1;  // the previous stage's output, rewound
  for (size_t i = 0; i < stages.size() && !s.exiting; ++i) {
    std::vector<Target> opened;
    int in = carried >= 0 ? carried : savedIn;
    int out = savedOut;
    int next = -1;
    if (i + 1 < stages.size()) {
      next = pipeFile();
      if (next < 0) {
        message("Intermediate file error during pipe");
        break;
      }
      out = next;
    }
    bool ok = true;
    for (const Redirect& r : stages[i].redirects) {
      if (r.kind != Redirect::INPUT) ++s.writes;
      Target t = openTarget(r);
      if (t.fd < 0) {
        ok = false;
        break;
      }
      if (r.kind == Redirect::INPUT) in = t.fd;
      else out = t.fd;
      opened.push_back(std::move(t));
    }
    if (ok) runStage(stages[i].command, in, out, savedIn, savedOut);
    opened.clear();
    if (carried >= 0) ::close(carried);
    carried = -1;
    if (next >= 0) {
      ::lseek(next, 0, SEEK_SET);
      carried = next;
    }
    if (!ok) break;
  }
  if (carried >= 0) ::close(carried);
}

// After a command that may have written a file a running batch file is
// looked at again: the flag of its table entry says so.
void noteWrites(Builtin run) {
  // A loop runs the same few commands: the last answer is kept.
  static Builtin last = nullptr;
  static bool lastWrites = false;
  if (run == last) {
    if (lastWrites) ++session().writes;
    return;
  }
  for (const auto& table : {std::span<const BuiltinEntry>(kBuiltins), filterTable()}) {
    for (const BuiltinEntry& e : table) {
      if (e.run == run) {
        last = run;
        lastWrites = (e.flags & MAYWRITE) != 0;
        if (lastWrites) ++session().writes;
        return;
      }
    }
  }
}

bool isRemark(const Text& whole) {
  return whole.size() >= 3 && upper(str(slice(whole, 0, 3))) == "REM" &&
         (whole.size() == 3 || isDelimiter(whole[3], true) || whole[3].c == '.');
}

CommandName readCommandName(const Text& command) {
  CommandName c;
  // The command without the blanks around it and the delimiters before it.
  size_t b = 0, end = command.size();
  while (b < end && (command[b].c == ' ' || command[b].c == '\t')) ++b;
  while (end > b && (command[end - 1].c == ' ' || command[end - 1].c == '\t')) --end;
  while (b < end && isDelimiter(command[b], true)) ++b;
  c.at = b;
  if (b >= end) {
    c.none = true;
    return c;
  }
  // A quoted name is a program's name, whatever it holds.
  if (command[b].c == '"' && (command[b].can & CANQUOTE)) {
    const std::vector<Word> words = splitWords(slice(command, b, end), false, 1);
    c.program = words[0].value;
    c.tail = b + words[0].end;
    return c;
  }
  size_t e = b;
  while (e < end && !isDelimiter(command[e], true) && !(command[e].c == '"' && (command[e].can & CANQUOTE))) ++e;
  const std::string word = command.chars().substr(b, e - b);
  const std::string name = upper(word);
  c.tail = e;
  if (name.size() == 2 && name[1] == ':' && name[0] >= 'A' && name[0] <= 'Z') {
    c.drive = true;
    c.program = name;
    return c;
  }
  if ((c.run = findBuiltin(name)) || (c.run = findFilter(name))) return c;
  // "CD..", "CD\", "ECHO.", "DIR/W", "CHOICE/C:YN": a built-in name runs into
  // its argument.
  const size_t cut = name.find_first_of("./\\");
  if (cut != std::string::npos && cut > 0) {
    c.run = findBuiltin(name.substr(0, cut));
    if (!c.run && name[cut] == '/') c.run = findFilter(name.substr(0, cut));
    if (c.run) {
      c.tail = b + cut;
      return c;
    }
  }
  c.program = word;
  return c;
}

void runCommand(const Text& command, bool call) {
  const CommandName c = readCommandName(command);
  if (c.none) return;
  // The arguments end where the command's trailing blanks begin.
  size_t end = command.size();
  while (end > c.tail && (command[end - 1].c == ' ' || command[end - 1].c == '\t')) --end;
  const Text tail = slice(command, c.tail, end);
  if (c.drive) {
    if (dos::selectDrive(c.program[0] - 'A') != 0) message("Invalid drive specification");
  } else if (c.run) {
    noteWrites(c.run);
    c.run(tail);
  } else {
    runExternal(c.program, tail, call);
  }
}

}  // namespace cmd

int runCommandLine(std::string_view line) {
  cmd::Session fresh;
  cmd::Session* outer = gSession;
  fresh.in = gStreams.in;
  fresh.keys = gStreams.in;
  fresh.out = gStreams.out;
  fresh.err = gStreams.err;
  cmd::startEnvironment(fresh, nullptr);
  gSession = &fresh;
  dos::beginHandover();
  cmd::runLine(cmd::typed(line));
  dos::endHandover();
  gSession = outer;
  return fresh.errorlevel;
}

bool findsCommand(std::string_view name) {
  cmd::Session fresh;
  cmd::Session* outer = gSession;
  for (char** e = environ; e && *e; ++e) fresh.env.emplace_back(*e);
  gSession = &fresh;
  const bool found = !cmd::findProgram(name).empty();
  gSession = outer;
  return found;
}

}  // namespace command
