// Drives, DOS paths and names on the host's file system.
#include "dos/dospath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "console/cp437.h"
#include "dos/dos.h"

namespace dos {
namespace {

constexpr int DRIVES = 26;
constexpr int DRIVEC = 2;

struct Drive {
  std::string root;                 // canonical host directory, empty when unmapped
  std::vector<std::string> cwd;     // host names of the current directory below the root
};

struct DosState {
  Drive drives[DRIVES];
  int current = DRIVEC;
  std::string start;
  bool ready = false;
};

DosState gState;

std::string hostWorkingDirectory() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string("/") : p.string();
}

// A drive root as a canonical absolute path without a trailing "/".
std::string canonicalRoot(const std::string& given) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(given, ec);
  if (ec) return {};
  auto canon = std::filesystem::weakly_canonical(p, ec);
  std::string s = (ec ? p.lexically_normal() : canon).string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string joinHost(const std::string& root, const std::vector<std::string>& comps) {
  std::string out = root;
  for (const std::string& c : comps) {
    if (out.empty() || out.back() != '/') out += '/';
    out += c;
  }
  return out;
}

// The components of `path` below `root`, when path lies on or under it.
bool below(const std::string& root, const std::string& path, std::vector<std::string>& comps) {
  if (root == "/") {
    if (path.empty() || path[0] != '/') return false;
  } else if (path.compare(0, root.size(), root) != 0 ||
             (path.size() > root.size() && path[root.size()] != '/')) {
    return false;
  }
  comps.clear();
  std::string_view rest = std::string_view(path).substr(root == "/" ? 0 : root.size());
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) comps.emplace_back(rest.substr(i, j - i));
    i = j + 1;
  }
  return true;
}

// The drive whose root holds the host path, the longest root winning.
int driveHolding(const std::string& path, std::vector<std::string>& comps) {
  int best = -1;
  size_t bestLen = 0;
  std::vector<std::string> c;
  for (int d = 0; d < DRIVES; ++d) {
    const std::string& r = gState.drives[d].root;
    if (r.empty() || (best >= 0 && r.size() <= bestLen)) continue;
    if (below(r, path, c)) {
      best = d;
      bestLen = r.size();
      comps = c;
    }
  }
  return best;
}

DosState& state() {
  if (!gState.ready) resetDosState();
  return gState;
}

void followHostDirectory() {
  // When the directory has gone away under us the host keeps its old one;
  // the DOS side still names the missing one, as DOS would.
  const std::string dir = currentHostDirectory(gState.current);
  if (!dir.empty() && chdir(dir.c_str()) != 0) return;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// A name's letters in upper case for matching, the CP437 letters that have
// an upper-case form included ("café" matches "CAFÉ").
char upperLetter(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0x81: return char(0x9A);  // ü
    case 0x82: return char(0x90);  // é
    case 0x84: return char(0x8E);  // ä
    case 0x86: return char(0x8F);  // å
    case 0x87: return char(0x80);  // ç
    case 0x91: return char(0x92);  // æ
    case 0x94: return char(0x99);  // ö
    case 0xA4: return char(0xA5);  // ñ
    default: return upper(c);
  }
}

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperLetter(c);
  return out;
}

bool hasControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20) return true;
  return false;
}

// Characters DOS refuses in a name it creates.
bool badForCreate(std::string_view s) {
  return s.find_first_of("*?\"<>|") != std::string_view::npos;
}

// A name of nothing but dots and blanks ("...", "  "; "." and ".." are taken
// before): no name at all to DOS.
bool noName(std::string_view name) { return name.find_first_not_of(". ") == std::string_view::npos; }

