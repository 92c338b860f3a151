// The emulated BIOS data area at segment 0040h: the serial port table
// (0040:0000, four words), the equipment word (0040:0010) and the display
// controller port (0040:0063), 256 bytes in all. Addresses outside it read as
// 0 and ignore writes.
#pragma once

#include <cstdint>

constexpr uint16_t BIOSDATASEG = 0x0040;

uint16_t MEMW(uint16_t segment, uint16_t offset) noexcept;
void SETMEMW(uint16_t segment, uint16_t offset, uint16_t value) noexcept;
uint8_t MEM(uint16_t segment, uint16_t offset) noexcept;

// Whether the adapter is monochrome: bits 4-5 of the equipment word both set.
bool MONOCHROMEADAPTER() noexcept;

// The register block of the software interrupts (INTR, MSDOS).
struct REGISTERS {
  uint16_t AX = 0, BX = 0, CX = 0, DX = 0, BP = 0, SI = 0, DI = 0, DS = 0, ES = 0, FLAGS = 0;
  uint8_t AL() const { return AX & 0xFF; }
  uint8_t AH() const { return AX >> 8; }
  uint8_t BL() const { return BX & 0xFF; }
  uint8_t BH() const { return BX >> 8; }
  uint8_t CL() const { return CX & 0xFF; }
  uint8_t CH() const { return CX >> 8; }
  uint8_t DL() const { return DX & 0xFF; }
  uint8_t DH() const { return DX >> 8; }
  void setAH(uint8_t v) { AX = (AX & 0x00FF) | (v << 8); }
  void setAL(uint8_t v) { AX = (AX & 0xFF00) | v; }
};
constexpr uint16_t FCARRY = 0x0001;

namespace console {
// INT 10h (01h cursor shape, 02h/03h cursor position, 06h/07h scroll, 08h read
// cell, 09h write cells, 0Eh teletype, 0Fh video mode) and INT 16h (00h, 01h,
// 02h). Returns false, leaving the registers alone, for any other interrupt.
bool biosInterrupt(uint8_t intno, REGISTERS& regs);
}  // namespace console
