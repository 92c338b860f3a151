// Drives, directories and the directory search of the DOS services.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "dos/dos.h"
#include "dos/dosio.h"
#include "dos/dospath.h"

// Carries out the directory steps and the directory search on host directories, with names going
// through the path resolver. Steps that change something do nothing while an I/O error is pending
// and report through ioFail; the search reports in DOSERROR alone. FINDFIRST gathers all matches
// at once into a Search that the caller's record holds, and takeNext hands them out one by one, so
// files created or erased meanwhile do not alter the list. Copies of a record share that Search
// and its position.
int DOSERROR = 0;

namespace dos {

// The entries a search found, handed out one by one by FINDNEXT.
struct Search {
  std::vector<SEARCHREC> found;
  size_t next = 0;
};

namespace {

constexpr int DOSNOMOREFILES = 18;

int32_t packedDosTime(time_t t) {
  struct tm tm;
  // Times before 1980 cannot be packed; they become 1 January 1980, since month and day count from
  // 1.
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (1 << 21) | (1 << 16);
  const int year = std::min(tm.tm_year - 80, 127);
  // Seconds are kept in steps of two: 2024-03-15 10:30:20 local time gives 586F53CAh. The shifts
  // are unsigned because a year from 2044 on (64 and up) reaches bit 31.
  return int32_t(uint32_t(year) << 25 | uint32_t(tm.tm_mon + 1) << 21 | uint32_t(tm.tm_mday) << 16 |
                 uint32_t(tm.tm_hour) << 11 | uint32_t(tm.tm_min) << 5 | uint32_t(tm.tm_sec / 2));
}

// The search record of a host entry; `special` for "." and "..".
SEARCHREC entryRecord(const std::string& hostPath, const std::string& hostName, bool special) {
  SEARCHREC r;
  r.NAME = special ? hostName : hostNameToDos(hostName);
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) {
    // A dangling link: there is an entry but nothing to read behind it.
    r.ATTR = SYSFILE;
    // stat follows the link and failed; lstat reads the link itself, so the entry still gets a
    // time. SIZE stays 0.
    if (lstat(hostPath.c_str(), &st) == 0) r.TIME = packedDosTime(st.st_mtime);
    return r;
  }
  if (S_ISDIR(st.st_mode)) r.ATTR |= DIRECTORY;
  else if (S_ISREG(st.st_mode)) r.ATTR |= ARCHIVE;
  else r.ATTR |= SYSFILE;
  if (!special && !hostName.empty() && hostName[0] == '.') r.ATTR |= HIDDEN;
  if (readOnlyEntry(hostPath)) r.ATTR |= READONLY;
  // SIZE has 32 bits with a sign, so a larger file shows as 2147483647 rather than wrapping.
  r.SIZE = S_ISREG(st.st_mode) ? int32_t(std::min<off_t>(st.st_size, INT32_MAX)) : 0;
  r.TIME = packedDosTime(st.st_mtime);
  return r;
}

// Normal entries are always found; hidden, system and directory entries only
// when the search asks for them.
bool wanted(uint8_t entryAttr, uint8_t mask) {
  // READONLY and ARCHIVE never keep an entry out. A hidden directory (12h) under mask 10h leaves
  // 02h and is dropped; mask 12h lets it through.
  return (entryAttr & (HIDDEN | SYSFILE | DIRECTORY) & ~mask) == 0;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool hasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

void takeNext(SEARCHREC& s) {
  Search& st = *s.STATE;
  if (st.next >= st.found.size()) {
    DOSERROR = DOSNOMOREFILES;
    return;
  }
  const SEARCHREC& r = st.found[st.next++];
  // Copied field by field: the stored record's own STATE is null, and assigning the whole record
  // would release the list being read.
  s.ATTR = r.ATTR;
  s.TIME = r.TIME;
  s.SIZE = r.SIZE;
  s.NAME = r.NAME;
  DOSERROR = 0;
}

}  // namespace
}  // namespace dos

using namespace dos;

void CHDIR(std::string_view path) {
  if (ioPending()) return;
  if (const uint16_t e = changeDirectory(path)) ioFail(e);
}

void MKDIR(std::string_view path) {
  if (ioPending()) return;
  const ResolvedPath r = resolveDosPath(path, true);
  if (r.error) return ioFail(r.error == DOSFILENOTFOUND ? DOSPATHNOTFOUND : r.error);
  if (r.exists) return ioFail(DOSACCESSDENIED);
  if (mkdir(r.hostPath.c_str(), 0777) != 0) ioFailErrno(errno, DOSPATHNOTFOUND);
}