// The host entry in `dir` for the DOS name: exactly that name, else the first
// in byte order that matches ignoring case; failing both, the same for the
// name without the trailing dots and blanks DOS ignores.
bool findEntry(const std::string& dir, std::string_view dosName, std::string& hostName) {
  const std::string exact = dosNameToHost(dosName);
  struct stat st;
  if (lstat(joinHost(dir, {exact}).c_str(), &st) == 0) {
    hostName = exact;
    return true;
  }
  bool found = false;
  if (DIR* d = opendir(dir.c_str())) {
    const std::string want = upperCase(dosName);
    while (dirent* e = readdir(d)) {
      std::string_view n = e->d_name;
      if (n == "." || n == "..") continue;
      if (upperCase(hostNameToDos(n)) != want) continue;
      if (!found || n < hostName) hostName = n;
      found = true;
    }
    closedir(d);
  }
  if (found) return true;
  const std::string_view bare = dosBareName(dosName);
  return bare.size() < dosName.size() && findEntry(dir, bare, hostName);
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits "X:rest" into the drive (0 = A) and the rest; no drive gives -1.
int splitDrive(std::string_view& path) {
  if (path.size() >= 2 && path[1] == ':') {
    const char c = upper(path[0]);
    if (c >= 'A' && c <= 'Z') {
      path.remove_prefix(2);
      return c - 'A';
    }
    return DRIVES;  // a drive letter that is none
  }
  return -1;
}

ResolvedPath resolve(std::string_view dosPath, bool forCreate, bool mustBeDir,
                     std::vector<std::string>* compsOut) {
  DosState& s = state();
  ResolvedPath r;
  std::string_view rest = dosPath;
  int drive = splitDrive(rest);
  if (drive < 0) drive = s.current;
  if (drive >= DRIVES || s.drives[drive].root.empty()) {
    r.error = DOSINVALIDDRIVE;
    return r;
  }
  r.drive = drive;
  const Drive& dr = s.drives[drive];
  std::vector<std::string> comps;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) comps = dr.cwd;

  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = rest.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rest.size();
    if (j > i) parts.push_back(rest.substr(i, j - i));
    i = j + 1;
  }
  const bool trailingSeparator = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');

  r.exists = true;
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string_view part = parts[k];
    const bool final = k + 1 == parts.size() && !mustBeDir && !trailingSeparator;
    if (part == ".") continue;
    if (part == "..") {
      if (!comps.empty()) comps.pop_back();
      continue;
    }
    const std::string dir = joinHost(dr.root, comps);
    if (hasControl(part) || dosNameToHost(part).size() > 255 || noName(part)) {
      r.error = (final && !forCreate) ? DOSFILENOTFOUND : DOSPATHNOTFOUND;
      return r;
    }
    std::string host;
    if (findEntry(dir, part, host)) {
      if (!final && !isDirectory(joinHost(dir, {host}))) {
        r.error = DOSPATHNOTFOUND;
        return r;
      }
      comps.push_back(host);
      continue;
    }
    if (!final) {
      r.error = DOSPATHNOTFOUND;
      return r;
    }
    if (forCreate && badForCreate(part)) {
      r.error = DOSPATHNOTFOUND;
      return r;
    }
    comps.push_back(dosNameToHost(dosBareName(part)));
    r.exists = false;
    if (!forCreate) r.error = DOSFILENOTFOUND;
  }
  r.hostPath = joinHost(dr.root, comps);
  if (r.hostPath.size() >= 4096) {
    r.hostPath.clear();
    r.error = DOSPATHNOTFOUND;
    r.exists = false;
    return r;
  }
  if (compsOut) *compsOut = std::move(comps);
  return r;
}

}  // namespace

ResolvedPath resolveDosPath(std::string_view dosPath, bool forCreate) {
  return resolve(dosPath, forCreate, false, nullptr);
}

ResolvedPath resolveDosDir(std::string_view dosPath) {
  ResolvedPath r = resolve(dosPath, false, true, nullptr);
  if (r.error == 0 && !isDirectory(r.hostPath)) r.error = DOSPATHNOTFOUND;
  return r;
}

bool readOnlyEntry(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(hostPath.c_str(), W_OK) != 0;
}

std::string_view dosBareName(std::string_view name) {
  std::string_view bare = name;
  while (!bare.empty() && (bare.back() == '.' || bare.back() == ' ')) bare.remove_suffix(1);
  return bare.empty() ? name : bare;
}

std::string hostNameToDos(std::string_view hostName) {
  // "\\" and ":" would read as a separator or a drive in a DOS path; as "?"
  // the name is still found, the way a name CP437 lacks is.
  std::string out = ::SHOWABLENAME(console::utf8ToCp437(hostName, '?'));
  for (char& c : out)
    if (c == '\\' || c == ':') c = '?';
  return out;
}

std::string dosNameToHost(std::string_view dosName) { return console::cp437StringToUtf8(dosName); }

