// Menu > Run personalized menu, Print menu data and Menu text height.
#pragma once

#include <string>

#include "menudesign/menudata.h"

// Starts "VxMenu" through the command interpreter, without a pause after it,
// when the interpreter finds that command and CustMenu.bat is in the current
// directory; otherwise says which is missing.
void RUNMENU();
// The printout of a menu record: title emphasised and double width, an empty
// line, row 1 and every following row with a key, a form feed.
std::string MENUPRINTOUT(const MENUDATAREC& REC);
// Sends the printout of "VxMenu.dta" to the printer LPT1.
void PRINTMENUDATA();
// Asks for the text size (" Text size ", pre-filled "2") and stores it in
// "VxMenu.dta"; an answer that is not a number rewrites the file unchanged.
void MENUTEXTHEIGHT();
