// The pieces of VXMENU: the menu record read with checked I/O, the linked
// drivers and fonts, the drawing of the menu and the cycle of answers.
#pragma once

#include <string>

#include "menudesign/menudata.h"

// Reads "VxMenu.dta" (one record of MENUDATASIZE bytes) with checked I/O: a
// missing or short file ends the program with the run time's I/O error.
void READMENUDATA(MENUDATAREC& REC);

// Registers the five drivers, then the four fonts. On a failure the result is
// false and MESSAGE is the name, ": " and the graphics message.
bool INSTALLGRAPHICS(std::string& MESSAGE);

// Draws the menu on the initialised graphics screen: the frame, the title,
// the prompt, the rows up to the first empty key and the bottom line.
void DRAWMENU(const MENUDATAREC& REC);

// Where the typed answer is echoed: centred under the bottom line, in the
// default font at size 1.
constexpr int ANSWERX = 320;
constexpr int ANSWERY = 340;
constexpr size_t ANSWERMAX = 80;

// The start's initialisation and the cycles until an empty answer: the exit
// code (0, or 1 after a graphics error, with MESSAGE the line to show).
int RUNMENU(const MENUDATAREC& REC, std::string& MESSAGE);
