// The interpreter's file commands: CD, COPY, DEL, DIR, MD, RD, REN, TYPE.
// They work on host files found through the DOS path layer, with their own
// DOS messages, and leave the run time's I/O result alone.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "command/command_internal.h"
#include "console/cp437.h"
#include "dos/dospath.h"
#include "dos/exec.h"
#include "dos/openfile.h"

namespace command::cmd {
namespace {

std::vector<std::string> words(const Text& tail, bool withSwitches = false) {
  std::vector<std::string> out;
  for (const Word& w : splitWords(tail, true)) {
    if (!withSwitches && !w.value.empty() && w.value[0] == '/' && w.raw[0] != '"' && w.value.size() <= 2) continue;
    out.push_back(w.value);
  }
  return out;
}

// The directory part of a pattern (with its separator) and the mask after it.
void splitPattern(std::string_view pattern, std::string& dir, std::string& mask) {
  const size_t sep = pattern.find_last_of("\\/:");
  dir = sep == std::string_view::npos ? std::string() : std::string(pattern.substr(0, sep + 1));
  mask = std::string(pattern.substr(dir.size()));
}

// A directory part as resolveDosDir takes it: no trailing separator except
// for a root ("C:\", "\").
std::string dirArgument(std::string dir) {
  if (dir.empty()) return ".";
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

std::string joinPattern(const std::string& dir, std::string_view mask) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':') return dir + std::string(mask);
  return dir + "\\" + std::string(mask);
}

std::string baseName(const std::string& hostPath) { return hostPath.substr(hostPath.rfind('/') + 1); }

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool isDirectory(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A DOS name made from a wildcard template ("*.BAK", "A?C.*") and a name.
std::string applyTemplate(std::string_view tmpl, std::string_view name) {
  auto split = [](std::string_view s, std::string_view& base, std::string_view& ext) {
    const size_t dot = s.rfind('.');
    base = dot == std::string_view::npos ? s : s.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  };
  auto part = [](std::string_view t, std::string_view n) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '*') {
        if (i < n.size()) out += n.substr(i);
        break;
      }
      if (t[i] == '?') {
        if (i < n.size()) out += n[i];
      } else {
        out += t[i];
      }
    }
    return out;
  };
  std::string_view tb, te, nb, ne;
  split(tmpl, tb, te);
  split(name, nb, ne);
  const std::string base = part(tb, nb);
  const std::string ext = part(te, ne);
  return ext.empty() ? base : base + "." + ext;
}

// Copies the bytes from one descriptor to another.
bool pump(int in, int out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

bool copyBytesTo(const std::string& from, int out) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const bool ok = pump(in, out);
  ::close(in);
  return ok;
}

// Copies a file's bytes; `append` adds them to what the target holds.
bool copyBytes(const std::string& from, const std::string& to, bool append) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  ::fstat(in, &st);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                         st.st_mode & 0777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  const bool ok = pump(in, out);
  // A copy keeps the date of its source, as DOS does.
  if (ok && !append) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  ::close(in);
  return ::close(out) == 0 && ok;
}

std::string withCommas(unsigned long long n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// The name column of a DIR line: "NAME     EXT" for an 8.3 name, else the
// whole name.
std::string dirName(const std::string& name) {
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
  if (base.size() <= 8 && ext.size() <= 3 && base.find_first_of(". ") == std::string::npos) {
    return format("%-8s %-3s", base.c_str(), ext.c_str());
  }
  return format("%-12s", name.c_str());
}

// The device a COPY name stands for: "CON", "NUL", "PRN" (LPT1 too), with
// or without a colon; empty for a file.
std::string copyDevice(std::string_view name) {
  if (isPrinterName(name)) return "PRN";
  std::string n = upper(name);
  if (!n.empty() && n.back() == ':') n.pop_back();
  return n == "CON" || n == "NUL" ? n : std::string();
}

// What the user types for COPY CON: lines up to a ^Z or the end of the input.
// A terminal stays in line mode with its echo, but ^Z is a character there,
// Enter gives CR LF as on the PC and the typed text becomes CP437. False
// after a Ctrl-C.
bool readConsoleText(int fd, std::string& text) {
  termios saved {};
  const bool tty = ::tcgetattr(fd, &saved) == 0;
  if (tty) {
    termios t = saved;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    ::tcsetattr(fd, TCSANOW, &t);
  }
  bool ok = true;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR && !dos::takeInterrupt()) continue;
    if (n < 0) {
      ok = errno != EINTR;
      if (!ok) session().interrupted = true;
      break;
    }
    if (n == 0) break;
    std::string_view chunk(buf, size_t(n));
    const size_t eof = chunk.find('\x1a');
    for (const char c : chunk.substr(0, eof)) {
      if (tty && c == '\n') text += '\r';
      text += c;
    }
    if (eof != std::string_view::npos) break;
  }
  if (tty) {
    ::tcsetattr(fd, TCSANOW, &saved);
    text = console::utf8ToCp437(text);
  }
  return ok;
}

