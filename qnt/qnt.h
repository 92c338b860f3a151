// The frame of QNT: start-up, the main menu and its dispatch, the exit and
// the program-wide error trap.
#pragma once

#include <string>

// Runs QNT from start-up to Exit and returns the exit code: 0 after Exit, 1
// after leaving through the error trap.
int RunQnt();

// The lines QNT wrote on its way out (the thank-you lines, or the error
// exit's), one "\n" after each, to be shown again once the terminal is back
// in its ordinary mode.
extern std::string ClosingLines;

// The main menu; returns the choice 1-8.
int MainMenu();
