/*
 * Turns a command-line argument into a record number and fetches that screen from a file, or
 * prints the usage text. Unreadable numbers become 0, which selects the template. READSCREENRECORD
 * returns no status, so the caller turns I/O checking on first.
 */
#include "vxshow/vxshow.h"

#include <charconv>
#include <cstdio>

#include "console/crt.h"
#include "dos/dos.h"

void WRITEUSAGE(bool errorLine) {
  std::puts("");
  std::puts("VXSHOW  Version 1.0  -  shows a screen of a screen file");
  std::puts("");
  if (errorLine) {
    std::puts("Error : 'Insuficient parameters.'");
    std::puts("");
  }
  std::puts("usage : { at the Dos command line . . . }");
  std::puts("          - type \"VXSHOW\" with two parameters.");
  std::puts("            - \"%1\" this is the screen number.");
  std::puts("            - \"%2\" this is the file name from whence the screen originates.");
  std::puts("");
  std::puts("example : \"VXSHOW 3 MYSCRNS.PIC\"");
  std::puts("          - this will display the third screen from the file, MYSCRNS.PIC.");
  std::fflush(stdout);
}

int SCREENNUMBER(std::string_view param) {
  size_t start = param.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  std::string_view digits = param.substr(start);
  // from_chars does not accept a leading plus sign.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  int16_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Trailing characters ("3x") and values beyond int16_t (32768) both give 0.
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return n;
}

void READSCREENRECORD(std::string_view file, int n, uint8_t* record) {
  DOSFILE f;
  ASSIGN(f, file);
  RESET(f, SCREENBYTES);
  // SEEK counts in records of SCREENBYTES, so n = 2 skips two whole screens.
  SEEK(f, n);
  BLOCKREAD(f, record, 1);
  CLOSE(f);
}
