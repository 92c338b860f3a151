// The critical-error unit: a handler for errors DOS would put to the user
// (drive not ready, write-protected disk, ...) that only records them, and
// the combined result of a file operation.
#pragma once

#include <cstdint>

// The critical-error state: whether a critical error happened since the last
// EDINT24RESULT, and the DOS critical-error code of the last one.
extern bool CRITICALERROR;
extern uint8_t CRITICALCODE;

// Installs the handler, keeping the previous one, and clears the state.
void EDINT24ON();
// Puts the previous handler back and clears the flag.
void EDINT24OFF();
// The file-operation result: the pending I/O result in the low byte (which is
// cleared); after a critical error its DOS code in the high byte, or 13 when
// that code is 0, the state being cleared. 0 means success.
uint16_t EDINT24RESULT();
