// The editing jobs of the IDE around the editor engine.
#include "editor/vxedit.h"

#include <algorithm>

#include "console/crt.h"
#include "console/textmode.h"
#include "dos/dos.h"
#include "editor/editcheck.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/vxhooks.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

EDCB EDDATA;
uint16_t EXITCODE = 0;
uint16_t EXITCOMMAND = 0;
std::string FNAME;
bool JUNK = false;
int16_t WINDX1 = 1, WINDY1 = 2, WINDX2 = 80, WINDY2 = 24;

namespace {

// After help, or when a pull-down's Esc continues a job with unsaved changes,
// the pass resumes on the text as it stands instead of reading the file
// again, so that the changes survive.
bool gResumeText = false;

void writeIn(int16_t colour, std::string_view text) {
  SHOWCOLOR(colour);
  WRITE(text);
}

void clearEditorRows() {
  WINDOW(1, 2, TEXTCOLS(), TEXTROWS() - 1);
  TEXTBACKGROUND(0);
  CLRSCR();
  WINDOW(1, 1, TEXTCOLS(), TEXTROWS());
}

// What lies around the editor's window: the bar, the legend on the last
// row, and in the window mode the frame with the file's name on its bottom
// edge (a long path shortened from the left to stay on it).
void drawAround() {
  FIXSCREEN();
  clearEditorRows();
  if (!EDWIN) return;
  SHOWCOLOR(COLOREDITFRAME);
  THINFRAME(1, 2, TEXTCOLS(), TEXTROWS() - 1);
  SHOWCOLOR(COLOREDITNAME);
  GOTOXY(2, TEXTROWS() - 1);
  WRITE(SHORTENED(FNAME, size_t(TEXTCOLS() - 2)));
}

// The editor fills the terminal, as a DOS program filled a text mode of 43
// or 50 lines: more rows, and lines as wide as the terminal (framed or not).
// Every other screen stays at 80x25.
void enterTextMode() {
  int cols = SCREENCOLS, rows = SCREENROWS;
  LARGESTTEXTMODE(cols, rows);
  SETTEXTMODE(cols, rows);
  RESIZEPROC = drawAround;
}

void leaveTextMode() { SETTEXTMODE(SCREENCOLS, SCREENROWS); }

// The engine takes a change of the terminal's size while it edits; help and
// the questions around it see no resize key (the console repaints for them).
uint16_t editInTextMode() {
  REPORTRESIZE(true);
  const uint16_t code = USEBINARYEDITOR(EDDATA, "");
  REPORTRESIZE(false);
  return code;
}

// The window fields of the control block for the IDE's screen layout: the
// status line on row 2, the text below it down to the row above the last.
void setEditorWindow() {
  if (EDWIN) {
    EDDATA.X1 = 1, EDDATA.Y1 = 2;
    EDDATA.X2 = uint8_t(TEXTCOLS() - 2), EDDATA.Y2 = uint8_t(TEXTROWS() - 3);
  } else {
    EDDATA.X1 = 0, EDDATA.Y1 = 1;
    EDDATA.X2 = uint8_t(TEXTCOLS() - 1), EDDATA.Y2 = uint8_t(TEXTROWS() - 2);
  }
}

// Shows a read or save failure in the status box and waits for a key; the
// text stays in memory and VORNAX goes on. NAME is shortened from the left
// when the message would not fit the box.
void report(std::string_view message, std::string_view name = {}) {
  const size_t room = size_t(SCREENCOLS - 7) - message.size();
  WRITESTATUS(std::string(message) + SHORTENED(name, room));
  WARNING();
  CURSOFF();
  GETKEY();
  SETCURSOR(12, 13);
}

// Whether a file of that name is there, whatever its attributes.
bool fileIsThere(std::string_view name) {
  SEARCHREC s;
  FINDFIRST(name, ANYFILE & ~(DIRECTORY | VOLUMEID), s);
  return DOSERROR == 0;
}

// Whether an editing job has run: entering the editor again goes on with
// its text. A job that Load, Pick or Begin new started counts as well, so
// its unsaved text is never read over from the disk or left for NONAME.BAT.
bool JOBSTARTED() { return CALLEDONCE || !FILENAMEBINARYEDITOR(EDDATA).empty(); }

}  // namespace

uint32_t EDITORTEXTLIMIT() {
  constexpr uint64_t KB = 1024, MB = KB * KB;
  constexpr uint64_t DEFAULTLIMIT = 16 * MB, LEAST = KB, MOST = 1024 * MB;
  const std::string text = GETENV("VORNAX_TEXT_LIMIT");
  uint64_t n = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n <= MOST; ++i) n = n * 10 + uint64_t(text[i] - '0');
  const std::string unit = text.substr(i);
  if (i == 0 || n > MOST) return uint32_t(DEFAULTLIMIT);
  if (unit == "K" || unit == "k") n *= KB;
  else if (unit == "M" || unit == "m") n *= MB;
  else if (!unit.empty()) return uint32_t(DEFAULTLIMIT);
  return uint32_t(std::clamp(n, LEAST, MOST));
}

