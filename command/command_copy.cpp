// COPY: files to files, directories, wildcard names and devices; sources
// joined with "+" or through a wildcard into one file; text (/A) and binary
// (/B) modes. A destination file is built beside its name and takes the name
// in one step, so a copy that fails or is refused leaves the old file whole.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "command/command_internal.h"
#include "console/cp437.h"
#include "console/terminal_owner.h"
#include "dos/dospath.h"
#include "dos/exec.h"
#include "dos/openfile.h"

namespace command::cmd {
namespace {

constexpr char kEof = '\x1a';

// ==== The COPY line ====

enum class Mode { UNSET, TEXT, BINARY };

struct Operand {
  std::string name;
  Mode mode = Mode::UNSET;
};

struct CopyLine {
  std::vector<Operand> sources;
  std::optional<Operand> dest;
  bool plus = false;  // a "+" was written: the sources are joined
  Mode last = Mode::UNSET;  // the last /A or /B, for a destination not written
};

bool isSwitch(const Word& w) {
  return w.raw[0] == '/' && (w.raw.size() == 2 || upper(w.raw) == "/-Y");
}

// Reads the COPY line. "+" joins wherever it stands unquoted ("A+B", "A + B",
// "A+ B"); a "+" in a quoted name or a batch parameter is part of the name.
// /A and /B apply to the name before them and to every name after, up to the
// next such switch. A name after the destination is returned in `extra`.
CopyLine parseCopy(const Text& tail, std::string& extra) {
  // "+" and the switches stand apart from the names they touch: DOS reads
  // "A.TXT/A+B.TXT" as A.TXT, /A, +, B.TXT. A "/" is a switch only before a
  // letter of one and the end of the word, so a host path ("/tmp/a.txt")
  // stays a name.
  Text spaced;
  bool quoted = false;
  const auto switchAt = [&](size_t i) -> size_t {
    size_t letter = i + 1;
    if (letter < tail.size() && tail[letter].c == '-') ++letter;
    if (letter >= tail.size() || std::string_view("AaBbVvYy").find(tail[letter].c) == std::string_view::npos) return 0;
    const size_t after = letter + 1;
    if (after < tail.size() && !isDelimiter(tail[after], true) && tail[after].c != '+' && tail[after].c != '/') return 0;
    return after - i;
  };
  for (size_t i = 0; i < tail.size(); ++i) {
    const Ch ch = tail[i];
    const bool acts = (ch.can & CANQUOTE) != 0;
    if (acts && ch.c == '"') quoted = !quoted;
    if (acts && !quoted && ch.c == '+') {
      spaced.append(" + ", TYPED);
    } else if (const size_t n = acts && !quoted && ch.c == '/' ? switchAt(i) : 0) {
      spaced.append(" ", TYPED);
      spaced.append(slice(tail, i, i + n));
      spaced.append(" ", TYPED);
      i += n - 1;
    } else {
      spaced.push_back(ch);
    }
  }
  CopyLine line;
  Mode mode = Mode::UNSET;
  Operand* last = nullptr;
  bool wantSource = true;
  for (const Word& w : splitWords(spaced, true)) {
    if (w.raw == "+") {
      line.plus = wantSource = true;
      last = nullptr;
    } else if (isSwitch(w)) {
      // /V and /Y are accepted and change nothing.
      const char c = upper(w.raw)[1];
      if (c != 'A' && c != 'B') continue;
      mode = c == 'A' ? Mode::TEXT : Mode::BINARY;
      if (last) last->mode = mode;
      line.last = mode;
    } else if (wantSource) {
      line.sources.push_back({w.value, mode});
      last = &line.sources.back();
      wantSource = false;
    } else if (!line.dest) {
      line.dest = Operand{w.value, mode};
      last = &*line.dest;
    } else if (extra.empty()) {
      extra = w.value;
    }
  }
  return line;
}

// The device a COPY name stands for: "CON", "NUL", "PRN" (LPT1 too), with
// or without a colon; empty for a file.
std::string copyDevice(std::string_view name) {
  if (isPrinterName(name)) return "PRN";
  std::string n = upper(name);
  if (!n.empty() && n.back() == ':') n.pop_back();
  return n == "CON" || n == "NUL" ? n : std::string();
}

std::string copiedLine(int n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%9d file(s) copied\r\n", n);
  return buf;
}

std::string baseName(const std::string& hostPath) { return hostPath.substr(hostPath.rfind('/') + 1); }

// The files a source stands for: the matches of a wildcard, the files of a
// directory, or the one file.
std::vector<Match> sourceFiles(const std::string& name) {
  std::string pattern = name;
  if (!hasWildcards(pattern)) {
    const dos::ResolvedPath p = dos::resolveDosPath(pattern, false);
    if (!p.error && isDirectory(p.hostPath)) pattern = joinPattern(pattern, "*.*");
  }
  return findMatches(pattern, false);
}

// ==== Where the bytes go ====

// A new file built in the directory of the one it replaces. Until commit
// the old file is untouched; one that is never committed leaves nothing.
struct Staged {
  std::string target;  // the file replaced: a link's target when the name is a link
  std::string temp;    // the staged file's name once it has one
  int fd = -1;
  Staged() = default;
  Staged(const Staged&) = delete;
  Staged& operator=(const Staged&) = delete;
  ~Staged() {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
  }
};

std::string directoryOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
}

// The staged file's names: ".vxcopy" and six random characters where the
// host has no unnamed files, ".vxcopyPID.N" for the name it takes just
// before the rename.
constexpr std::string_view kStagePrefix = ".vxcopy";

// Whether a name has the shape of a staged file, and the process that made
// it (0 when the name does not say).
bool isStagedName(std::string_view name, pid_t& pid) {
  pid = 0;
  if (!name.starts_with(kStagePrefix)) return false;
  const std::string_view rest = name.substr(kStagePrefix.size());
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return rest.size() == 6;
  if (dot == 0 || dot + 1 >= rest.size() ||
      rest.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos ||
      rest.substr(dot + 1).find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  pid = pid_t(std::atol(std::string(rest.substr(0, dot)).c_str()));
  return pid > 0;
}

// Removes what copies killed part-way left in `dir`: staged files that no
// copy holds locked and whose process, where the name gives it, is gone.
// Looked at once per directory in a run.
void clearStaleCopies(const std::string& dir) {
  static std::vector<std::string> cleared;
  if (std::find(cleared.begin(), cleared.end(), dir) != cleared.end()) return;
  cleared.push_back(dir);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    pid_t pid = 0;
    if (!isStagedName(e->d_name, pid)) continue;
    if (pid > 0 && (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    const std::string path = dir + "/" + e->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

// Opens the staged file: unnamed while it is written where the host allows,
// so a kill part-way leaves no trace; locked while the copy runs, so that
// another copy never takes it for one that was stopped.
bool stage(const std::string& hostPath, mode_t mode, Staged& s) {
  s.target = hostPath;
  if (char* real = ::realpath(hostPath.c_str(), nullptr)) {
    s.target = real;
    std::free(real);
  }
  const std::string dir = directoryOf(s.target);
  clearStaleCopies(dir);
  s.fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (s.fd >= 0) {
    ::flock(s.fd, LOCK_EX);
    return true;
  }
  std::string name = dir + "/" + std::string(kStagePrefix) + "XXXXXX";
  s.fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (s.fd < 0) return false;
  ::flock(s.fd, LOCK_EX);
  s.temp = name;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(s.fd, mode & ~mask);
  return true;
}

// Gives the staged file the target's name in one step; an existing target
// passes on its permissions. Returns 0 or the errno.
int commit(Staged& s) {
  struct stat st {};
  if (::stat(s.target.c_str(), &st) == 0) {
    if (::fchown(s.fd, st.st_uid, st.st_gid) != 0) {
      // Only root may give a file away; anyone else's copy stays theirs.
    }
    ::fchmod(s.fd, st.st_mode & 0777);
  }
  if (s.temp.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(s.fd);
    const std::string stem = directoryOf(s.target) + "/" + std::string(kStagePrefix) + std::to_string(::getpid()) + ".";
    for (int n = 0; s.temp.empty(); ++n) {
      const std::string name = stem + std::to_string(n);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) s.temp = name;
      else if (errno != EEXIST) return errno;
    }
  }
  const int fd = s.fd;
  s.fd = -1;
  if (::close(fd) != 0) return errno;
  if (::rename(s.temp.c_str(), s.target.c_str()) != 0) return errno;
  s.temp.clear();
  return 0;
}

// The destination of a copy: the console, NUL, the printer, or a file.
struct Destination {
  bool console = false;
  int fd = -1;  // -1 with console false: NUL
  int error = 0;  // errno of the first failed write
  std::unique_ptr<dos::OpenFile> printer;
  Staged staged;
  bool inPlace = false;  // an existing file that is no regular file, written as it is

  Destination() = default;
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  ~Destination() {
    if (inPlace && fd >= 0) ::close(fd);
  }

  bool put(std::string_view bytes) {
    if (console) say(bytes);
    if (console || fd < 0 || error) return error == 0;
    size_t written = 0;
    error = dos::writeAll(fd, bytes.data(), bytes.size(), written);
    return error == 0;
  }
};

// Opens a device destination; false after a message.
bool openDevice(const std::string& device, Destination& d) {
  d.console = device == "CON";
  if (device != "PRN") return true;
  d.printer = openPrinterOutput();
  if (!d.printer) return false;
  d.fd = d.printer->fd;
  return true;
}

// Opens a file destination whose new file gets `mode` (the first source's
// permissions); false after a message. In a directory where no new file can
// be made, an existing file that may be written is rewritten in place,
// unless it is also read (`alsoSource`).
bool openFile(const std::string& hostPath, const std::string& dosName, mode_t mode, bool alsoSource,
              Destination& d) {
  struct stat st {};
  const bool exists = ::stat(hostPath.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) {
      message("File creation error");
      return false;
    }
    if (S_ISREG(st.st_mode) && dos::readOnlyEntry(hostPath)) {
      message("Access denied - " + dosName);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      d.inPlace = true;
      d.fd = ::open(hostPath.c_str(), O_WRONLY | O_CLOEXEC);
      if (d.fd < 0) message("File creation error");
      return d.fd >= 0;
    }
  }
  if (!stage(hostPath, mode & 0777, d.staged)) {
    if (exists && !alsoSource && (errno == EACCES || errno == EPERM) &&
        (d.fd = ::open(hostPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)) >= 0) {
      d.inPlace = true;
      return true;
    }
    message(errno == EACCES || errno == EPERM || errno == EROFS ? "Access denied - " + dosName
                                                                 : std::string("File creation error"));
    return false;
  }
  d.fd = d.staged.fd;
  return true;
}

// Ends a file destination: the new file takes its name. False after a
// message, the old file then left as it was.
bool finishFile(Destination& d) {
  int err = d.error;
  if (d.inPlace) {
    if (::close(d.fd) != 0 && !err) err = errno;
  } else if (!err) {
    err = commit(d.staged);
  }
  d.fd = -1;
  if (!err) return true;
  message(err == ENOSPC || err == EDQUOT ? "Insufficient disk space" : "File creation error");
  return false;
}

// Sends a file's bytes, in text mode only those before its first ^Z. False
// when it cannot be read (errno says why) or the destination fails.
bool sendFile(const std::string& hostPath, bool text, Destination& d) {
  const int in = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int err = 0;
  bool ok = true;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      err = errno;
      break;
    }
    const std::string_view chunk(buf, size_t(n));
    const size_t eof = text ? chunk.find(kEof) : std::string_view::npos;
    if (!d.put(chunk.substr(0, eof))) {
      ok = false;
      break;
    }
    if (eof != std::string_view::npos) break;
  }
  ::close(in);
  errno = err;
  return ok;
}

// The message for a source that sendFile could not read, naming the cause.
void cannotRead(const std::string& name) {
  message(readFailure(errno, name));
}

mode_t permissionsOf(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 ? st.st_mode & 0777 : 0666;
}

// ==== The forms of COPY ====

// A source file with the mode it is read in.
struct Source {
  Match file;
  bool text;
  std::string shown;  // the name as COPY lists it: the directory as typed, then the file's name
};

// COPY CON and COPY NUL: the typed text, or nothing, to a file or a device.
// A file made from the console ends in ^Z, as DOS copies text.
void copyFromDevice(const std::string& device, const std::string& dest) {
  const std::string to = copyDevice(dest);
  if (dest.empty() || to == device) {
    message("File cannot be copied onto itself");
    say(copiedLine(0));
    return;
  }
  dos::ResolvedPath file;
  if (to.empty()) {
    file = dos::resolveDosPath(dest, true);
    if (file.error || isDirectory(file.hostPath)) {
      message("File creation error");
      say(copiedLine(0));
      return;
    }
  }
  std::string text;
  if (device == "CON" && !readConsoleText(session().in, text)) return;
  if (device == "CON" && to.empty()) text += kEof;
  Destination d;
  bool ok = to.empty() ? openFile(file.hostPath, dest, 0666, false, d) : openDevice(to, d);
  if (ok) ok = d.put(text);
  if (to.empty() && d.fd >= 0) ok = finishFile(d) && ok;
  say(copiedLine(ok ? 1 : 0));
}

// Several sources into one file or device: each read in its mode, the names
// shown as they go, ^Z at the end in text mode. A destination that is one
// of the later sources would be emptied before it is read, so that copy is
// refused and the file kept.
void joinFiles(const std::vector<Source>& sources, const std::string& target, const std::string& targetName,
               const std::string& device, bool textEnd) {
  for (size_t i = 1; i < sources.size() && device.empty(); ++i) {
    if (sameFile(sources[i].file.hostPath, target)) {
      message("Content of destination lost before copy");
      say(copiedLine(0));
      return;
    }
  }
  Destination d;
  const bool opened = device.empty() ? openFile(target, targetName, permissionsOf(sources[0].file.hostPath),
                                                          sameFile(sources[0].file.hostPath, target), d)
                                     : openDevice(device, d);
  if (!opened) {
    say(copiedLine(0));
    return;
  }
  bool ok = true;
  for (const Source& s : sources) {
    say(s.shown + "\r\n");
    if (sendFile(s.file.hostPath, s.text, d)) continue;
    if (!d.error) {
      // A source that cannot be read would leave a part of the join in the
      // destination's place: nothing is written.
      cannotRead(s.file.name);
      say(copiedLine(0));
      return;
    }
    ok = false;
    break;
  }
  if (ok && textEnd && device.empty()) ok = d.put(std::string_view(&kEof, 1));
  if (device.empty()) ok = finishFile(d) && ok;
  say(copiedLine(ok ? 1 : 0));
}

// One file onto another, keeping its date. False after a message.
bool copyFile(const Source& s, const std::string& target, const std::string& targetName, bool textEnd) {
  Destination d;
  if (!openFile(target, targetName, permissionsOf(s.file.hostPath), false, d)) return false;
  bool ok = sendFile(s.file.hostPath, s.text, d);
  if (ok && textEnd) ok = d.put(std::string_view(&kEof, 1));
  if (!ok && !d.error) {
    cannotRead(s.file.name);
    return false;
  }
  struct stat st {};
  if (ok && !d.inPlace && ::stat(s.file.hostPath.c_str(), &st) == 0) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(d.fd, times);
  }
  return finishFile(d) && ok;
}

}  // namespace

