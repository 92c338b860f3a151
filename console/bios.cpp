// The emulated BIOS data area at segment 0040h.
#include <cstring>

#include "console/bios.h"
#include "console/video.h"

namespace console {

namespace {

uint8_t gArea[256];

void setWord(uint16_t offset, uint16_t value) {
  gArea[offset] = value & 0xFF;
  gArea[offset + 1] = value >> 8;
}

}  // namespace

// Fills the area as the BIOS leaves it: four serial ports, the equipment word
// with the adapter in bits 4-5, the video mode and the controller port.
void setAdapter(bool colour) noexcept {
  std::memset(gArea, 0, sizeof gArea);
  setWord(0x00, 0x3F8);
  setWord(0x02, 0x2F8);
  setWord(0x04, 0x3E8);
  setWord(0x06, 0x2E8);
  setWord(0x08, 0x378);                      // LPT1
  setWord(0x10, colour ? 0x0023 : 0x0033);   // bits 4-5: 10 colour 80x25, 11 mono
  gArea[0x49] = colour ? 3 : 7;              // video mode
  setWord(0x4A, 80);                         // columns
  setWord(0x63, colour ? 0x3D4 : 0x3B4);     // display controller port
}

}  // namespace console

uint16_t MEMW(uint16_t segment, uint16_t offset) noexcept {
  if (segment != BIOSDATASEG || offset > 254) return 0;
  return uint16_t(console::gArea[offset] | (console::gArea[offset + 1] << 8));
}

void SETMEMW(uint16_t segment, uint16_t offset, uint16_t value) noexcept {
  if (segment != BIOSDATASEG || offset > 254) return;
  console::setWord(offset, value);
}

uint8_t MEM(uint16_t segment, uint16_t offset) noexcept {
  if (segment != BIOSDATASEG || offset > 255) return 0;
  return console::gArea[offset];
}

bool MONOCHROMEADAPTER() noexcept { return (MEMW(BIOSDATASEG, 0x10) & 0x30) == 0x30; }
