// The critical-error handler records the error and lets the failing step end
// without a prompt; EDINT24RESULT reports it with the I/O result.
#include "toolkit/int24.h"

#include "dos/dos.h"

bool CRITICALERROR = false;
uint8_t CRITICALCODE = 0;

namespace {

CRITICALHANDLER gPrevious = nullptr;
bool gInstalled = false;

void onCriticalError(uint8_t code) {
  CRITICALERROR = true;
  CRITICALCODE = code;
}

}  // namespace

void EDINT24ON() {
  if (!gInstalled) gPrevious = GETCRITICALHANDLER();
  gInstalled = true;
  SETCRITICALHANDLER(onCriticalError);
  CRITICALERROR = false;
  CRITICALCODE = 0;
}

void EDINT24OFF() {
  if (gInstalled) SETCRITICALHANDLER(gPrevious);
  gInstalled = false;
  CRITICALERROR = false;
}

uint16_t EDINT24RESULT() {
  uint16_t result = IORESULT() & 0xFF;
  if (CRITICALERROR) {
    result |= uint16_t((CRITICALCODE == 0 ? 13 : CRITICALCODE) << 8);
    CRITICALERROR = false;
    CRITICALCODE = 0;
  }
  return result;
}