void EDITORINITIALIZE() {
  INITBINCALLED = false;
  CALLEDONCE = false;
  INITBINARYEDITOR(0, EDDATA, WORKSTORAGE + EDITORTEXTLIMIT(), 1, 2, 80, 24, true, EDOPTINSERT + EDOPTINDENT, ".BAT",
                   EXITCOMMANDS, nullptr, INITBINCALLED);
  // No file is in the editor yet (a work area taken over may still name one).
  if (EDDATA.FILESTR) EDDATA.FILESTR[0] = 0;
}

void WRITESTATUS(std::string_view MSG) {
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(5, 8, std::min(int(MSG.size()) + 7, SCREENCOLS), 10);
  SHOWCOLOR(COLORMSGTEXT);
  POSWRITE(7, 9, MSG.substr(0, SCREENCOLS - 7));
}

void FIXSCREEN() {
  WINDOW(1, 1, TEXTCOLS(), TEXTROWS());
  SHOWCOLOR(COLORBARTEXT);
  GOTOXY(1, 1);
  CLREOL();
  const std::pair<int, std::string_view> titles[] = {
      {6, "File "}, {16, "Screens "}, {29, "Edit "}, {39, "Menu "}, {50, "Options "}};
  for (const auto& [col, text] : titles) FIRSTONE(col, 1, text, 1);
  GOTOXY(1, TEXTROWS());
  writeIn(15, "F10");
  writeIn(4, "-Quit editing");
  writeIn(15, "  ^K S");
  writeIn(4, "-Save editor file");
  writeIn(15, "  F1");
  writeIn(4, "-Help");
  CLREOL();
}

bool CHECKREADFILE(uint16_t CODE, std::string_view NAME) {
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  switch (CODE) {
    case 0:
      GOTOXY(1, 1);
      CLREOL();
      return true;
    case 1:
      // A new file: the engine has made sure the name can be created.
      WRITE('\r');
      CLREOL();
      GOTOXY(1, 1);
      CLREOL();
      return true;
    case 2: report("Insufficient text buffer size"); break;
    case 4:
      if (fileIsThere(NAME)) report("Unable to open input file ", NAME);
      else report("Illegal file name ", NAME);
      break;
    default: report("Unknown read error"); break;
  }
  return false;
}

bool CHECKSAVEFILE(uint16_t CODE, std::string_view NAME) {
  switch (CODE) {
    case 0: return true;
    case 1: report("Unable to create output file ", NAME); break;
    case 2: report("Error while writing output to ", NAME); break;
    case 3: report("Unable to close output file ", NAME); break;
    default: report("Unknown write error"); break;
  }
  return false;
}

bool SAVEEDITORTEXT() {
  if (CHANGEDONDISKBINARYEDITOR(EDDATA)) {
    WRITESTATUS("The file has changed on the disk since it was loaded, overwrite? Y/N ");
    WARNING();
    CURSOFF();
    const bool overwrite = ANSWEREDYES();
    SETCURSOR(12, 13);
    if (!overwrite) return false;
  }
  EXITCODE = SAVEFILEBINARYEDITOR(EDDATA, MAKEBACKUP);
  return CHECKSAVEFILE(EXITCODE, FILENAMEBINARYEDITOR(EDDATA));
}

void SAVEELSEWHERE() {
  uint16_t code = 0;
  std::string name;
  while (SAVEASBINARYEDITOR(EDDATA, MAKEBACKUP, code, name)) {
    if (CHECKSAVEFILE(code, name)) {
      FNAME = name;
      ADDBATCHPICK(name);
      return;
    }
  }
}

bool EXITBINARYEDITOR(EDCB& ED, uint16_t CODE) {
  GOTOXY(1, WINDY2);
  switch (CODE) {
    case EDEXITOWN:
    case 2:
      FILEMODIFIED = MODIFIEDFILEBINARYEDITOR(ED);
      break;
    case 0:
      // The editing goes on with the text as it stands, not read again: a
      // save that failed or was declined keeps the changes, and one that
      // succeeded keeps the undo history, the block and the markers.
      if (!SAVEEDITORTEXT()) SAVEELSEWHERE();
      gResumeText = true;
      RUNEDITOR = true;
      break;
    case 1:
      SETCURSOR(20, 1);
      SAVESCREEN(SLOTUNDER);
      HELPTOPIC(6);
      SHOWSCREEN(SLOTUNDER);
      RUNEDITOR = true;
      gResumeText = true;
      SETCURSOR(12, 13);
      break;
    case 3:
      FILEMODIFIED = MODIFIEDFILEBINARYEDITOR(ED);
      FINCODE = true;
      break;
    default:
      break;
  }
  return true;
}

