// Screen slots and screen files as single 4000-byte moves.
#include "toolkit/vxscrn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/crt.h"
#include "toolkit/int24.h"

uint16_t SCRADDR = 0xB800;

namespace {

// The display buffer, located as the equipment word says; the emulated
// machine has one page 0 whichever adapter it shows.
uint8_t* LOCATEDISPLAY() noexcept {
  SCRADDR = DISPLAYSEGMENT();
  return DISPLAYMEMORY();
}

bool VALIDSLOT(int16_t SCRNO) noexcept { return SCRNO >= 1 && SCRNO <= 10; }

void OPENSCREENFILE(std::string_view FNAME) noexcept {
  ASSIGN(SCREENFILE, FNAME);
  RESET(SCREENFILE, SCREENRECSIZE);
}

}  // namespace

void SAVESCREEN(int16_t SCRNO) noexcept {
  if (!VALIDSLOT(SCRNO)) return;
  std::memcpy(SCREEN[SCRNO].data(), LOCATEDISPLAY(), SCREENRECSIZE);
}

void SHOWSCREEN(int16_t SCRNO) noexcept {
  if (!VALIDSLOT(SCRNO)) return;
  std::memcpy(LOCATEDISPLAY(), SCREEN[SCRNO].data(), SCREENRECSIZE);
}

uint16_t RECORDSCREEN(int16_t SCRNO, std::string_view FNAME) noexcept {
  // What the record's place holds now (nothing past the end, or a trailing
  // part of less than a record), so that a failed write can be undone.
  const int32_t at = int32_t(SCRNO) * SCREENRECSIZE;
  DOSFILE bytes;
  ASSIGN(bytes, FNAME);
  RESET(bytes, 1);
  const int32_t size = FILESIZE(bytes);
  std::string before(size_t(std::clamp<int32_t>(size - at, 0, SCREENRECSIZE)), '\0');
  SEEK(bytes, at);
  if (!before.empty()) BLOCKREAD(bytes, before.data(), uint16_t(before.size()));
  CLOSE(bytes);
  if (const uint16_t r = EDINT24RESULT(); r != 0) return r;

  OPENSCREENFILE(FNAME);
  SEEK(SCREENFILE, SCRNO);
  std::memcpy(SCRNS.data(), LOCATEDISPLAY(), SCREENRECSIZE);
  BLOCKWRITE(SCREENFILE, SCRNS.data(), 1);
  CLOSE(SCREENFILE);
  const uint16_t r = EDINT24RESULT();
  if (r == 0) return 0;
  // Not written whole: the file goes back to exactly what it was.
  RESET(bytes, 1);
  SEEK(bytes, at);
  if (!before.empty()) BLOCKWRITE(bytes, before.data(), uint16_t(before.size()));
  SEEK(bytes, size);
  TRUNCATE(bytes);
  CLOSE(bytes);
  EDINT24RESULT();
  return r;
}

void READSCREEN(int16_t SCRNO, std::string_view FNAME) noexcept {
  OPENSCREENFILE(FNAME);
  SEEK(SCREENFILE, SCRNO);
  BLOCKREAD(SCREENFILE, SCRNS.data(), 1);
  CLOSE(SCREENFILE);
  std::memcpy(LOCATEDISPLAY(), SCRNS.data(), SCREENRECSIZE);
}

int16_t GETRECORDS(std::string_view FNAME) noexcept {
  OPENSCREENFILE(FNAME);
  const int32_t records = FILESIZE(SCREENFILE);
  CLOSE(SCREENFILE);
  if (EDINT24RESULT() != 0) return 0;
  return int16_t(std::min<int32_t>(records - 1, INT16_MAX));
}
