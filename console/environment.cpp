// The adapter the environment asks for (DOS_DISPLAY, NO_COLOR).
#include <cstdlib>
#include <string_view>

#include "console/backend.h"

// Settles mono or colour: a recognised DOS_DISPLAY value wins, then a non-empty NO_COLOR means
// mono, and failing both the terminal's colour count decides, 8 being enough.
int console::adapterFromEnvironment() {
  if (const char* d = std::getenv("DOS_DISPLAY")) {
    std::string_view v(d);
    if (v == "mono") return 0;
    if (v == "color" || v == "colour") return 1;
  }
  if (const char* n = std::getenv("NO_COLOR"); n && *n) return 0;
  return -1;
}

bool console::colourFromEnvironment(int terminalColours) {
  const int decided = adapterFromEnvironment();
  return decided >= 0 ? decided == 1 : terminalColours >= 8;
}
