// The editor control block: one editing job as the caller describes it to the
// editor engine, with the installation records the engine reads its screen
// settings from. The IDE keeps exactly one (EDDATA, editor/vxedit.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bined {
struct WORK;
// Frees a work area; defined where the work area is.
struct WORKDELETER {
  void operator()(WORK* w) const noexcept;
};
}  // namespace bined

// Option bits of EDCB::OPTIONS.
constexpr uint16_t EDOPTINSERT = 0x01;    // insert mode (off: typing overwrites)
constexpr uint16_t EDOPTINDENT = 0x02;    // auto-indent after Enter
constexpr uint16_t EDOPTTAB = 0x08;       // Tab types a TAB (off: aligns with the line above)
constexpr uint16_t EDOPTBLOCK = 0x10;     // the marked block is shown
constexpr uint16_t EDOPTNOUPDATE = 0x20;  // resume as the screen stands
constexpr uint16_t EDOPTERRORJUMP = 0x40; // start on the first error-list entry

// Status bits of EDCB::STATUS.
constexpr uint16_t EDSTATTEXTMOD = 0x01;

// The exit code of USEBINARYEDITOR when the editor's own exit command ended it.
constexpr uint16_t EDEXITOWN = 0xFFFF;

// The work area of the DOS editor (its text buffer 57758 bytes), and what of
// a work area the working storage takes; the rest is the text buffer. The
// IDE asks for a far larger one (EDITORWORKAREA).
constexpr uint32_t MAXFILESIZE = 65504;
constexpr uint32_t WORKSTORAGE = 7746;

// Attributes by role: text, status line (and control characters), marked
// block, messages.
struct ATTRARRAY {
  uint8_t TEXT, STATUS, BLOCK, MESSAGE;
};

struct CRTINSSTRUCT {
  uint8_t CRTTYPE = 1;
  uint8_t CRTX1 = 0, CRTY1 = 0, CRTX2 = 79, CRTY2 = 24;
  uint8_t CRTMODE = 0xFF;  // FFh: the mode that is set
  uint8_t CRTSNOW = 0;     // FFh: wait for the retrace (no effect on this display)
  ATTRARRAY ATTRMONO{}, ATTRBW{}, ATTRCOLOR{};
};

struct MIINSSTRUCT {
  uint8_t VER = 1;
  uint8_t VERSUB = 0;
  char VERPATCH = 'A';
  uint8_t CPUMHZ = 10;
  CRTINSSTRUCT* CISTRUCT = nullptr;
  const void* EISTRUCT = nullptr;  // the built-in key tables, set by the engine
  char* DEFEXT = nullptr;          // 8 bytes: the default extension with its dot
};

// An entry of the error list: flag 1 marks an entry, any other value ends the
// list.
struct ERRORENTRY {
  uint8_t FLAG;
  uint32_t OFFSET;  // from the start of the text
  uint16_t NUMBER;
  uint8_t SPARE;
};

// The text of an error number, zero-terminated.
using ERRORTEXTPROC = const char* (*)(uint16_t number);
struct EDCB;
// The caller's check of the text (^O C, command 54): it fills the error list
// (RESERVED1, RESERVED2) for TEXT, offsets counted from its start, and
// returns the notice the status line shows.
using CHECKPROC = std::string (*)(EDCB& ED, std::string_view TEXT);
// Called while the editor waits for a key: shift state (or 1 when a lock
// changed) and the lock bits.
using EVENTPROC = void (*)(uint16_t state, uint16_t locks);

// The control block. Offsets are relative to BUFFER.
struct EDCB {
  uint8_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // window corners from 0; row Y1 is the status line
  uint32_t DATASEGLEN = 0;                  // size of the work area
  uint16_t OPTIONS = 0;
  char* FILESTR = nullptr;                  // full path, zero-terminated
  char* COMMANDS = nullptr;                 // 256 bytes: pending keystrokes, zero-terminated
  ERRORENTRY* RESERVED1 = nullptr;          // the error list (empty in the IDE)
  ERRORTEXTPROC RESERVED2 = nullptr;
  CHECKPROC CHECK = nullptr;                // nil: ^O C does nothing
  EVENTPROC EVENT = nullptr;
  uint8_t* BUFFER = nullptr;                // the text buffer inside the work area
  uint32_t BUFSIZE = 0;
  MIINSSTRUCT* MISTRUCT = nullptr;
  const uint8_t* COMTAB = nullptr;          // the caller's exit-key table
  uint32_t EOTEXT = 0;
  uint32_t CURSORPOS = 0;                   // kept from one run to the next
  uint32_t BLOCKSTART = 0;
  uint32_t BLOCKEND = 0;
  uint16_t STATUS = 0;
  std::unique_ptr<bined::WORK, bined::WORKDELETER> DATAPTR;  // the work area
};
