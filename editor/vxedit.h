// The IDE's editing jobs: the editor on the screen for BATFILE, what its exit
// keys mean inside the IDE, the reports of read and save errors, and the
// question about an unsaved text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/bined.h"
#include "toolkit/vxvars.h"

// The editor's control block, the results of its last operations, and the
// state of the current editing pass.
extern EDCB EDDATA;
extern uint16_t EXITCODE;     // last result of init, read or save
extern uint16_t EXITCOMMAND;  // last exit code of the editor
extern std::string FNAME;     // the name handed to the editor for this pass
extern bool JUNK;             // the editing pass is over
extern int16_t WINDX1, WINDY1, WINDX2, WINDY2;

// The editor's text limit in bytes: VORNAX_TEXT_LIMIT (bytes, or a number
// with K or M), 16 MB when unset or unreadable, kept within 1 KB and 1 GB.
uint32_t EDITORTEXTLIMIT();

// Start-up: INITBINCALLED and CALLEDONCE cleared, the editor initialised once
// (the first job starts at the start of its text).
void EDITORINITIALIZE();
// One editing job on BATFILE, repeated while RUNEDITOR. EXITLINE is 0 when
// CALLEDONCE is set, else 1.
void STARTEDITOR(int EXITLINE);
// The editing passes on the file F.
void CALLEDITOR(std::string_view F);
// Acts on an exit code of the editor; true ends the pass.
bool EXITBINARYEDITOR(EDCB& ED, uint16_t CODE);
// The result of a read or a save: true for 0 (and a read's 1, a new file);
// a failure shows its message, waits for a key and returns false. VORNAX
// goes on with the text in memory as it was.
bool CHECKREADFILE(uint16_t CODE, std::string_view NAME);
bool CHECKSAVEFILE(uint16_t CODE, std::string_view NAME);
// A one-line message box.
void WRITESTATUS(std::string_view MSG);
// The menu bar and the editor's key line.
void FIXSCREEN();
// Saves the editor's text (with the backup setting), first asking whether
// to overwrite when the file has changed on the disk since it was loaded;
// a failure is reported. True when the text was saved.
bool SAVEEDITORTEXT();
// After ^K S failed: "Save as: " on the status line until a save under the
// name answered succeeds (the text then carries it, and the pick list gains
// it) or the question is given up.
void SAVEELSEWHERE();
// Asks "File in editor has been modified, save?" and saves on Y. False when
// the save failed or was declined (the text is still unsaved).
bool CHECKTOSAVEEDITORFILE();
// Esc at the menu bar: saves pending changes of a started job and continues
// it, or starts the first job on NONAME.BAT in the current directory.
void EDITFROMBAR();
// Esc in a pull-down: continues the job, or starts the first one on BATFILE.
void EDITFROMMENU();