bool writeBytes(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(size_t(n));
  }
  return true;
}

// Copies the files found to a device: the console shows each as TYPE does,
// NUL takes them, the printer gets their bytes. `listNames` names each file
// first, as a copy of several files does.
void copyToDevice(const std::vector<Match>& found, const std::string& device, bool listNames) {
  std::unique_ptr<dos::OpenFile> printer;
  if (device == "PRN" && !(printer = openPrinterOutput())) {
    say("        0 file(s) copied\r\n");
    return;
  }
  int copied = 0;
  for (const Match& m : found) {
    if (listNames) say(m.name + "\r\n");
    if (device == "PRN") {
      if (copyBytesTo(m.hostPath, printer->fd)) ++copied;
      continue;
    }
    const int fd = ::open(m.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::string data;
    if (fd < 0 || !readAll(fd, data)) {
      if (fd >= 0) ::close(fd);
      continue;
    }
    ::close(fd);
    if (device == "CON") say(std::string_view(data).substr(0, data.find('\x1a')));
    ++copied;
  }
  say(format("%9d file(s) copied\r\n", copied));
}

// COPY CON and COPY NUL: the typed text, or nothing, to a file or a device.
// A file made from the console ends in ^Z, as DOS copies text.
void copyFromDevice(const std::string& device, const std::string& dest) {
  const std::string to = copyDevice(dest);
  if (dest.empty() || to == device) {
    message("File cannot be copied onto itself");
    say("        0 file(s) copied\r\n");
    return;
  }
  dos::ResolvedPath file;
  if (to.empty()) {
    file = dos::resolveDosPath(dest, true);
    if (file.error || isDirectory(file.hostPath)) {
      message("File creation error");
      say("        0 file(s) copied\r\n");
      return;
    }
  }
  std::string text;
  if (device == "CON" && !readConsoleText(session().in, text)) return;
  if (device == "CON" && to.empty()) text += '\x1a';
  bool ok = true;
  if (to == "CON") {
    say(text);
  } else if (to == "PRN") {
    std::unique_ptr<dos::OpenFile> printer = openPrinterOutput();
    ok = printer && writeBytes(printer->fd, text);
  } else if (to.empty()) {
    const int fd = ::open(file.hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ok = fd >= 0 && writeBytes(fd, text);
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) message("File creation error");
  }
  say(format("%9d file(s) copied\r\n", ok ? 1 : 0));
}

}  // namespace

std::vector<Match> findMatches(std::string_view pattern, bool withDirectories) {
  std::string dir, mask;
  splitPattern(pattern, dir, mask);
  if (mask.empty()) mask = "*.*";
  std::vector<Match> found;
  const dos::ResolvedPath where = dos::resolveDosDir(dirArgument(dir));
  if (where.error) return found;
  DIR* d = ::opendir(where.hostPath.c_str());
  if (!d) return found;
  while (const dirent* e = ::readdir(d)) {
    const std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    if (host[0] == '.' && mask[0] != '.') continue;
    const std::string name = dos::hostNameToDos(host);
    if (!dos::matchesDosMask(mask, name)) continue;
    Match m{name, where.hostPath + (where.hostPath.back() == '/' ? "" : "/") + host, false};
    struct stat st {};
    if (::stat(m.hostPath.c_str(), &st) != 0) continue;
    m.directory = S_ISDIR(st.st_mode);
    if (m.directory ? !withDirectories : !S_ISREG(st.st_mode)) continue;
    found.push_back(std::move(m));
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.name < b.name; });
  return found;
}

void cmdCd(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  if (w.empty() || (w[0].size() == 2 && w[0][1] == ':')) {
    const int drive = w.empty() ? dos::currentDrive() : upper(w[0])[0] - 'A';
    const std::string dir = drive >= 0 && drive < 26 ? dos::currentDirectory(drive) : std::string();
    if (dir.empty()) message("Invalid drive specification");
    else say(dir + "\r\n");
    return;
  }
  // CD changes a drive's directory but never the current drive.
  const int drive = dos::currentDrive();
  const uint16_t rc = dos::changeDirectory(w[0]);
  dos::selectDrive(drive);
  if (rc == dos::DOSINVALIDDRIVE) message("Invalid drive specification");
  else if (rc) message("Invalid directory");
}

