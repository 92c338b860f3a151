// The frame of QNT: start-up, the main menu and its dispatch, the exit and
// the program-wide error trap.
#pragma once

// Runs QNT from start-up to Exit and returns the exit code: 0 after Exit, 1
// after leaving through the error trap.
int RunQnt();

// The main menu; returns the choice 1-8.
int MainMenu();
