/*
 * Lets the user recolour the program's screen elements and see the result at once. CHANGECOLORS
 * runs the list of entries, EDITENTRY steps the chosen entry of COLORARRAY through STEPCOLOR, and
 * DRAWMOCKUP picks the sample picture that goes with it. The samples are drawn through SHOWCOLOR
 * in the entries' present colours, so a changed number shows as soon as the picture is redrawn.
 * One number, 1 to 15, serves as list line, array index and mock-up selector.
 */
#include "shell/vxcolors.h"

#include <array>
#include <string>
#include <string_view>

#include "console/crt.h"
#include "toolkit/pulldowns.h"
#include "toolkit/vxscrn.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxutil.h"

// The sum is an int, so it cannot wrap in 16 bits before the two tests. With MAXCOLOR at 17, 17 +
// 1 gives 0 and 0 - 1 gives 17.
int16_t STEPCOLOR(int16_t VALUE, int STEP) noexcept {
  const int next = VALUE + STEP;
  if (next > MAXCOLOR) return 0;
  if (next < 0) return MAXCOLOR;
  return int16_t(next);
}

// ==== The mock-ups ====

namespace {

// Slot 0 is a filler: MENU's answer counts from 1 and the same number indexes COLORARRAY, so a
// name's position must match its colour entry.
constexpr std::array<std::string_view, COLORENTRIES + 1> ENTRYNAMES = {
    "",
    " Main menu selection bar      ",
    " Main menu normal text        ",
    " Secondary menu selection bar ",
    " Secondary menu normal text   ",
    " Secondary menu frame         ",
    " Pop-up box descriptor        ",
    " Pop-up box frame             ",
    " Editor window file name      ",
    " Editor window frame          ",
    " Message box text             ",
    " Message box frame            ",
    " Pick menu's selection bar    ",
    " Pick menu's normal text      ",
    " Pick menu's frame            ",
    " Menu's highlight letter      ",
};

void MENUBARMOCKUP() {
  SHOWCOLOR(COLORBARSELECT);
  POSWRITE(40, 9, " File ");
  SHOWCOLOR(COLORBARTEXT);
  // The blanks fill columns 46 to 66; " Edit" starts at 62 and ends exactly there.
  POSWRITE(46, 9, std::string(21, ' '));
  FIRSTONE(49, 9, " Screens", 1);
  FIRSTONE(62, 9, " Edit", 1);
}

// The Edit pull-down's first seven items, its highlight on row HIGHROW.
void PULLDOWNMOCKUP(int HIGHROW) {
  constexpr int MOCKUPITEMS = 7;
  SHOWCOLOR(COLORPULLFRAME);
  THINFRAME(44, 10, 77, 18);
  for (int k = 0; k < MOCKUPITEMS; ++k) {
    const int row = 11 + k;
    const std::string_view text = PULLDOWNS[SLOTEDIT].ITEMS[size_t(k)].MOCKUPTEXT();
    if (row == HIGHROW) {
      SHOWCOLOR(COLORPULLSELECT);
      POSWRITE(45, row, " ");
      WRITE(text);
    } else {
      SHOWCOLOR(COLORPULLTEXT);
      POSWRITE(45, row, " ");
      FIRSTONE(46, row, text, 0);
    }
  }
}

void PROMPTMOCKUP() {
  SHOWCOLOR(COLORPOPUPFRAME);
  FRAME(40, 19, 78, 21);
  SHOWCOLOR(COLORPOPUPTEXT);
  POSWRITE(41, 19, " File to load ");
}

void EDITORMOCKUP() {
  SHOWCOLOR(COLOREDITFRAME);
  POSWRITE(39, 20, "\xB3");
  POSWRITE(39, 21, "\xB3");
  // Row 22 gets its corner and line first, then the name over columns 40 to 58, which leaves the
  // line visible from 59 to 73.
  POSWRITE(39, 22, "\xC0" + std::string(34, '\xC4'));
  SHOWCOLOR(COLOREDITNAME);
  POSWRITE(40, 22, "C:\\BAT\\CUSTMENU.BAT");
}

void MESSAGEMOCKUP() {
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(41, 12, 71, 14);
  SHOWCOLOR(COLORMSGTEXT);
  POSWRITE(42, 13, " Deleting file, please wait.");
}

void PICKMOCKUP() {
  SHOWCOLOR(COLORPICKFRAME);
  THINFRAME(56, 19, 78, 23);
  SHOWCOLOR(COLORPICKTEXT);
  POSWRITE(57, 20, " A:\\CUSTMENU.BAT     ");
  POSWRITE(57, 22, " C:\\AUTOEXEC.BAT     ");
  SHOWCOLOR(COLORPICKSELECT);
  POSWRITE(57, 21, " C:\\BAT\\CUSTMENU.BAT ");
}

// The status line of the entry being edited; light grey on black whatever
// colours the last mock-up left set.
void STATUSLINE(const std::string& TEXT) {
  NORMAL();
  LOWVIDEO();
  // Blanking first matters when a number gets shorter: going from 10 to 9 would leave the last
  // digit of the old text behind.
  POSWRITE(2, 23, std::string(46, ' '));
  POSWRITE(2, 23, TEXT);
}

void EDITENTRY(int16_t N) {
  // A reference into the shared array, so each step takes effect at once; Enter only ends the loop
  // and no key restores the old colours.
  COLORTYPE& entry = COLORARRAY[size_t(N)];
  uint8_t key = 0;
  do {
    STATUSLINE(" ForeGround : " + std::to_string(entry.FORE) + "       BackGround : " +
               std::to_string(entry.BACK));
    CURSON();
    SHOWCOLOR(N);
    DRAWMOCKUP(N);
    do {
      key = GETKEY();
    } while (key != RETURNKEY && key != 'f' && key != 'F' && key != 'b' && key != 'B');
    if (key == 'f') entry.FORE = STEPCOLOR(entry.FORE, +1);
    if (key == 'F') entry.FORE = STEPCOLOR(entry.FORE, -1);
    if (key == 'b') entry.BACK = STEPCOLOR(entry.BACK, +1);
    if (key == 'B') entry.BACK = STEPCOLOR(entry.BACK, -1);
  } while (key != RETURNKEY);
  STATUSLINE("");
}

}  // namespace

