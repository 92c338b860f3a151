// The interpreter's file commands: CD, DEL, MD, RD, REN, TYPE, and
// the name and pattern helpers they share with COPY.
// They work on host files found through the DOS path layer, with their own
// DOS messages, and leave the run time's I/O result alone.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "command/command_internal.h"
#include "console/cp437.h"
#include "dos/dospath.h"
#include "dos/exec.h"
#include "dos/openfile.h"

namespace command::cmd {
namespace {

// Returns the value of each word, leaving out unquoted switches of at most two characters unless
// the caller wants them. So "/W" disappears without a message, while a quoted "/W" or a longer
// "/WIDE" stays and is taken for a name.
std::vector<std::string> words(const Text& tail, bool withSwitches = false) {
  std::vector<std::string> out;
  for (const Word& w : splitWords(tail, true)) {
    if (!withSwitches && !w.value.empty() && w.value[0] == '/' && w.raw[0] != '"' && w.value.size() <= 2) continue;
    out.push_back(w.value);
  }
  return out;
}

}  // namespace

// The directory part of a pattern (with its separator) and the mask after it.
void splitPattern(std::string_view pattern, std::string& dir, std::string& mask) {
  // The colon counts as a separator too, so "C:*.TXT" splits into "C:" and "*.TXT". Without a
  // separator the directory part is empty.
  const size_t sep = pattern.find_last_of("\\/:");
  dir = sep == std::string_view::npos ? std::string() : std::string(pattern.substr(0, sep + 1));
  mask = std::string(pattern.substr(dir.size()));
}

// A directory part as resolveDosDir takes it: no trailing separator except
// for a root ("C:\", "\").
std::string dirArgument(std::string dir) {
  if (dir.empty()) return ".";
  // Turns "C:\SUB\" into "C:\SUB". The character before the separator tells a root apart: cutting
  // "C:\" down to "C:" would name the drive's current directory instead.
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

std::string joinPattern(const std::string& dir, std::string_view mask) {
  // No backslash is added after a colon, since "C:" means the drive's current directory and
  // "C:\*.*" would mean its root.
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':') return dir + std::string(mask);
  return dir + "\\" + std::string(mask);
}

// Compares device and inode, not spelling, so a link and its target count as the same file. If
// either path cannot be examined the answer is false, which is what a target that does not exist
// yet needs.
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
      // A "*" takes the rest of the name from its own position and ends this part of the template;
      // a "?" takes the character at the same position, or nothing when the name is shorter.
      // "A?C.*" applied to "XYZW.TXT" gives "AYC.TXT".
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
  // The extension comes from the template alone, so a template without a dot drops it: "*" makes
  // "A" from "A.TXT".
  return ext.empty() ? base : base + "." + ext;
}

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
    // The entry's type as the directory gives it; only a link (or a file
    // system that does not say) needs a look at the file itself.
    bool regular = e->d_type == DT_REG;
    m.directory = e->d_type == DT_DIR;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (::stat(m.hostPath.c_str(), &st) != 0) continue;
      m.directory = S_ISDIR(st.st_mode);
      regular = S_ISREG(st.st_mode);
    }
    if (m.directory ? !withDirectories : !regular) continue;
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
  // Compared as files, so any spelling of the current directory is caught. The host's rmdir would
  // not refuse an empty directory merely because it is current.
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
  std::string data;
  if (!readTextFile(w[0], data)) {
    // A read fault is an error IF ERRORLEVEL 1 sees; a missing file is
    // only said, as DOS says it.
    const std::string said = readFailure(errno, w[0]);
    message(said);
    if (said.starts_with("Read fault")) session().errorlevel = std::max(session().errorlevel, 1);
    return;
  }
  say(data);
}

void cmdDel(const Text& tail) {
  // DEL name [/P]: /P asks for each file, wherever it stands ("A.TXT/P" too).
  std::vector<std::string> w, switches;
  splitSwitches(tail, "P", w, switches);
  bool ask = false;
  for (const std::string& sw : switches) {
    if (upper(sw) == "/P") ask = true;
    else {
      message("Invalid switch - " + sw);
      return;
    }
  }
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
  if ((mask == "*.*" || mask == "*") && !ask &&
      !askYesNo("All files in directory will be deleted!\r\nAre you sure (Y/N)?", false)) {
    return;
  }
  const std::vector<Match> found = findMatches(pattern, false);
  if (found.empty()) {
    message("File not found");
    return;
  }
  for (const Match& m : found) {
    if (ask && !askYesNo(joinPattern(dir, m.name) + ",    Delete (Y/N)?", false)) continue;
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
  // The new name must be a bare one: REN keeps each file in its directory.
  if (w[1].find_first_of("\\/:") != std::string::npos) {
    message("Invalid parameter");
    return;
  }
  // Directories can be renamed too. The whole list is gathered before the first rename, so a file
  // under its new name is not met again.
  const std::vector<Match> found = findMatches(w[0], true);
  bool renamed = false;
  for (const Match& m : found) {
    const std::string newName = hasWildcards(w[1]) ? applyTemplate(w[1], m.name) : w[1];
    const std::string dir = m.hostPath.substr(0, m.hostPath.rfind('/'));
    const std::string target = dir + "/" + dos::dosNameToHost(newName);
    const dos::ResolvedPath existing = dos::resolveDosPath(dos::hostPathToDos(target), false);
    // The host's rename would silently replace an existing file, so a taken name is skipped. A
    // target that is the file itself is let through. With a new name without wildcards, the first
    // match takes it and later ones are skipped here.
    if (!existing.error && existing.exists && !sameFile(existing.hostPath, m.hostPath)) continue;
    if (::rename(m.hostPath.c_str(), target.c_str()) == 0) renamed = true;
  }
  if (!renamed) message("Duplicate file name or file not found");
}

}  // namespace command::cmd
