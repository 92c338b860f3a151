// VXSHOW's exchange with the ANSI-art tools: an art file's screens appended
// to a screen file, and a screen written as .ANS, .BIN or .XB.
//
//   vxshow --import FILE SCREENS.SCR
//   vxshow --export ans|bin|xb [--ice] [--title T] [--author A] [--group G] N SCREENS.SCR
#pragma once

#include <string>

// Runs the command line when it is one of the two forms and returns the exit
// code: 0 done, 1 after a message on standard error (a wrong command line,
// a file that is no art, a screen file that is none, a failed write; the
// screen file is then as it was). Returns -1 for any other command line.
int RUNARTEXCHANGE(int argc, const char* const* argv);

// Today's date as SAUCE records it, CCYYMMDD.
std::string SAUCEDATE();
