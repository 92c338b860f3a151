// INT 21h. The DOS services fill this in as they land; until then every
// function answers with the carry flag set and error 1 (invalid function).
#include "console/bios.h"

void MSDOS(REGISTERS& regs) {
  regs.AX = 1;
  regs.FLAGS |= FCARRY;
}