void DRAWMOCKUP(int16_t N) {
  switch (N) {
    case COLORBARSELECT: case COLORBARTEXT: MENUBARMOCKUP(); break;
    case COLORPULLSELECT: case COLORHIGHLIGHT: PULLDOWNMOCKUP(11); break;
    case COLORPULLTEXT: case COLORPULLFRAME: PULLDOWNMOCKUP(12); break;
    case COLORPOPUPTEXT: case COLORPOPUPFRAME: PROMPTMOCKUP(); break;
    case COLOREDITNAME: case COLOREDITFRAME: EDITORMOCKUP(); break;
    case COLORMSGTEXT: case COLORMSGFRAME: MESSAGEMOCKUP(); break;
    case COLORPICKSELECT: case COLORPICKTEXT: case COLORPICKFRAME: PICKMOCKUP(); break;
    default: break;
  }
}

// ==== The screen ====

void CHANGECOLORS() {
  SHOWSCREEN(SLOTDESKTOP);
  LOWVIDEO();
  FRAME(1, 7, 80, 24);
  GOTOXY(1, 25);
  constexpr LEGENDPAIR legend[] = {
      {"  f,F & b,B", "-change color   "}, {"ENTER", "-accept color    "}, {"UP,DOWN", "-change item   "}, {"ESC", "-quit"}};
  LEGEND(legend);
  HIGHVIDEO();
  CENTER(7, "         Customize Colors ");
  for (;;) {
    CURSOFF();
    // WORDS is a shared global that the pull-downs use too, so the names are put back before each
    // MENU call.
    for (size_t n = 1; n <= COLORENTRIES; ++n) WORDS[n] = ENTRYNAMES[n];
    NORMAL();
    HIGHVIDEO();
    THINFRAME(3, 5, 34, 21);
    const int n = MENU(4, 6, WORDS, COLORENTRIES, COLORLINE);
    if (n == MENUESCAPED || n == MENUHELP) break;
    EDITENTRY(int16_t(n));
    COLORLINE = int16_t(n);
  }
  // These flags go back to the values GLOBALINITIALIZATION gives them at start-up.
  for (size_t n = 1; n <= 5; ++n) FIRSTS[n] = true;
  NEWATTRIBS = false;
  SHOWSCREEN(SLOTDESKTOP);
  // The bar is cleared in its new colour; the menu bar's next pass writes
  // the titles over it and keeps the result as the new desktop.
  SHOWCOLOR(COLORBARTEXT);
  GOTOXY(1, 1);
  CLREOL();
  NORMAL();
}