void CALLEDITOR(std::string_view F) {
  FNAME = std::string(F);
  do {
    RUNEDITOR = false;
    // The problems ^O C found stay with the text until a text is read anew.
    ATTACHERRORLIST(EDDATA, !gResumeText);
    if (gResumeText) {
      gResumeText = false;
    } else {
      EXITCODE = READFILEBINARYEDITOR(EDDATA, FNAME);
      // A file that cannot be read ends the job; the text already in memory
      // and its name stay, and the next job continues on them.
      if (!CHECKREADFILE(EXITCODE, EXITCODE == 0 || EXITCODE == 1 ? FILENAMEBINARYEDITOR(EDDATA)
                                                                 : EXPANDPATH(FNAME, ".BAT"))) {
        if (!FILENAMEBINARYEDITOR(EDDATA).empty()) FNAME = FILENAMEBINARYEDITOR(EDDATA);
        // The flag follows the text as it now is: a Load's fresh start has
        // emptied it, and an empty text must not be saved over the old file
        // (the next job reads that file again).
        FILEMODIFIED = MODIFIEDFILEBINARYEDITOR(EDDATA);
        SHOWSCREEN(SLOTDESKTOP);
        break;
      }
      RESETBINARYEDITOR(EDDATA);
      // The name as the disk spells it, as the status line shows it.
      FNAME = FILENAMEBINARYEDITOR(EDDATA);
    }
    if (EDWIN) {
      FNAME = FILENAMEBINARYEDITOR(EDDATA).empty() ? EXPANDPATH(FNAME, ".BAT") : FILENAMEBINARYEDITOR(EDDATA);
    }
    enterTextMode();
    setEditorWindow();
    drawAround();
    EXITCOMMAND = editInTextMode();
    JUNK = EXITBINARYEDITOR(EDDATA, EXITCOMMAND);
  } while (!JUNK);
  leaveTextMode();
  if (!RUNEDITOR) {
    WINDOW(1, 1, SCREENCOLS, SCREENROWS);
    GOTOXY(1, 25);
    writeIn(15, "ESC");
    writeIn(4, "-Cancel selection");
    writeIn(15, "  F10");
    writeIn(4, "-Statistics");
    writeIn(15, "  F1, ALT-F1, CTRL-F1");
    writeIn(4, "-Help");
    CLREOL();
  }
  BATFILE = FNAME;
}

void STARTEDITOR(int EXITLINE) {
  do {
    WINDOW(1, 1, SCREENCOLS, SCREENROWS);
    GOTOXY(1, 2);
    SHOWSCREEN(SLOTDESKTOP);
    if (EDWIN) {
      WINDX1 = 2, WINDY1 = 3, WINDX2 = 79, WINDY2 = 23;
    } else {
      WINDX1 = 1, WINDY1 = 2, WINDX2 = 80, WINDY2 = 24;
    }
    SAVESCREEN(SLOTDESKTOP);
    if (EXITLINE == 1) --WINDX1, --WINDY1, --WINDX2, --WINDY2;
    // A fresh start puts the cursor at the start of the text (offset 0).
    EXITCODE = INITBINARYEDITOR(0, EDDATA, WORKSTORAGE + EDITORTEXTLIMIT(), uint8_t(std::max<int16_t>(WINDX1, 1)),
                                uint8_t(std::max<int16_t>(WINDY1, 1)), uint8_t(WINDX2),
                                uint8_t(WINDY2), true, EDOPTINSERT + EDOPTINDENT, ".BAT",
                                EXITCOMMANDS, nullptr, INITBINCALLED);
    // Without a work area there is nothing to edit; the menus go on.
    if (EXITCODE != 0) return;
    SETCURSOR(12, 13);
    CALLEDITOR(BATFILE);
    if (!EDWIN) {
      TEXTBACKGROUND(0);
      POSWRITE(1, 2, "    ");
    }
    SAVESCREEN(SLOTDESKTOP);
    for (int n = 1; n <= 5; ++n) FIRSTS[n] = true;
    CURSOFF();
  } while (RUNEDITOR);
}

bool CHECKTOSAVEEDITORFILE() {
  CURSOFF();
  SHOWCOLOR(COLORMSGFRAME);
  FRAME(18, 8, 66, 10);
  SHOWCOLOR(COLORMSGTEXT);
  const std::string_view question = "File in editor has been modified, save?";
  const int col = 40 - int(question.size()) / 2;
  POSWRITE(col, 9, question);
  HIGHVIDEO();
  WRITE(" Y");
  LOWVIDEO();
  WRITE("/");
  HIGHVIDEO();
  WRITE("N");
  return !ANSWEREDYES() || SAVEEDITORTEXT();
}

void EDITFROMBAR() {
  const bool started = JOBSTARTED();
  // Not saved: the job goes on with the text in memory, not the old file.
  if (started && FILEMODIFIED && !SAVEEDITORTEXT()) gResumeText = true;
  if (started) {
    STARTEDITOR(0);
  } else {
    BATFILE = JOINPATH(CURRENTDIR(), "NONAME.BAT");
    STARTEDITOR(1);
    ADDBATCHPICK("NONAME.BAT");
  }
  CALLEDONCE = true;
}

void EDITFROMMENU() {
  // No save comes first here: reading the file again would throw the changes
  // away, so the job resumes on the text as it stands.
  if (JOBSTARTED() && FILEMODIFIED) gResumeText = true;
  STARTEDITOR(CALLEDONCE ? 0 : 1);
}
