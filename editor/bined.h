// The editor engine: a full-screen text editor over one control block. The
// caller initialises it, loads a file, resets it, runs it until an exit key,
// saves or asks, and releases it. Keys come from the BIOS, the text goes
// straight into display memory, files through the DOS layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/edcb.h"

// The IDE's exit table: ^K S, F1, F10, Alt-Q (exit codes 0 to 3).
extern const uint8_t EXITCOMMANDS[13];

// Sets up the work area of DATALEN bytes (text buffer DATALEN - 7746) and the
// installation records; window corners from 1. While INITBINCALLED is false
// it also sets EOTEXT 0, CURSORPOS EXITLINE, an empty block and STATUS 0; it
// sets INITBINCALLED. Result 0, or 1 when the work area cannot be had (then
// nothing is allocated). A work area of an earlier call is released first.
uint16_t INITBINARYEDITOR(int EXITLINE, EDCB& EDDATA, uint32_t DATALEN, uint8_t CX1, uint8_t CY1,
                          uint8_t CX2, uint8_t CY2, bool WAITFORRETRACE, uint16_t COPTIONS,
                          std::string_view DEFEXTENSION, const uint8_t* EXITTABLE,
                          EVENTPROC USEREVENTPROCPTR, bool& INITBINCALLED);

// Called when the window has followed a change of the terminal's size (the
// text mode is the new one), to draw what the caller keeps around the
// window; nullptr: nothing.
extern void (*RESIZEPROC)();

// Loads FNAME; FILESTR gets its full path when it is loaded or new. 0 loaded;
// 1 not there (and its name can be created): the text becomes empty, a new
// file; 2 larger than BUFSIZE (a trailing 1Ah not counted); 3 a read error;
// 4 the file cannot be opened or its name cannot be used. With 2, 3 and 4
// the text and FILESTR stay as they were.
uint16_t READFILEBINARYEDITOR(EDCB& EDDATA, std::string_view FNAME);

// Clears STATUS and puts the block, markers, view and history at the start.
void RESETBINARYEDITOR(EDCB& EDDATA);

// Runs the editor until an exit key: returns its number in the caller's exit
// table, or EDEXITOWN for ^K D. STARTCOMMANDS are executed as typed keys first.
uint16_t USEBINARYEDITOR(EDCB& EDDATA, std::string_view STARTCOMMANDS);

bool MODIFIEDFILEBINARYEDITOR(const EDCB& EDDATA);
std::string FILENAMEBINARYEDITOR(const EDCB& EDDATA);

// Writes the text to FILESTR (SAVEFILE of the DOS layer: through a temporary
// file that replaces the old one in one step, permissions and links kept).
// 0 saved (STATUS cleared); 1 cannot create; 2 not all bytes written; 3
// cannot close. With MAKEBACKUP the old content is kept as the .BAK. A failed
// save leaves the old file, the text and STATUS as they were.
uint16_t SAVEFILEBINARYEDITOR(EDCB& EDDATA, bool MAKEBACKUP);

// After a save that failed: asks "Save as: " on the editor's status line,
// the name of the text as the default, and saves the text under the answer
// (the default extension added). True when a name was given: then CODE is
// the save's result as SAVEFILEBINARYEDITOR's, and on success the text
// carries the new name; false when the question was given up (^U, an exit
// key) and nothing was saved. NAME is the full name answered.
bool SAVEASBINARYEDITOR(EDCB& EDDATA, bool MAKEBACKUP, uint16_t& CODE, std::string& NAME);

// Whether the file FILESTR names has changed on the disk (written, replaced,
// made or removed) since the text was loaded from it or last saved to it.
bool CHANGEDONDISKBINARYEDITOR(const EDCB& EDDATA);

// Frees the work area.
void RELEASEBINARYEDITORHEAP(EDCB& EDDATA);

// The full path of FNAME with DEFEXT appended when it has no extension; the
// name keeps its case (a disk of today tells "a.bat" from "A.BAT").
// With `stopped` given (the block-file prompt), the name ends at a space or
// a character DOS forbids and `stopped` tells whether it did; without it the
// name is taken whole, so a host name with a blank never turns into the name
// of another file.
std::string EXPANDPATH(std::string_view FNAME, std::string_view DEFEXT, bool* stopped = nullptr);

// The name of FNAME with its extension replaced by EXT ("BAK", "SAV").
std::string REPLACEEXTENSION(std::string_view FNAME, std::string_view EXT);

// Writes the text as it stands (the line being edited included) beside its
// file with the extension .SAV, when it is modified; an earlier rescue is
// kept, the next free name of .SA1 ... .SA9, .S10 ... .S99 taken instead.
// For the end of the program by a signal. Result as SAVEFILEBINARYEDITOR; 0
// when nothing to do.
uint16_t RESCUEBINARYEDITOR(EDCB& EDDATA);
