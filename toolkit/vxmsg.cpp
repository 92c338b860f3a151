/*
 * Draws one-line messages in a framed box, either looked up by number or given as text. MSG
 * fetches its text through GETMSG and draws it with TEXTBOX; ANSWERBOX draws through TEXTBOX too,
 * then waits for a key.
 */
#include "toolkit/vxmsg.h"

#include <array>
#include <string_view>

#include "toolkit/vxutil.h"

namespace {

// The position is the message number, so inserting an entry renumbers those after it.
constexpr std::array<std::string_view, 20> MESSAGES = {
    "",
    " Cannot locate file, hit any key to continue.",
    " Path does not exist, hit any key to continue.",
    " No files previously loaded, hit any key to continue.",
    " File already exists, continue? Y/N ",
    " Cannot locate screen file in use. ",
    " Formatting screen please wait.",
    " That screen does not exist in the file.",
    " Preparing task please wait.",
    " Correct screen? Y/N ",
    " Deleting the file, please wait.",
    " Printing in progress hit ESC to abort.",
    " Cannot locate batch file ( CustMenu.bat ), hit any key to continue.",
    " Cannot locate execute file ( VxMenu.exe ), hit any key to continue.",
    " CustMenu.bat is ok, hit any key to continue.",
    " CustMenu.bat is not ok, hit any key to continue.",
    " Cannot locate data file ( VxMenu.dta ), hit any key to continue.",
    " There are no screens in the file in use, hit any key to continue.",
    " Saving data file, please wait. ",
    " Reading data file, please wait. ",
};

}  // namespace

void GETMSG(int16_t MSGNO, std::string& MESSAGE) {
  // The range is tested before indexing, so 0, a negative number or 20 never reaches the array.
  MESSAGE = (MSGNO >= 1 && MSGNO < int16_t(MESSAGES.size())) ? std::string(MESSAGES[MSGNO]) : std::string();
}

void MSG(int X, int Y, int16_t MSGNO) {
  std::string text;
  GETMSG(MSGNO, text);
  TEXTBOX(X, Y, text);
}

void TEXTBOX(int X, int Y, std::string_view TEXT) {
  SHOWCOLOR(COLORMSGFRAME);
  // Ten characters at X = 5 fill columns 6 to 15; the right side stands at 17, leaving column 16
  // between.
  FRAME(X, Y, X + int(TEXT.size()) + 2, Y + 2);
  SHOWCOLOR(COLORMSGTEXT);
  POSWRITE(X + 1, Y + 1, TEXT);
}

uint8_t ANSWERBOX(int X, int Y, std::string_view TEXT) {
  TEXTBOX(X, Y, TEXT);
  WARNING();
  CURSOFF();
  // The key is not checked against a Y/N question here; the caller has to judge it.
  return GETKEY();
}
