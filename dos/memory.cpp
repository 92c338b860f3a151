// The host's available memory, as DOS programs are told it.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "dos/exec.h"

namespace dos {

long availableMemoryK() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) == 0) return std::strtol(line.c_str() + 13, nullptr, 10);
  }
  return long(sysconf(_SC_AVPHYS_PAGES) * (sysconf(_SC_PAGESIZE) / 1024));
}

}  // namespace dos
