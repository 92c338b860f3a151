/*
 * Takes DOS names apart, builds and shortens them, and asks DOS about files, drives and the
 * current directory. CURRENTDIR and RETURNTO work as a pair around a temporary change of
 * directory. Both use up the pending I/O result, so a caller interested in an earlier failure must
 * read it first.
 */
#include "toolkit/vxpaths.h"

#include <cctype>

#include "console/bios.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "toolkit/int24.h"

void SEP(std::string_view FILENAME, std::string& DIR, std::string& FNAME) {
  if (FILENAME.size() >= 2 && FILENAME[1] == ':') {
    const size_t slash = FILENAME.rfind('\\');
    if (slash != std::string_view::npos && slash >= 2) {
      // For "C:\X.SCR" the slash is at index 2, so DIR is "C:" without its root; LOADFILE adds the
      // "\" back before changing there.
      DIR = std::string(FILENAME.substr(0, slash));
      FNAME = std::string(FILENAME.substr(slash + 1));
    } else {
      // A drive without a "\" ("C:X.SCR"): the drive is the directory.
      DIR = std::string(FILENAME.substr(0, 2));
      FNAME = std::string(FILENAME.substr(2));
    }
    return;
  }
  FNAME = std::string(FILENAME);
  DIR.clear();
}

bool EXISTS(std::string_view FILENAME) {
  // FINDFIRST accepts wildcards and would report whichever file matched.
  if (FILENAME.empty() || FILENAME.find_first_of("?*") != std::string_view::npos) return false;
  SEARCHREC found;
  FINDFIRST(FILENAME, READONLY | HIDDEN | SYSFILE, found);
  return DOSERROR == 0;
}

std::string SHORTENED(std::string_view TEXT, size_t WIDTH) {
  if (TEXT.size() <= WIDTH) return SHOWABLENAME(TEXT);
  // Handled apart because WIDTH - 3 is unsigned and would wrap around below 3.
  if (WIDTH <= 3) return SHOWABLENAME(TEXT.substr(TEXT.size() - WIDTH));
  return "..." + SHOWABLENAME(TEXT.substr(TEXT.size() - (WIDTH - 3)));
}

void DISKFREE(char DRIVE, double& TOTSPACE, double& TOTFREE) noexcept {
  TOTSPACE = 0;
  TOTFREE = 0;
  const int letter = std::toupper(static_cast<unsigned char>(DRIVE));
  REGISTERS regs;
  regs.setAH(0x36);
  // "c" becomes 67 - 64 = 3, while 0 asks for the current drive.
  regs.DX = uint16_t(letter < 64 ? 0 : letter - 64);
  MSDOS(regs);
  if (regs.AX == 0xFFFF) return;
  // Kept in full: a 16-bit product would make every cluster of 64 KB or more,
  // as large disks report them, count as 0 bytes.
  const double clusterBytes = double(regs.AX) * double(regs.CX);
  TOTSPACE = clusterBytes * double(regs.DX);
  TOTFREE = clusterBytes * double(regs.BX);
}

void GETEXTENSION(std::string& F) {
  const int len = int(F.size());
  for (int pos = len - 1; pos >= len - 4; --pos) {
    // pos counts from 1: in "X.SCR" it runs from 4 down and finds the dot at 2. The pos >= 1 test
    // protects short names.
    if (pos >= 1 && F[size_t(pos - 1)] == '.') return;
  }
  F += ".bat";
}

std::string JOINPATH(std::string_view DIR, std::string_view NAME) {
  std::string path(DIR);
  // An empty DIR gets no "\", which would turn a relative name into one at the root.
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += NAME;
  return path;
}

std::string CURRENTDIR() {
  std::string dir;
  GETDIR(0, dir);
  EDINT24RESULT();
  return dir;
}

void RETURNTO(const std::string& DIR) {
  CHDIR(DIR);
  EDINT24RESULT();
}
