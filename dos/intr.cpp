// INTR: the software interrupts, the printer's and DOS's served here, the
// BIOS video and keyboard services handed to the console.
#include "console/bios.h"
#include "dos/dos.h"

namespace dos {
void printerInterrupt(REGISTERS& regs);  // INT 17h, in printer.cpp
}  // namespace dos

void INTR(uint8_t intno, REGISTERS& regs) {
  regs.FLAGS &= ~FCARRY;
  switch (intno) {
    case 0x17: dos::printerInterrupt(regs); break;
    case 0x21: MSDOS(regs); break;
    default:
      if (!console::biosInterrupt(intno, regs)) regs.FLAGS |= FCARRY;
      break;
  }
}
