// An open file of the DOS services: a host descriptor with what it allows,
// the read-ahead of a text file, and the command behind a printer pipe.
#pragma once

#include <string>
#include <string_view>

#include "dos/hostfile.h"

namespace dos {

struct OpenFile {
  int fd = -1;
  bool input = false;      // may be read
  bool output = false;     // may be written
  bool device = false;     // printer, serial port or NUL: no size, no seek
  bool readOnlyDisk = false;  // opened for reading only as its disk is read-only
  int child = -1;          // process id of the printer command reading the pipe
  std::string ahead;       // bytes read ahead for text input
  size_t at = 0;           // next unread byte of `ahead`

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();             // closes quietly what is still open
};

// Closes the descriptor and waits for a printer command to finish. Returns 0
// or the errno of the close.
int closeOpenFile(OpenFile& f);

// Opens the printer where DOS_LPT1 sends it, for output. On failure the I/O
// result is set (drive not ready through the critical-error path) and false
// returned.
bool openPrinter(OpenFile& f);
// The INT 17h status of LPT1: 90h when the target can be opened, else 01h.
uint8_t printerStatus();

// Opens "COMn" or "COMn:baud" through the BIOS port table and DOS_COMn. On
// failure the I/O result is set and false returned: 106 for an unknown baud
// rate, drive not ready when the port is absent or its device cannot be
// opened, 5 when access is denied.
bool openSerial(std::string_view name, OpenFile& f);

}  // namespace dos
