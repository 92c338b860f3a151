// The places where units that join the menu bar later are called from: the
// editing jobs, the help viewer and the colour screen. Each routine here is
// the single call site its unit replaces with its own call; until then it
// leaves the display and the globals as they are.
#pragma once

#include <cstdint>

// Start-up: prepare the editor's control block for its first use.
void EDITORSETUP();
// Esc at the menu bar: save pending changes, then continue the editing job
// or start the first one on NONAME.BAT, and note it in the batch pick list.
void EDITORFROMBAR();
// Esc in a pull-down: continue the editing job when one was started, else
// start one on BATFILE. The pull-down redraws itself afterwards.
void EDITORFROMMENU();
// The end of the program with FILEMODIFIED set: offer to save the text.
void EDITORCLOSEDOWN();
// Help at topic TOPIC (menu * 10 + line; 0 general help).
void HELPTOPIC(int16_t TOPIC);
// Options > Colors: the colour customisation screen.
void COLORSCREEN();
