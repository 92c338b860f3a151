/*
 * Compares the number of numeric labels in the batch file with the number of rows in the menu
 * record. CHECKMENUBATCH needs the record first, then passes each line to LABELLINE and each
 * label's running number to LABELPLACE for its spot on the screen. The verdict comes after the
 * file is closed, since a read error overrides the counts.
 */
#include "menudesign/menucheck.h"

#include <cstdint>

#include "console/crt.h"
#include "dos/dos.h"
#include "menudesign/menufile.h"
#include "menudesign/valinteger.h"
#include "toolkit/int24.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxutil.h"

namespace {

constexpr std::string_view BATCHNAME = "CustMenu.bat";
constexpr int LISTEDMAX = 48;

}  // namespace

bool LABELLINE(std::string_view LINE, std::string& NAME) {
  if (LINE.empty() || LINE[0] != ':') return false;
  // A lone colon gives an empty name: it counts as a label, but VALINTEGER rejects it as a number.
  NAME = std::string(LINE.substr(1, 1));
  if (LINE.size() > 2 && LINE[2] >= '0' && LINE[2] <= '4') NAME += LINE[2];
  return true;
}

bool LABELPLACE(int L, int& X, int& Y, std::string_view& SEPARATOR) {
  SEPARATOR = " - ";
  if (L >= 1 && L <= 9) {
    // The wider separator lines the names of labels 1 to 9 up with that of label 10, which follows
    // label 9 (row 20) on row 21.
    X = 3, Y = 11 + L, SEPARATOR = "  - ";
  } else if (L == 10) {
    X = 3, Y = 21;
  } else if (L >= 11 && L <= 20) {
    X = 21, Y = L + 1;
  } else if (L >= 21 && L <= 34) {
    X = 39, Y = L - 9;
  } else if (L >= 35 && L <= LISTEDMAX) {
    // A fourth column, filled as the third: rows 12 to 25.
    X = 57, Y = L - 23;
  } else {
    return false;
  }
  return true;
}

void CHECKMENUBATCH() {
  if (!EXISTS(BATCHNAME)) return MISSINGFILE(8, 6, 12);
  if (!EXISTS(MENUDATANAME)) return MISSINGFILE(13, 6, 16);
  MENUDATAREC REC;
  if (!READMENUDATA(REC)) return UNREADABLEMENUDATA(13, 6);
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(1, 9, 80, 24);
  SHOWCOLOR(COLORMSGTEXT);
  const int ROWS = MENUROWS(REC);
  POSWRITE(3, 10, "There should be " + std::to_string(ROWS) + " numeric labels in the batch file.");
  // The column of the sentence's full stop, which the count found overwrites later.
  const int FULLSTOP = WHEREX() - 1;

  DOSFILE F;
  ASSIGN(F, BATCHNAME);
  RESETTEXT(F);
  int LABELS = 0, NUMERIC = 0;
  std::string LINE, NAME;
  while (!ATEOF(F)) {
    READLN(F, LINE);
    if (!LABELLINE(LINE, NAME)) continue;
    ++LABELS;
    int16_t VALUE = 0;
    if (VALINTEGER(NAME, VALUE)) ++NUMERIC;
    int X = 0, Y = 0;
    std::string_view SEPARATOR;
    if (LABELPLACE(LABELS, X, Y, SEPARATOR)) {
      POSWRITE(X, Y, "Label #" + std::to_string(LABELS) + std::string(SEPARATOR) + NAME);
    }
  }
  CLOSE(F);
  // READMENUDATA left no pending result, so this one covers the batch file alone.
  const bool READ = EDINT24RESULT() == 0;

  // Labels are counted, not matched with the menu's keys: the same number twice counts twice.
  const bool OK = READ && NUMERIC >= ROWS;
  if (!READ) {
    TEXTBOX(16, 6, " Cannot read CustMenu.bat, hit any key to continue.");
  } else if (OK) {
    MSG(32, 6, 14);
  } else {
    MSG(27, 6, 15);
  }
  POSWRITE(FULLSTOP, 10, ", there are " + std::to_string(NUMERIC) + ".");
  if (!OK) WARNING();
  CURSOFF();
  GETKEY();
}
