// The places where the toolkit and the units call the units above them: the
// menu bar and the banner, which a pull-down reaches, the editing jobs, the
// help viewer and the colour screen. The toolkit declares them here and the
// shell defines them (shell/vxhooks.cpp), so the toolkit stays a floor below
// the shell.
#pragma once

#include <cstdint>
#include <string_view>

// The menu bar drawn anew with its title at PLACE highlighted, after the
// editor ran from a pull-down.
void BARREDRAW();
// Pull-down MENUNO (1..5) shown with the bar, its title highlighted: from
// its slot, or drawn anew when marked stale.
void PULLDOWNREDRAW(int16_t MENUNO);
// The title next to PLACE on the bar: to the right for STEP 1, to the left
// for -1, wrapping around.
int16_t BARNEIGHBOUR(int16_t PLACE, int STEP);
// The place of the bar's title shown at screen column COL of row 1, 0 where
// no title is.
int16_t BARPLACEAT(int COL);
// Ctrl-V: the banner until a key.
void BANNER();
// F10: the statistics of the file in use and the disk.
void STATISTICS();

// Start-up: prepare the editor's control block for its first use.
void EDITORSETUP();
// Esc at the menu bar: save pending changes, then continue the editing job
// or start the first one on NONAME.BAT, and note it in the batch pick list.
void EDITORFROMBAR();
// The FILE of the command line (a DOS path): opened in the editor as Edit >
// Load opens a file, a missing one started as a new text of that name.
void EDITORONFILE(std::string_view NAME);
// Esc in a pull-down: continue the editing job when one was started, else
// start one on BATFILE. The pull-down redraws itself afterwards.
void EDITORFROMMENU();
// The end of the program with FILEMODIFIED set: offer to save the text.
// False when the save failed, so the program must not end.
bool EDITORCLOSEDOWN();
// Help at topic TOPIC (0 the main help menu, 6 the editor, 7 the pick lists).
void HELPTOPIC(int16_t TOPIC);
// Help on line LINENO of pull-down MENUNO; with MENUNO 0 on pull-down LINENO.
void HELPONLINE(int16_t LINENO, int16_t MENUNO);
// Options > Colors: the colour customisation screen.
void COLORSCREEN();
