// Menu > Check menu batch file: whether CUSTMENU.BAT has a numeric label for
// every row of the personal menu, with its labels listed.
#pragma once

#include <string>
#include <string_view>

// Whether LINE is a label line (its first character a ":"), and its name as
// the check reads it: the character after the colon, and the next one too
// when that is a digit 0-4 (":12" is 12, ":17" is 1).
bool LABELLINE(std::string_view LINE, std::string& NAME);
// Where label number L (1, 2, ... in file order) is listed: its column, row
// and the separator before its name. False for a label past the listing's
// last place (48); it still counts.
bool LABELPLACE(int L, int& X, int& Y, std::string_view& SEPARATOR);

// The item: messages for a missing CustMenu.bat or VxMenu.dta; else the
// sentence on row 10, the labels, and the verdict (OK when there are at
// least as many numeric labels as menu rows), waiting for a key.
void CHECKMENUBATCH();
