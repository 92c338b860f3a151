// INT 21h: the DOS functions the programs call through MSDOS, answered from
// the drive mapping, the clock and the host.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/bios.h"
#include "dos/dos.h"
#include "dos/dospath.h"

namespace dos {
namespace {

constexpr uint16_t DOSINVALIDFUNCTION = 1;
constexpr uint16_t DOSNOMEMORY = 8;
constexpr uint16_t FAKESEGMENT = 0x1000;
constexpr uint16_t MAXPARAGRAPHS = 0xFFFE;

void fail(REGISTERS& r, uint16_t code) {
  r.AX = code;
  r.FLAGS |= FCARRY;
}

// The drive of a DL argument: 0 the current one, 1 A, 2 B, ...
int driveOf(uint8_t dl) { return dl == 0 ? currentDrive() : dl - 1; }

// Function 36h. 512-byte sectors; sectors per cluster the smallest power of
// two that keeps the cluster counts within 16 bits, so that the products give
// the true sizes, to a whole cluster.
void freeSpace(REGISTERS& r) {
  const std::string root = driveRoot(driveOf(r.DL()));
  struct statvfs vfs;
  if (root.empty() || statvfs(root.c_str(), &vfs) != 0) {
    r.AX = 0xFFFF;
    return;
  }
  const uint64_t totalSectors = uint64_t(vfs.f_blocks) * vfs.f_frsize / 512;
  const uint64_t freeSectors = uint64_t(vfs.f_bavail) * vfs.f_frsize / 512;
  uint64_t perCluster = 1;
  while (totalSectors / perCluster > 0xFFFF && perCluster < 0x8000) perCluster *= 2;
  r.AX = uint16_t(perCluster);
  r.CX = 512;
  r.DX = uint16_t(std::min<uint64_t>(totalSectors / perCluster, 0xFFFF));
  r.BX = uint16_t(std::min<uint64_t>(freeSectors / perCluster, 0xFFFF));
}

// The host's available memory in paragraphs, as much as a 16-bit count holds.
uint16_t availableParagraphs() {
  uint64_t bytes = 0;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kb;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) bytes = uint64_t(kb) * 1024;
    std::fclose(f);
  }
  if (bytes == 0) bytes = uint64_t(sysconf(_SC_AVPHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
  return uint16_t(std::min<uint64_t>(bytes / 16, MAXPARAGRAPHS));
}

}  // namespace
}  // namespace dos

using namespace dos;

void MSDOS(REGISTERS& regs, std::string& asciiz) {
  regs.FLAGS &= ~FCARRY;
  switch (regs.AH()) {
    case 0x0E:                                   // select drive DL; AL = drives there can be
      selectDrive(regs.DL());
      regs.setAL(26);
      break;
    case 0x19:                                   // current drive in AL
      regs.setAL(uint8_t(currentDrive()));
      break;
    case 0x2A: {                                 // date
      uint16_t y, m, d, w;
      GETDATE(y, m, d, w);
      regs.CX = y;
      regs.DX = uint16_t(m << 8 | d);
      regs.setAL(uint8_t(w));
      break;
    }
    case 0x2C: {                                 // time
      uint16_t h, m, s, hs;
      GETTIME(h, m, s, hs);
      regs.CX = uint16_t(h << 8 | m);
      regs.DX = uint16_t(s << 8 | hs);
      break;
    }
    case 0x30:                                   // version 5.0
      regs.AX = 0x0005;
      regs.BX = 0;
      break;
    case 0x36:
      freeSpace(regs);
      break;
    case 0x3B: {                                 // change directory, the drive stays
      const int drive = currentDrive();
      if (changeDirectory(asciiz) != 0) return fail(regs, DOSPATHNOTFOUND);
      if (currentDrive() != drive) selectDrive(drive);
      break;
    }
    case 0x47: {                                 // current directory of drive DL
      const std::string dir = currentDirectory(driveOf(regs.DL()));
      if (dir.empty()) return fail(regs, DOSINVALIDDRIVE);
      asciiz = dir.substr(3);
      break;
    }
    case 0x48: {                                 // allocate BX paragraphs
      const uint16_t avail = availableParagraphs();
      if (regs.BX > avail) {
        regs.BX = avail;
        return fail(regs, DOSNOMEMORY);
      }
      regs.AX = FAKESEGMENT;
      break;
    }
    case 0x49:                                   // free and resize always succeed:
    case 0x4A:                                   // the host manages the memory
      break;
    default:
      fail(regs, DOSINVALIDFUNCTION);
      break;
  }
}

void MSDOS(REGISTERS& regs) {
  std::string none;
  MSDOS(regs, none);
}
