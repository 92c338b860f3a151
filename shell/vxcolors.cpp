#include "shell/vxcolors.h"

#include "console/crt.h"
#include "shell/vxvars.h"

void SHOWCOLOR(int16_t ITM) noexcept {
  if (ITM < 1 || ITM > 15) return;
  TEXTCOLOR(COLORARRAY[ITM].FORE);
  TEXTBACKGROUND(COLORARRAY[ITM].BACK);
}
