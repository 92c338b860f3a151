// The DOS view of the host's file system, for the DOS services and the
// command interpreter: drive letters mapped to host directories, DOS paths
// resolved one component at a time, one current directory per drive, names
// converted between CP437 and UTF-8.
//
// DOS names and paths are CP437 bytes; host paths are UTF-8 and absolute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// DOS error codes of the path layer.
constexpr uint16_t DOSFILENOTFOUND = 2;
constexpr uint16_t DOSPATHNOTFOUND = 3;
constexpr uint16_t DOSACCESSDENIED = 5;
constexpr uint16_t DOSCURRENTDIR = 16;
constexpr uint16_t DOSINVALIDDRIVE = 15;

struct ResolvedPath {
  std::string hostPath;   // absolute host path; empty when error is 3 or 15
  uint16_t error = 0;     // 0, 2 (final entry missing), 3 (a directory missing), 15
  int drive = -1;         // 0 = A
  bool exists = false;    // the final entry exists on the host
};

// Resolves a DOS path ("C:\BATS\menu.bat", "..\x.scr", "/tmp"): each component
// is the host entry of exactly that name, else the first in byte order that
// matches ignoring case; "." and ".." work and never leave the drive's root.
// A missing final entry is error 2 unless forCreate, which takes the name as
// given (its directory must exist). Control characters or an over-long path
// give 3 (2 when only the final name is bad and not forCreate); the host's
// limits are the only ones on a path (4095 bytes) and a name (255 bytes).
ResolvedPath resolveDosPath(std::string_view dosPath, bool forCreate);
// Resolves a path that must name an existing directory: otherwise error 3.
ResolvedPath resolveDosDir(std::string_view dosPath);

// Whether an existing host entry is read-only to DOS: it has no write
// permission for anyone, or we may not write it (a bit root's access() alone
// would not show).
bool readOnlyEntry(const std::string& hostPath);

// A name without the trailing dots and blanks DOS ignores ("NAME." and
// "NAME " are "NAME"); a name of nothing else stays as it is.
std::string_view dosBareName(std::string_view name);

// A CP437 letter in upper case, the accented letters that have an
// upper-case form included ("é" gives "É"); anything else as it is.
char upperDosLetter(char c);

// A host (UTF-8) name as a DOS name: a character CP437 lacks, a control
// character, "\" and ":" become "?"; the name is still found by that form.
std::string hostNameToDos(std::string_view hostName);
// A DOS (CP437) name as a host name.
std::string dosNameToHost(std::string_view dosName);
// The DOS path of an absolute host path on a mapped drive ("C:\BATS\X.BAT"),
// the drive with the longest matching root winning; empty when on none.
std::string hostPathToDos(std::string_view hostPath);

// The host directory of a drive (0 = A), empty when the drive is not mapped.
std::string driveRoot(int drive);
int currentDrive();                              // 0 = A
uint16_t selectDrive(int drive);                 // 0, or 15 for an unmapped drive
// Changes directory as DOS does; a leading "X:" also selects the drive, a bare
// "X:" only selects it. 0, 3 or 15. The host working directory follows.
uint16_t changeDirectory(std::string_view dosPath);
// The current directory of a drive (0 = A) as DOS shows it ("C:\home\alice",
// a root "C:\"), in the host's case; empty when the drive is not mapped.
std::string currentDirectory(int drive);
// The same directory as a host path.
std::string currentHostDirectory(int drive);

// Whether a name matches a DOS wildcard mask, ignoring case: "*.*" every
// name, "*." names without an extension, "?" one character (or none at the
// end of a part), "*.SCR" the extension. A mask without "." is matched
// against the whole name.
bool matchesDosMask(std::string_view mask, std::string_view name);

// Reads the drive mapping (DOS_DRIVE_A ... DOS_DRIVE_Z, C defaulting to "/")
// afresh and takes the host working directory as the start directory: the
// current drive and directory follow it when it lies on a drive, else drive
// C's root is made current. Done once by itself on first use.
void resetDosState();
// The host working directory when the DOS state was set up.
const std::string& startDirectory();

}  // namespace dos
