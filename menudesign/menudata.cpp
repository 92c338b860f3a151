/*
 * Converts the menu record to and from its fixed byte layout, in which field K starts at byte 81 *
 * K with its length byte, and counts the rows in use.
 */
#include "menudesign/menudata.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t FIELDSIZE = 81;
constexpr size_t FIELDTEXTMAX = 80;
constexpr size_t HEIGHTOFFSET = FIELDSIZE * MENUFIELDS;
constexpr size_t HEIGHTSIZE = 2;
static_assert(FIELDSIZE == FIELDTEXTMAX + 1 && HEIGHTOFFSET + HEIGHTSIZE == MENUDATASIZE);

}  // namespace

void DECODEMENUDATA(const uint8_t* BYTES, MENUDATAREC& REC) {
  for (int K = 0; K < MENUFIELDS; ++K) {
    const uint8_t* FIELD = BYTES + FIELDSIZE * K;
    size_t LEN = std::min<size_t>(FIELD[0], FIELDTEXTMAX);
    REC.FIELDS[K].assign(reinterpret_cast<const char*>(FIELD + 1), LEN);
  }
  // Low byte first: bytes 2 and 0 give 2, and two bytes of 255 give -1.
  REC.TEXTHEIGHT = static_cast<int16_t>(BYTES[HEIGHTOFFSET] | (BYTES[HEIGHTOFFSET + 1] << 8));
}

void ENCODEMENUDATA(const MENUDATAREC& REC, uint8_t* BYTES) {
  std::memset(BYTES, 0, MENUDATASIZE);
  for (int K = 0; K < MENUFIELDS; ++K) {
    uint8_t* FIELD = BYTES + FIELDSIZE * K;
    // The cut keeps the copy inside the field's own 81 bytes.
    size_t LEN = std::min(REC.FIELDS[K].size(), FIELDTEXTMAX);
    FIELD[0] = static_cast<uint8_t>(LEN);
    std::memcpy(FIELD + 1, REC.FIELDS[K].data(), LEN);
  }
  uint16_t HEIGHT = static_cast<uint16_t>(REC.TEXTHEIGHT);
  BYTES[HEIGHTOFFSET] = static_cast<uint8_t>(HEIGHT & 0xFF);
  BYTES[HEIGHTOFFSET + 1] = static_cast<uint8_t>(HEIGHT >> 8);
}

// Keys in rows 1, 2 and 4 give 2: a gap ends the count.
int MENUROWS(const MENUDATAREC& REC) {
  int ROWS = 0;
  while (ROWS < MENUROWSMAX && !REC.FIELDS[2 * (ROWS + 1) - 1].empty()) ++ROWS;
  return ROWS;
}