void cmdMd(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  if (w.empty()) {
    message("Required parameter missing");
    return;
  }
  const dos::ResolvedPath p = dos::resolveDosPath(w[0], true);
  if (p.error || p.exists || ::mkdir(p.hostPath.c_str(), 0777) != 0) message("Unable to create directory");
}

void cmdRd(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  if (w.empty()) {
    message("Required parameter missing");
    return;
  }
  const dos::ResolvedPath p = dos::resolveDosDir(w[0]);
  if (!p.error && sameFile(p.hostPath, dos::currentHostDirectory(dos::currentDrive()))) {
    message("Attempt to remove current directory - " + w[0]);
    return;
  }
  if (p.error || ::rmdir(p.hostPath.c_str()) != 0) {
    message("Invalid path, not directory,\r\nor directory not empty");
  }
}

void cmdType(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  if (w.empty()) {
    message("Required parameter missing");
    return;
  }
  if (hasWildcards(w[0])) {
    message("Invalid filename or file not found");
    return;
  }
  const dos::ResolvedPath p = dos::resolveDosPath(w[0], false);
  const int fd = p.error || isDirectory(p.hostPath) ? -1 : ::open(p.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    message("File not found - " + w[0]);
    return;
  }
  std::string data;
  readAll(fd, data);
  ::close(fd);
  // A text file ends at its first 1Ah, as TYPE shows it.
  const size_t eof = data.find('\x1a');
  if (eof != std::string::npos) data.resize(eof);
  say(data);
}

void cmdDel(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  if (w.empty()) {
    message("Required parameter missing");
    return;
  }
  std::string pattern = w[0];
  if (!hasWildcards(pattern)) {
    const dos::ResolvedPath p = dos::resolveDosPath(pattern, false);
    if (!p.error && isDirectory(p.hostPath)) pattern = joinPattern(pattern, "*.*");
  }
  std::string dir, mask;
  splitPattern(pattern, dir, mask);
  if ((mask == "*.*" || mask == "*") &&
      !askYesNo("All files in directory will be deleted!\r\nAre you sure (Y/N)?", false)) {
    return;
  }
  const std::vector<Match> found = findMatches(pattern, false);
  if (found.empty()) {
    message("File not found");
    return;
  }
  for (const Match& m : found) {
    // A file without write permission is read-only to DOS (the listing marks
    // it so, even for root), and DEL leaves it.
    if (dos::readOnlyEntry(m.hostPath) || ::unlink(m.hostPath.c_str()) != 0) {
      message("Access denied - " + m.name);
    }
  }
}

void cmdRen(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  if (w.size() < 2) {
    message("Required parameter missing");
    return;
  }
  if (w[1].find_first_of("\\/:") != std::string::npos) {
    message("Invalid parameter");
    return;
  }
  const std::vector<Match> found = findMatches(w[0], true);
  bool renamed = false;
  for (const Match& m : found) {
    const std::string newName = hasWildcards(w[1]) ? applyTemplate(w[1], m.name) : w[1];
    const std::string dir = m.hostPath.substr(0, m.hostPath.rfind('/'));
    const std::string target = dir + "/" + dos::dosNameToHost(newName);
    const dos::ResolvedPath existing = dos::resolveDosPath(dos::hostPathToDos(target), false);
    if (!existing.error && existing.exists && !sameFile(existing.hostPath, m.hostPath)) continue;
    if (::rename(m.hostPath.c_str(), target.c_str()) == 0) renamed = true;
  }
  if (!renamed) message("Duplicate file name or file not found");
}

