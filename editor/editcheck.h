// The IDE's checks of batch files: ^O C in the editor, whose problems Alt-X
// and Alt-E then walk, and the question before Edit > Run a batch file.
#pragma once

#include <string>
#include <string_view>

#include "editor/edcb.h"

// Gives the control block the error list of the text in the editor, its
// texts and the check of ^O C; FRESH (a text read anew) empties the list.
void ATTACHERRORLIST(EDCB& ED, bool FRESH);

// ^O C: checks TEXT (the editor's text, of the file ED names), makes its
// problems the error list and returns the notice: "n problems found, Alt-X
// shows them", or "No problems found".
std::string CHECKEDITORTEXT(EDCB& ED, std::string_view TEXT);

// Before Edit > Run runs the batch file NAME of the current directory: true
// when it has no errors (warnings do not count) or the user answers Y to
// "n problems found, run anyway? (Y/N)" in a box at row Y.
bool RUNANYWAY(std::string_view NAME, int Y);
