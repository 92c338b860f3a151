// Start-up, the main menu loop, the exit and the error trap.
#include <cctype>
#include <cstdio>
#include <string>

#include "console/crt.h"
#include "console/mouse.h"
#include "dos/dos.h"
#include "dos/packagedoc.h"
#include "dos/replacefile.h"
#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/datalock.h"
#include "qnt/files.h"
#include "qnt/listing.h"
#include "qnt/messages.h"
#include "qnt/qnt.h"
#include "qnt/screen.h"

std::string ClosingLines;

namespace {

const char* const MenuLabels[8] = {
    "(A)dd", "(L)ist", "(V)iew", "(I)nitialize", "(C)all list", "(P)urge phone messages", "(D)elete", "(E)xit",
};
const std::string_view MenuKeys = "ALVICPDE";

// A message file without one complete record does not survive a start.
void DropShortMessageFile() { EraseIfShort("QNT3.DBF", 300, 92); }

void StartUp() {
  WINDOW(1, 1, 80, 25);
  DetectDisplay();
  BackgroundDrawn = false;
  // QNT.CFG is saved through a temporary file beside it: one that a stopped
  // save left goes first.
  CLEARSTALETEMPS("");
  LoadConfig();
  // A change of the data files that a crash or a kill interrupted is
  // completed or undone first; should that fail, or another QNT hold the
  // data files, the first operation tries again and reports it.
  try {
    RecoverIfFree(90, DropShortMessageFile);
  } catch (const Fault&) {
    IORESULT();
  }
}

// The colours found at start-up and a cleared screen.
void RestoreScreen() {
  SetColors(StartForeground, StartBackground);
  WINDOW(1, 1, 80, 25);
  CLRSCR();
  CursorOn();
}

// Writes the lines on the cleared screen and keeps them for the end.
void Farewell(const std::string& first, const std::string& second, const std::string& third = {}) {
  WRITELN(first);
  WRITELN(second);
  if (!third.empty()) WRITELN(third);
  ClosingLines = first + "\n" + second + "\n" + (third.empty() ? "" : third + "\n");
}

void ExitQnt() {
  UndoRemap();
  RestoreScreen();
  Farewell("Thank you for using QNT (Parlomet)", "", "For help or questions please read the QNT.DOC file");
  // Where the installed package keeps it.
  if (const std::string doc = PACKAGEDOCUMENT("QNT.DOC"); !doc.empty()) {
    WRITELN(doc);
    ClosingLines += doc + "\n";
  }
}

std::string RightAligned(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d", value);
  return buffer;
}

// Returns true to go back to the main menu, false to leave QNT.
bool ErrorTrap(const Fault& fault) {
  DialogBox();
  WriteAt(5, 22, "Error occurred in the last operation, Press Enter to return to the");
  CloseAllFiles();
  WriteAt(5, 23, "Main Menu, or Escape to exit to Dos");
  if (WaitFor("\r\x1b") == '\r') return true;
  UndoRemap();
  RestoreScreen();
  Farewell("Error in line " + RightAligned(fault.line), "   :  Error is type " + RightAligned(fault.code));
  return false;
}

void Dispatch(int choice) {
  // Every operation takes the data directory's lock as it reads or changes
  // the files, which finishes an interrupted change first.
  switch (choice) {
    case 1: Add(); break;
    case 2: List(); break;
    case 3: View(); break;
    case 4: InitializeScreen(); break;
    case 5: CallList(); break;
    case 6: Purge(); break;
    case 7: DeleteContact(); break;
    default: break;
  }
  CloseAllFiles();
}

}  // namespace

int MainMenu() {
  TitleBar();
  SetColors(Scheme(7, 14), Scheme(0, 4));
  const int c = CenterColumn(16);
  ClearWindow(8, c - 2, 20, c + 28, CurrentBackground);
  WriteAt(c - 2, 8, std::string(1, char(201)) + std::string(29, char(205)) + char(187));
  for (int row = 9; row <= 19; ++row) {
    WriteAt(c - 2, row, std::string(1, char(186)));
    WriteAt(c + 28, row, std::string(1, char(186)));
  }
  WriteAt(c - 2, 20, std::string(1, char(200)) + std::string(29, char(205)) + char(188));
  for (int i = 0; i < 8; ++i) WriteAt(c, 11 + i, MenuLabels[i]);
  SelectColors(15, CurrentBackground);
  WriteAt(CenterColumn(7) + 1, 9, "M E N U");
  int row = 11;
  for (;;) {
    SelectColors(Scheme(23, 29), CurrentBackground);
    WriteAt(c - 1, row, std::string(1, char(26)));
    SelectColors(CurrentForeground, CurrentBackground);
    const std::string key = ReadKeyString();
    if (key.size() == 2 && key[1] == char(MOUSEKEYWORD >> 8)) {
      // A click on a line of the menu chooses it.
      MOUSEEVENT e;
      if (MOUSEREAD(e) && e.KIND == MOUSEKIND::PRESS && e.BUTTON == MOUSEBUTTON::LEFT && e.ROW >= 11 &&
          e.ROW <= 18 && e.COL >= c - 1 && e.COL < c + 28) {
        return e.ROW - 10;
      }
      continue;
    }
    if (key.size() == 2) {
      if (key[1] != 'H' && key[1] != 'P') continue;
      WriteAt(c - 1, row, " ");
      if (key[1] == 'H') row = row == 11 ? 18 : row - 1;
      else row = row == 18 ? 11 : row + 1;
      continue;
    }
    if (key[0] == '\r') return row - 10;
    const size_t at = MenuKeys.find(char(std::toupper(uint8_t(key[0]))));
    if (at != std::string_view::npos && std::isalpha(uint8_t(key[0]))) return int(at) + 1;
    Beep();
  }
}

int RunQnt() {
  ClosingLines.clear();
  StartUp();
  int buttons = 0;
  MOUSERESET(buttons);
  bool askPath = DataPathRefused;
  for (;;) {
    try {
      if (askPath) {
        // QNT.CFG named no usable data path: the Initialize screen asks first.
        askPath = false;
        TitleBar();
        InitializeScreen();
      }
      const int choice = MainMenu();
      TitleBar();
      if (choice == 8) {
        ExitQnt();
        return 0;
      }
      Dispatch(choice);
    } catch (const Fault& fault) {
      if (!ErrorTrap(fault)) return 1;
    } catch (const LockAbandoned&) {
      // The user stopped waiting for another QNT: nothing was changed.
      CloseAllFiles();
    } catch (const ChangedByOther&) {
      ChangedByOtherNotice();
      CloseAllFiles();
    }
  }
}