void RMDIR(std::string_view path) {
  if (ioPending()) return;
  const ResolvedPath r = resolveDosDir(path);
  if (r.error) return ioFail(r.error);
  // Compared as resolved host paths, so any spelling of the current directory is caught before the
  // host is asked to remove it.
  if (r.hostPath == currentHostDirectory(currentDrive())) return ioFail(DOSCURRENTDIR);
  if (rmdir(r.hostPath.c_str()) != 0) ioFailErrno(errno, DOSPATHNOTFOUND);
}

void GETDIR(uint8_t drive, std::string& dir) {
  // 0 is the current drive and 1 is A, while the drive index counts from 0 for A.
  const int d = drive == 0 ? currentDrive() : drive - 1;
  dir = currentDirectory(d);
  if (dir.empty()) {
    // The name is stored before ioFail, which may not return when checking is on. The letter stops
    // at Z, so drive 200 gives "Z:\".
    dir = std::string{char('A' + std::min(d, 25)), ':', '\\'};
    ioFail(DOSINVALIDDRIVE);
  }
}

uint8_t CURRENTDRIVE() noexcept { return uint8_t(currentDrive()); }

std::string TRUENAME(std::string_view path) {
  const ResolvedPath r = resolveDosPath(path, false);
  const std::string spelled = r.error == 0 && r.exists ? hostPathToDos(r.hostPath) : std::string();
  // Kept on the drive it was named on (another drive's root may lie inside).
  if (spelled.empty() || spelled[0] != char('A' + r.drive)) return std::string(path);
  return spelled;
}

void SETDRIVE(uint8_t drive) {
  if (ioPending()) return;
  if (const uint16_t e = selectDrive(drive)) ioFail(e);
}

void FINDFIRST(std::string_view pattern, uint8_t attr, SEARCHREC& s) noexcept {
  // A fresh list for each search; if the directory turns out to be missing it stays empty, and a
  // later FINDNEXT gives 18.
  s.STATE = std::make_shared<Search>();
  size_t cut = pattern.find_last_of("\\/");
  // Without a slash the colon ends the directory part: "C:*.TXT" splits into "C:" and "*.TXT".
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  const std::string_view dirPart = cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
  std::string_view mask = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  // For a mask of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0: the mask
  // becomes empty.
  mask = mask.substr(0, mask.find_last_not_of(' ') + 1);  // blanks DOS ignores
  const ResolvedPath dir = resolveDosDir(dirPart);
  if (dir.error) {
    DOSERROR = DOSPATHNOTFOUND;
    return;
  }
  std::vector<SEARCHREC>& found = s.STATE->found;
  if (attr == VOLUMEID || mask.empty()) {
    // No volume labels on the host; an empty mask names nothing.
  } else if (!hasWildcards(mask)) {
    const ResolvedPath r = resolveDosPath(std::string(dirPart) + std::string(mask), false);
    if (r.error == 0 && r.exists) {
      // Taken from the resolved path and not from the mask, so the record carries the host's
      // spelling.
      const std::string name = r.hostPath.substr(r.hostPath.rfind('/') + 1);
      SEARCHREC e = entryRecord(r.hostPath, name, false);
      if (wanted(e.ATTR, attr)) found.push_back(e);
    }
  } else if (DIR* d = opendir(dir.hostPath.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
      const std::string_view n = e->d_name;
      if (n != "." && n != "..") names.emplace_back(n);
    }
    closedir(d);
    // readdir promises no order. The sort comes before "." and ".." are put in front, as a name
    // like "!A" would otherwise precede them.
    std::sort(names.begin(), names.end());
    // DOS reports "." and ".." first in every directory but a root.
    if (dir.hostPath != driveRoot(dir.drive)) names.insert(names.begin(), {".", ".."});
    for (const std::string& n : names) {
      const bool special = n == "." || n == "..";
      const std::string dosName = special ? n : hostNameToDos(n);
      // Tested before entryRecord, which needs a stat for the entry.
      if (!matchesDosMask(mask, dosName)) continue;
      SEARCHREC e = entryRecord(joinPath(dir.hostPath, n), n, special);
      if (wanted(e.ATTR, attr)) found.push_back(e);
    }
  }
  // An empty list also ends here, even when opendir failed, and sets DOSERROR to 18.
  takeNext(s);
}

void FINDNEXT(SEARCHREC& s) noexcept {
  if (!s.STATE) {
    DOSERROR = DOSNOMOREFILES;
    return;
  }
  takeNext(s);
}