bool readConsoleText(int fd, std::string& text) {
  // A terminal stays in line mode with its echo, but ^Z is a character
  // there rather than a stop of this program.
  const console::owner::TextInputMode mode(fd);
  const bool tty = mode.set();
  bool ok = true;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR && !dos::takeInterrupt()) continue;
    if (n < 0) {
      ok = false;
      if (errno == EINTR) session().interrupted = true;
      else message("Read fault");
      break;
    }
    if (n == 0) break;
    std::string_view chunk(buf, size_t(n));
    const size_t eof = chunk.find(kEof);
    for (const char c : chunk.substr(0, eof)) {
      if (tty && c == '\n') text += '\r';
      text += c;
    }
    if (eof != std::string_view::npos) break;
  }
  if (tty) text = console::utf8ToCp437(text);
  return ok;
}

void cmdCopy(const Text& tail) {
  std::string extra;
  const CopyLine line = parseCopy(tail, extra);
  if (line.sources.empty()) {
    message("Required parameter missing");
    return;
  }
  if (!extra.empty()) {
    message("Too many parameters - " + extra);
    return;
  }
  const std::string destName = line.dest ? line.dest->name : std::string();
  if (const std::string device = copyDevice(line.sources[0].name);
      !line.plus && (device == "CON" || device == "NUL")) {
    copyFromDevice(device, destName);
    return;
  }

  // Where the copy goes: a device, a directory, a wildcard name or a file.
  const std::string device = copyDevice(destName);
  std::string targetDir, mask, targetFile;
  bool toDirectory = false, toTemplate = false;
  if (!line.dest && !line.plus) {
    targetDir = dos::currentHostDirectory(dos::currentDrive());
    toDirectory = true;
  } else if (line.dest && device.empty()) {
    if (hasWildcards(destName)) {
      std::string dir;
      splitPattern(destName, dir, mask);
      const dos::ResolvedPath p = dos::resolveDosDir(dirArgument(dir));
      targetDir = p.hostPath;
      toTemplate = !p.error;
    } else {
      const dos::ResolvedPath p = dos::resolveDosPath(destName, true);
      if (!p.error && p.exists && isDirectory(p.hostPath)) {
        targetDir = p.hostPath;
        toDirectory = true;
      } else if (!p.error) {
        targetFile = p.hostPath;
      }
    }
    if (!toDirectory && !toTemplate && targetFile.empty()) {
      message("Invalid directory");
      say(copiedLine(0));
      return;
    }
  }

  // The source files, each with its mode. Joining several into one reads
  // text unless /B says otherwise; a plain copy is binary unless /A.
  bool several = line.plus;
  std::vector<std::pair<const Operand*, std::vector<Match>>> found;
  for (const Operand& op : line.sources) {
    found.emplace_back(&op, sourceFiles(op.name));
    if (found.back().second.empty()) message("File not found - " + op.name);
    several = several || hasWildcards(op.name) || found.back().second.size() > 1;
  }
  const bool join = line.plus || (several && !targetFile.empty());
  const Mode fallback = join ? Mode::TEXT : Mode::BINARY;
  auto textMode = [&](Mode m) { return (m == Mode::UNSET ? fallback : m) == Mode::TEXT; };
  std::vector<Source> sources;
  for (const auto& [op, files] : found) {
    // The console shows a file as TYPE does, up to its ^Z.
    const bool text = op->mode == Mode::UNSET && device == "CON" ? true : textMode(op->mode);
    std::string typedDir, mask;
    splitPattern(op->name, typedDir, mask);
    // A directory named as the source lists its files under it.
    if (!files.empty() && !hasWildcards(op->name) && isDirectory(dos::resolveDosPath(op->name, false).hostPath)) {
      typedDir = joinPattern(op->name, "");
    }
    for (const Match& m : files) sources.push_back({m, text, typedDir + m.name});
  }
  if (sources.empty()) {
    say(copiedLine(0));
    return;
  }
  const bool textEnd = textMode(line.dest ? line.dest->mode : line.last);

  if (join) {
    // Without a destination the first source is added to: COPY A+B appends.
    std::string target = targetFile, targetName = destName;
    const Match& first = sources[0].file;
    if (!line.dest) {
      // COPY A+B adds to A; with no A there is nothing to add to, and the
      // next source must not be taken for it (and rewritten as text).
      if (found[0].second.empty()) {
        say(copiedLine(0));
        return;
      }
      target = first.hostPath;
      targetName = first.name;
    } else if (toDirectory) {
      target = targetDir + (targetDir.back() == '/' ? "" : "/") + baseName(first.hostPath);
      targetName = first.name;
    } else if (toTemplate) {
      targetName = applyTemplate(mask, first.name);
      target = targetDir + (targetDir.back() == '/' ? "" : "/") + dos::dosNameToHost(targetName);
    }
    joinFiles(sources, target, targetName, device, textEnd);
    return;
  }

  const bool listNames = several;
  if (!device.empty()) {
    Destination d;
    if (!openDevice(device, d)) {
      say(copiedLine(0));
      return;
    }
    int copied = 0;
    for (const Source& s : sources) {
      if (listNames) say(s.shown + "\r\n");
      if (sendFile(s.file.hostPath, s.text, d)) ++copied;
      else if (!d.error) cannotRead(s.file.name);
    }
    say(copiedLine(copied));
    return;
  }
  int copied = 0;
  for (const Source& s : sources) {
    std::string target = targetFile, targetName = destName;
    if (toTemplate) {
      targetName = applyTemplate(mask, s.file.name);
      target = targetDir + (targetDir.back() == '/' ? "" : "/") + dos::dosNameToHost(targetName);
    } else if (toDirectory) {
      target = targetDir + (targetDir.back() == '/' ? "" : "/") + baseName(s.file.hostPath);
      targetName = s.file.name;
    }
    if (listNames) say(s.shown + "\r\n");
    if (sameFile(s.file.hostPath, target)) {
      message("File cannot be copied onto itself");
      continue;
    }
    if (copyFile(s, target, targetName, textEnd)) ++copied;
  }
  say(copiedLine(copied));
}

}  // namespace command::cmd

namespace command::cmd {

bool copyWholeFile(const std::string& sourceHost, const std::string& sourceName, const std::string& targetHost,
                   const std::string& targetName) {
  const Source s{Match{sourceName, sourceHost, false}, false, sourceName};
  return copyFile(s, targetHost, targetName, false);
}

}  // namespace command::cmd
