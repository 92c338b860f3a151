// The menu bar on row 1: its five titles, the pull-down previews kept in
// screen slots 1-5, the keys understood at the bar, and the program itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The highlighted title of the bar position PLACE (" File " for A); an empty
// text for any other value.
std::string_view TITLEOF(int16_t PLACE);
// The highlighted title of pull-down MENUNO (1..5); empty for any other.
std::string_view TITLEOFMENU(int16_t MENUNO);
// The pull-down number 1..5 of a bar position; 0 for any other value.
int16_t MENUOF(int16_t PLACE);
// The next and the previous bar position, wrapping between Options and File.
int16_t NEXTPLACE(int16_t PLACE);
int16_t PREVIOUSPLACE(int16_t PLACE);
// The bar position whose highlighted title covers screen column COL of row
// 1; 0 between and after the titles.
int16_t PLACEATCOLUMN(int COL);

// Shows the bar with the title INSTRING highlighted and its pull-down open:
// from its slot, or drawn anew (and saved to the slot) when marked stale.
// Any other text shows nothing.
void SEEWHERE(std::string_view INSTRING);
// One pass of the menu bar: returns after a pull-down routine returned, or
// when the user quits.
void SIDEWAYS();
// The editor's status placeholder and the key legend on row 25.
void BOTTOMLINE();
// The screen-burn suspension: a wandering line until a key is pressed.
// Returns that key.
uint8_t SUSPENSION();

// The FILE of the command line as a DOS path, edited right after the banner;
// empty for none.
extern std::string STARTFILE;

// The whole program: start-up, the menu bar until FINISHED, the end. Returns
// the exit code.
int VORNAXMAIN();
