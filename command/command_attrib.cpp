// File attributes as DOS shows them, from what Linux has, and ATTRIB.
//
// R is the write permission: a file nobody may write (or this user may not)
// is read-only; ATTRIB +R takes the write permissions away, -R gives the
// owner (and whom the umask allows) write permission back. H is a name that
// starts with ".", hidden from listings as on Linux; S does not exist. A, the
// archive attribute, is set on every file until ATTRIB -A clears it; the
// side table .vxattrib of the directory keeps the files cleared, each with
// its size and time then, so that a file changed after it is to be archived
// again, as DOS sets A at every write.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "command/command_internal.h"
#include "dos/dospath.h"
#include "dos/openfile.h"
#include "dos/savetemp.h"

namespace command::cmd {
namespace {

constexpr const char* kTable = ".vxattrib";

// A file's size and modification time as the table keeps them.
std::string stampOf(const struct stat& st) {
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

void splitPath(const std::string& hostPath, std::string& dir, std::string& name) {
  const size_t slash = hostPath.rfind('/');
  dir = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : hostPath.substr(0, slash);
  name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// The table of a directory: host name to the stamp of the file when its A
// was cleared.
using Table = std::map<std::string, std::string>;

Table parse(const std::string& text) {
  Table t;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // "size seconds.nanoseconds name": the name is the rest of the line.
    const size_t a = line.find(' ');
    const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos) continue;
    t[line.substr(b + 1)] = line.substr(0, b);
  }
  return t;
}

// The table as last read, by directory, kept while the table file's own
// stamp stays the same: DIR asks for every entry.
const Table& tableOf(const std::string& dir) {
  struct Cached {
    std::string stamp;
    Table table;
  };
  static std::map<std::string, Cached> cache;
  Cached& c = cache[dir];
  struct stat st {};
  const std::string path = dir + "/" + kTable;
  if (::stat(path.c_str(), &st) != 0) {
    c = Cached{};
    return c.table;
  }
  const std::string stamp = stampOf(st) + " " + std::to_string(st.st_ino);
  if (stamp == c.stamp) return c.table;
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    readAll(fd, text);
    ::close(fd);
  }
  c.stamp = stamp;
  c.table = parse(text);
  return c.table;
}

}  // namespace

DosAttributes attributesOf(const std::string& hostPath) {
  DosAttributes a;
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return a;
  a.directory = S_ISDIR(st.st_mode);
  // Nobody may write it, or this user may not (root may write anything, so
  // the permission bits alone count for root).
  a.readOnly = !a.directory && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(hostPath.c_str(), W_OK) != 0);
  std::string dir, name;
  splitPath(hostPath, dir, name);
  a.hidden = name.size() > 1 && name[0] == '.' && name != "..";
  if (!a.directory) {
    const Table& t = tableOf(dir);
    const auto it = t.find(name);
    a.archive = it == t.end() || it->second != stampOf(st);
  }
  return a;
}

bool setArchive(const std::string& hostPath, bool on) {
  std::string dir, name;
  splitPath(hostPath, dir, name);
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  // The table changes under a lock held on it, and takes its new text in one
  // step: two programs changing it at once both keep their change. A lock
  // won on a table that another program has meanwhile replaced is a lock on
  // a name no longer there: it is taken again on the file the name holds.
  const std::string path = dir + "/" + kTable;
  int lock = -1;
  for (;;) {
    lock = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) return false;
    ::flock(lock, LOCK_EX);
    struct stat held {}, named {};
    if (::fstat(lock, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      break;
    }
    ::close(lock);
  }
  std::string text;
  ::lseek(lock, 0, SEEK_SET);
  readAll(lock, text);
  Table t = parse(text);
  if (on) t.erase(name);
  else t[name] = stampOf(st);
  // Names of files that are gone leave the table.
  for (auto it = t.begin(); it != t.end();) {
    struct stat other {};
    it = ::stat((dir + "/" + it->first).c_str(), &other) == 0 ? std::next(it) : t.erase(it);
  }
  std::string out;
  for (const auto& [n, stamp] : t) {
    if (n.find('\n') == std::string::npos) out += stamp + " " + n + "\n";
  }
  // The new text goes to a save temporary (hidden, locked while it is
  // written, cleared at the next change when a kill left it), synced, then
  // renamed over the table, and the directory synced.
  dos::clearStaleTemps(dir, kTable);
  std::string temp;
  const int fd = dos::createSaveTemp(path, 0644, temp);
  bool ok = fd >= 0;
  if (ok) {
    size_t written = 0;
    ok = dos::writeAll(fd, out.data(), out.size(), written) == 0 && ::fsync(fd) == 0;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = dos::syncDirectory(dir) == 0;
    else ::unlink(temp.c_str());
  }
  const int err = errno;
  ::close(lock);
  errno = err;
  return ok;
}

