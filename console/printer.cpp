// INT 17h, the BIOS printer service. Until the printer lands every printer
// answers "time-out" (status 01h in AH).
#include "console/bios.h"

namespace console {

void printerInterrupt(REGISTERS& regs) { regs.setAH(0x01); }

}  // namespace console
