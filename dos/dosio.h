// The I/O result machinery shared by the DOS services: the pending result,
// checked mode, host errors as DOS codes and the critical-error path.
#pragma once

#include <cstdint>

namespace dos {

// DOS critical-error codes (INT 24h) and the run-time codes they become.
constexpr uint8_t CRITWRITEPROTECT = 0x00;
constexpr uint8_t CRITNOTREADY = 0x02;
constexpr uint8_t CRITWRITEFAULT = 0x0A;
constexpr uint8_t CRITGENERALFAILURE = 0x0C;
constexpr uint16_t CRITICALBASE = 150;

// Run-time I/O codes.
constexpr uint16_t IOTOOMANYFILES = 4;
constexpr uint16_t IONOTSAMEDRIVE = 17;
constexpr uint16_t IOREADPASTEND = 100;
constexpr uint16_t IODISKFULL = 101;
constexpr uint16_t IONOTASSIGNED = 102;
constexpr uint16_t IONOTOPEN = 103;
constexpr uint16_t IONOTINPUT = 104;
constexpr uint16_t IONOTOUTPUT = 105;

// Whether a result is pending: every step then does nothing.
bool ioPending() noexcept;
// A failed step: leaves `code` pending, or in checked mode ends the program
// with "Runtime error code at SSSS:OOOO".
void ioFail(uint16_t code);
// Sends the "Runtime error" line to standard error instead of standard
// output, for a program whose standard output is its product (an ANSI file).
void runtimeErrorsToStandardError() noexcept;
// A critical error: the handler is told the code, then the step fails with
// 150 + code.
void criticalError(uint8_t code);
// A failed host call: errno as the nearest DOS code (EROFS, EIO, ENXIO, EPIPE
// through the critical-error path). `missingIs` is the code for ENOENT.
void ioFailErrno(int err, uint16_t missingIs = 2);

}  // namespace dos