void cmdCopy(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  if (w.empty()) {
    message("Required parameter missing");
    return;
  }
  if (const std::string device = copyDevice(w[0]); device == "CON" || device == "NUL") {
    copyFromDevice(device, w.size() > 1 ? w[1] : std::string());
    return;
  }
  std::string source = w[0];
  if (!hasWildcards(source)) {
    const dos::ResolvedPath p = dos::resolveDosPath(source, false);
    if (!p.error && isDirectory(p.hostPath)) source = joinPattern(source, "*.*");
  }
  const std::vector<Match> found = findMatches(source, false);
  if (found.empty()) {
    message("File not found - " + w[0]);
    say("        0 file(s) copied\r\n");
    return;
  }
  const std::string dest = w.size() > 1 ? w[1] : std::string(".");
  const bool listNames = hasWildcards(source) || found.size() > 1;
  if (const std::string device = copyDevice(dest); !device.empty()) {
    copyToDevice(found, device, listNames);
    return;
  }
  std::string destDir;
  bool destIsDir = false, destTemplate = false;
  std::string destFile;
  if (hasWildcards(dest)) {
    std::string mask;
    splitPattern(dest, destDir, mask);
    const dos::ResolvedPath d = dos::resolveDosDir(dirArgument(destDir));
    if (d.error) {
      message("Invalid directory");
      say("        0 file(s) copied\r\n");
      return;
    }
    destDir = d.hostPath;
    destTemplate = true;
  } else {
    const dos::ResolvedPath d = dos::resolveDosPath(dest, true);
    if (d.error) {
      message("Invalid directory");
      say("        0 file(s) copied\r\n");
      return;
    }
    destIsDir = d.exists && isDirectory(d.hostPath);
    if (destIsDir) destDir = d.hostPath;
    else destFile = d.hostPath;
  }
  int copied = 0;
  bool first = true;
  for (const Match& m : found) {
    std::string target;
    if (destTemplate) {
      std::string dummyDir, mask;
      splitPattern(dest, dummyDir, mask);
      target = destDir + "/" + dos::dosNameToHost(applyTemplate(mask, m.name));
    } else if (destIsDir) {
      target = destDir + (destDir.back() == '/' ? "" : "/") + baseName(m.hostPath);
    } else {
      target = destFile;
    }
    if (listNames) say(m.name + "\r\n");
    if (sameFile(m.hostPath, target)) {
      message("File cannot be copied onto itself");
      continue;
    }
    // Several sources into one file are joined, as DOS does.
    const bool append = !destTemplate && !destIsDir && !first;
    if (!copyBytes(m.hostPath, target, append)) {
      message("File creation error");
      continue;
    }
    first = false;
    ++copied;
  }
  if (!destTemplate && !destIsDir && copied > 1) copied = 1;
  say(format("%9d file(s) copied\r\n", copied));
}

void cmdDir(const Text& tail) {
  const std::vector<std::string> w = words(tail);
  std::string pattern = w.empty() ? std::string("*.*") : w[0];
  if (!hasWildcards(pattern)) {
    const dos::ResolvedPath p = dos::resolveDosDir(pattern);
    if (!p.error) pattern = joinPattern(pattern, "*.*");
  }
  std::string dir, mask;
  splitPattern(pattern, dir, mask);
  if (mask.find('.') == std::string::npos) pattern += ".*";
  const dos::ResolvedPath where = dos::resolveDosDir(dirArgument(dir));
  if (where.error) {
    message("Invalid directory");
    return;
  }
  const std::string dosDir = dos::hostPathToDos(where.hostPath);
  say(" Volume in drive " + std::string(1, dosDir.empty() ? 'C' : dosDir[0]) + " has no label\r\n");
  say(" Directory of " + dosDir + "\r\n\r\n");
  std::vector<Match> found = findMatches(pattern, true);
  // DOS lists "." and ".." first in every directory but a root.
  if ((mask == "*.*" || mask == "*") && where.hostPath != dos::driveRoot(where.drive)) {
    found.insert(found.begin(), {Match{".", where.hostPath, true}, Match{"..", where.hostPath + "/..", true}});
  }
  if (found.empty()) {
    message("File not found");
    return;
  }
  unsigned long long bytes = 0;
  int files = 0;
  for (const Match& m : found) {
    struct stat st {};
    ::stat(m.hostPath.c_str(), &st);
    tm when {};
    localtime_r(&st.st_mtime, &when);
    const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
    const std::string size = m.directory ? std::string("    <DIR>     ") : format("%14s", withCommas(st.st_size).c_str());
    say(dirName(m.name) + size + format(" %02d-%02d-%02d  %2d:%02d%c\r\n", when.tm_mon + 1, when.tm_mday,
                                        when.tm_year % 100, hour12, when.tm_min, when.tm_hour < 12 ? 'a' : 'p'));
    if (!m.directory) {
      ++files;
      bytes += (unsigned long long)st.st_size;
    }
  }
  struct statvfs fs {};
  const unsigned long long free =
      ::statvfs(where.hostPath.c_str(), &fs) == 0 ? (unsigned long long)fs.f_bavail * fs.f_frsize : 0;
  say(format("%9d File(s) %14s bytes\r\n", files, withCommas(bytes).c_str()));
  say(format("%32s bytes free\r\n", withCommas(free).c_str()));
}

}  // namespace command::cmd
