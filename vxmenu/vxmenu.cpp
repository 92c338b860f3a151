#include "vxmenu/vxmenu.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/mouse.h"
#include "dos/dos.h"
#include "dos/dosio.h"
#include "graphics/graph.h"
#include "toolkit/dosshell.h"

namespace {

constexpr std::array<std::string_view, 5> DRIVERNAMES = {"CGA", "EGA/VGA", "Herc", "AT&T", "PC 3270"};
constexpr std::array<std::string_view, 4> FONTNAMES = {"Gothic", "SansSerif", "Small", "Triplex"};

}  // namespace

void READMENUDATA(MENUDATAREC& REC) {
  uint8_t BYTES[MENUDATASIZE];
  DOSFILE F;
  ASSIGN(F, "VxMenu.dta");
  // With MENUDATASIZE as the record length, the count of 1 in BLOCKREAD means the whole menu.
  RESET(F, MENUDATASIZE);
  BLOCKREAD(F, BYTES, 1);
  CLOSE(F);
  DECODEMENUDATA(BYTES, REC);
}

bool INSTALLGRAPHICS(std::string& MESSAGE) {
  for (const std::string_view NAME : DRIVERNAMES) {
    if (REGISTERDRIVER(NAME) < 0) {
      MESSAGE = std::string(NAME) + ": " + GRAPHERRORMSG(GRAPHRESULT());
      return false;
    }
  }
  for (const std::string_view NAME : FONTNAMES) {
    if (REGISTERFONT(NAME) < 0) {
      MESSAGE = std::string(NAME) + ": " + GRAPHERRORMSG(GRAPHRESULT());
      return false;
    }
  }
  return true;
}

void DRAWMENU(const MENUDATAREC& REC) {
  // The text height as stored; the sizes are worked out in full integers.
  const int H = REC.TEXTHEIGHT;
  RECTANGLE(1, 1, GETMAXX(), GETMAXY());
  SETTEXTJUSTIFY(CENTERTEXT, TOPTEXT);
  SETTEXTSTYLE(TRIPLEXFONT, HORIZDIR, H + 2);
  OUTTEXTXY(340, 10, REC.FIELDS[0]);
  SETTEXTSTYLE(SMALLFONT, HORIZDIR, H + 4);
  OUTTEXTXY(150, 90, "Please make a choice . . .");
  SETTEXTJUSTIFY(LEFTTEXT, TOPTEXT);
  SETTEXTSTYLE(SMALLFONT, HORIZDIR, H + 3);
  for (int R = 1; R <= MENUROWS(REC); ++R) {
    const int Y = 93 + 13 * (R - 1);
    OUTTEXTXY(295, Y, REC.FIELDS[size_t(2 * R - 1)]);
    OUTTEXTXY(303, Y, " - ");
    OUTTEXTXY(326, Y, REC.FIELDS[size_t(2 * R)]);
    // A click on the row answers with its key, as typing it and Enter do.
    std::string_view KEY = REC.FIELDS[size_t(2 * R - 1)];
    while (!KEY.empty() && KEY.back() == ' ') KEY.remove_suffix(1);
    while (!KEY.empty() && KEY.front() == ' ') KEY.remove_prefix(1);
    if (!KEY.empty()) SETCLICKANSWER(Y, KEY);
  }
  SETTEXTJUSTIFY(CENTERTEXT, TOPTEXT);
  SETTEXTSTYLE(TRIPLEXFONT, HORIZDIR, H);
  OUTTEXTXY(346, 300, "Make your choice and hit return.   Hit Return for Ms-Dos.");
}

int RUNMENU(const MENUDATAREC& REC, std::string& MESSAGE) {
  int DRIVER = DETECT, MODE = 0;
  INITGRAPH(DRIVER, MODE, "");
  if (DRIVER < 0) {
    MESSAGE = "Graphics init error: " + GRAPHERRORMSG(DRIVER);
    return 1;
  }
  // Only the text rendition has rows to click on; the pixel images leave
  // the mouse to the terminal.
  if (GRAPHPRESENTATION() == "text") {
    int BUTTONS = 0;
    MOUSERESET(BUTTONS);
  }
  std::string ANSWER;
  do {
    ANSWER.clear();
    DRIVER = DETECT;
    INITGRAPH(DRIVER, MODE, "");
    const int RESULT = GRAPHRESULT();
    if (RESULT != GROK) {
      MESSAGE = "Graphics error: " + GRAPHERRORMSG(RESULT);
      return 1;
    }
    DRAWMENU(REC);
    SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);
    const int ERROR = GRAPHREADLN(ANSWERX, ANSWERY, ANSWERMAX, ANSWER);
    // A frame that could not be shown (a PNG file that cannot be written,
    // already said on standard error) ends the menu as a graphics error.
    const bool UNSHOWN = GRAPHRESULT() == GRIOERROR;
    CLOSEGRAPH();
    if (ERROR != 0) dos::ioFail(uint16_t(ERROR));
    if (UNSHOWN) return 1;
    // Back in text mode the screen is clear for the batch file, as a PC's
    // return from a graphics mode clears it.
    if (!ANSWER.empty()) EXECONCLEARSCREEN("CustMenu " + ANSWER, "", false);
  } while (!ANSWER.empty());
  return 0;
}