namespace {

struct AttribChange {
  int readOnly = 0, archive = 0;  // +1 set, -1 clear, 0 leave
  bool refused = false;
};

// "  A  SHR     D:\PATH\NAME", as DOS lines them up.
std::string attribLine(const DosAttributes& a, const std::string& dosPath) {
  std::string line = "  ";
  line += a.archive ? 'A' : ' ';
  line += "  ";
  line += a.system ? 'S' : ' ';
  line += a.hidden ? 'H' : ' ';
  line += a.readOnly ? 'R' : ' ';
  return line + "     " + dosPath + "\r\n";
}

bool applyChange(const std::string& hostPath, const std::string& dosPath, const AttribChange& c) {
  if (c.readOnly) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (c.readOnly > 0) {
      mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode |= (S_IWUSR | S_IWGRP | S_IWOTH) & ~mask;
    }
    if (::chmod(hostPath.c_str(), mode) != 0) {
      message("Access denied - " + dosPath);
      return false;
    }
  }
  if (c.archive && !setArchive(hostPath, c.archive > 0)) {
    message("Access denied - " + dosPath);
    return false;
  }
  return true;
}

// Lists or changes the files of `dirHost` that match `mask`, and with /S
// those of the directories under it; returns how many it met.
int attribIn(const std::string& dirHost, const std::string& mask, const AttribChange& c, bool sub, bool change) {
  int met = 0;
  const std::string dosDir = dos::hostPathToDos(dirHost);
  std::vector<Match> found = findMatches(joinPattern(dosDir, mask), false);
  for (Match& m : findMatches(joinPattern(dosDir, "." + mask), false)) found.push_back(std::move(m));
  for (const Match& m : found) {
    if (m.name == kTable) continue;
    ++met;
    const std::string dosPath = joinPattern(dosDir, m.name);
    if (change) applyChange(m.hostPath, dosPath, c);
    else say(attribLine(attributesOf(m.hostPath), dosPath));
  }
  if (sub) {
    for (const Match& d : findMatches(joinPattern(dosDir, "*.*"), true)) {
      struct stat st {};
      if (!d.directory || ::lstat(d.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      met += attribIn(d.hostPath, mask, c, sub, change);
    }
  }
  return met;
}

}  // namespace

// ATTRIB [+R|-R] [+A|-A] [+S|-S] [+H|-H] [name] [/S]
void cmdAttrib(const Text& tail) {
  std::vector<std::string> names, switches;
  splitSwitches(tail, "S", names, switches);
  AttribChange c;
  bool sub = false;
  for (const std::string& sw : switches) {
    if (upper(sw) == "/S") sub = true;
    else {
      message("Invalid switch - " + sw);
      return;
    }
  }
  std::vector<std::string> files;
  for (const std::string& n : names) {
    if ((n[0] == '+' || n[0] == '-') && n.size() == 2) {
      const int sign = n[0] == '+' ? 1 : -1;
      switch (char(dos::upperDosLetter(n[1]))) {
        case 'R': c.readOnly = sign; break;
        case 'A': c.archive = sign; break;
        case 'H':
        case 'S':
          // Linux has no such attribute to set: a hidden file is one whose
          // name starts with ".", and there are no system files.
          message("Parameter value not allowed - " + n);
          return;
        default: message("Invalid parameter - " + n); return;
      }
    } else {
      files.push_back(n);
    }
  }
  if (files.size() > 1) {
    message("Too many parameters - " + files[1]);
    return;
  }
  const bool change = c.readOnly || c.archive;
  std::string pattern = files.empty() ? std::string("*.*") : files[0];
  std::string dir, mask;
  splitPattern(pattern, dir, mask);
  const dos::ResolvedPath where = dos::resolveDosDir(dirArgument(dir));
  if (where.error) {
    message("Path not found - " + pattern);
    return;
  }
  if (mask.empty()) mask = "*.*";
  // A file or directory named alone is shown or changed itself.
  if (!hasWildcards(mask)) {
    const dos::ResolvedPath p = dos::resolveDosPath(pattern, false);
    if (!p.error && p.exists && !sub) {
      if (change) applyChange(p.hostPath, dos::hostPathToDos(p.hostPath), c);
      else say(attribLine(attributesOf(p.hostPath), dos::hostPathToDos(p.hostPath)));
      return;
    }
  }
  if (attribIn(where.hostPath, mask, c, sub, change) == 0) message("File not found - " + pattern);
}

}  // namespace command::cmd
