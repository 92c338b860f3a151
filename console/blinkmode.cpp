/*
 * Compares the whole value, case included, and reads it on each call.
 */
#include "console/blinkmode.h"

#include <cstdlib>
#include <cstring>

bool console::brightBackgrounds() noexcept {
  const char* mode = std::getenv("DOS_BLINK");
  return mode && std::strcmp(mode, "bright") == 0;
}
