/*
 * Saves a record through SAVEFILE, first discarding any pending error so the returned code belongs
 * to this save.
 */
#include "shell/recordfile.h"

#include <string>

#include "dos/dos.h"
#include "dos/replacefile.h"
#include "toolkit/int24.h"

uint16_t WRITERECORDFILE(std::string_view NAME, const uint8_t* DATA, uint16_t SIZE) {
  EDINT24RESULT();
  SAVEFILE(NAME, std::string_view(reinterpret_cast<const char*>(DATA), SIZE));
  return EDINT24RESULT();
}
