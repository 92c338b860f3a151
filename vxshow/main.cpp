// VXSHOW: puts one stored screen of a screen file on the display and ends.
//
//   VXSHOW n file
//
// n is the record number (0 the template, 1 the first screen), file the screen
// file. The record goes onto the display in one move; nothing else changes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/crt.h"
#include "console/stream.h"
#include "dos/dos.h"
#include "toolkit/int24.h"
#include "vxshow/vxshow.h"

int main(int argc, char** argv) {
  EDINT24ON();
  const int params = argc - 1;
  if (params < 2) {
    WRITEUSAGE(params == 1);
    return 1;
  }
  if (params > 2) return 0;

  STARTSTREAMCONSOLE();
  SETIOCHECK(true);
  uint8_t record[SCREENBYTES];
  READSCREENRECORD(argv[2], SCREENNUMBER(argv[1]), record);
  std::memcpy(DISPLAYMEMORY(), record, SCREENBYTES);
  return PRESENTTOSTDOUT() ? 0 : 101;
}