std::string hostPathToDos(std::string_view hostPath) {
  state();
  const std::string normal = std::filesystem::path(hostPath).lexically_normal().string();
  std::vector<std::string> comps;
  const int d = driveHolding(normal, comps);
  if (d < 0) return {};
  std::string out{char('A' + d), ':'};
  if (comps.empty()) out += '\\';
  for (const std::string& c : comps) out += '\\' + hostNameToDos(c);
  return out;
}

std::string driveRoot(int drive) {
  if (drive < 0 || drive >= DRIVES) return {};
  return state().drives[drive].root;
}

int currentDrive() { return state().current; }

uint16_t selectDrive(int drive) {
  if (driveRoot(drive).empty()) return DOSINVALIDDRIVE;
  gState.current = drive;
  followHostDirectory();
  return 0;
}

uint16_t changeDirectory(std::string_view dosPath) {
  DosState& s = state();
  std::string_view rest = dosPath;
  const int drive = splitDrive(rest);
  if (drive >= DRIVES || (drive >= 0 && s.drives[drive].root.empty())) return DOSINVALIDDRIVE;
  if (drive >= 0 && rest.empty()) return selectDrive(drive);
  std::vector<std::string> comps;
  ResolvedPath r = resolve(dosPath, false, true, &comps);
  if (r.error == 0 && !isDirectory(r.hostPath)) r.error = DOSPATHNOTFOUND;
  if (r.error != 0) return r.error;
  s.drives[r.drive].cwd = std::move(comps);
  if (drive >= 0) s.current = drive;
  followHostDirectory();
  return 0;
}

std::string currentDirectory(int drive) {
  if (driveRoot(drive).empty()) return {};
  std::string out{char('A' + drive), ':'};
  const Drive& d = gState.drives[drive];
  if (d.cwd.empty()) out += '\\';
  for (const std::string& c : d.cwd) out += '\\' + hostNameToDos(c);
  return out;
}

std::string currentHostDirectory(int drive) {
  if (driveRoot(drive).empty()) return {};
  const Drive& d = gState.drives[drive];
  return joinHost(d.root, d.cwd);
}

bool matchesDosMask(std::string_view mask, std::string_view name) {
  // Glob with "*" any run and "?" one character; a "?" left over at the end
  // of the name matches nothing, as DOS lets "A?.BAT" find "A.BAT".
  auto glob = [](const std::string& m, const std::string& s) {
    size_t mi = 0, si = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
      if (mi < m.size() && (m[mi] == '?' || m[mi] == s[si])) {
        ++mi;
        ++si;
      } else if (mi < m.size() && m[mi] == '*') {
        star = mi++;
        mark = si;
      } else if (star != std::string::npos) {
        mi = star + 1;
        si = ++mark;
      } else {
        return false;
      }
    }
    while (mi < m.size() && (m[mi] == '*' || m[mi] == '?')) ++mi;
    return mi == m.size();
  };
  const std::string m = upperCase(mask), n = upperCase(name);
  const size_t md = m.rfind('.');
  if (md == std::string::npos) return glob(m, n);
  size_t nd = n.rfind('.');
  if (n == "." || n == ".." || nd == 0) nd = std::string::npos;
  const std::string nbase = nd == std::string::npos ? n : n.substr(0, nd);
  const std::string next = nd == std::string::npos ? std::string() : n.substr(nd + 1);
  return glob(m.substr(0, md), nbase) && glob(m.substr(md + 1), next);
}

void resetDosState() {
  gState = DosState{};
  resetClock();
  gState.ready = true;
  gState.start = hostWorkingDirectory();
  for (int d = 0; d < DRIVES; ++d) {
    const std::string var = std::string("DOS_DRIVE_") + char('A' + d);
    const char* v = std::getenv(var.c_str());
    std::string given = v ? v : "";
    if (given.empty() && d == DRIVEC) given = "/";
    if (!given.empty()) gState.drives[d].root = canonicalRoot(given);
  }
  std::vector<std::string> comps;
  const int d = driveHolding(canonicalRoot(gState.start), comps);
  if (d >= 0) {
    gState.current = d;
    gState.drives[d].cwd = comps;
  } else {
    gState.current = DRIVEC;
    followHostDirectory();
  }
}

const std::string& startDirectory() { return state().start; }

char upperDosLetter(char c) { return upperLetter(c); }

}  // namespace dos

std::string SHOWABLENAME(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return out;
}
