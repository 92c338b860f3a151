// The field editor: a cursor position p over the text, typed characters
// replacing or appending, a full field ending the entry like Enter.
#include "qnt/fieldeditor.h"

#include "console/crt.h"
#include "console/mouse.h"
#include "qnt/screen.h"

// Edits one line of text on the screen through the shared variables below: a caller sets position,
// width, text and prompt, runs FieldEditor or KeyLoop, then reads FieldText and asks the Ended
// functions how the entry closed. Colours show progress: characters from the cursor on stand in
// reverse video, those passed or typed in the current colours, and moving left turns them back.
// The cursor position p counts from 1 up to one past the text, so p - 1 is the index of the
// character under it.
int FieldRow = 1;
int FieldColumn = 1;
int FieldWidth = 1;
std::string FieldText;
std::string Prompt;
std::string HelpLine2;
std::string HelpLine3;
std::string TerminatingKey;
int KeyCode = 0;
bool ClearOnType = false;
bool FieldClicks = false;
int ClickColumn = 0;
int ClickRow = 0;

namespace {

constexpr char Enter = 13;
constexpr char Escape = 27;
constexpr char Backspace = 8;
// The second byte of the mouse's key (the first is 0).
constexpr char MouseScan = char(MOUSEKEYWORD >> 8);
constexpr int ClickCode = 3;

// Reverse video of the current pair, as the untouched part of a field shows.
void SelectReversed() { SelectColors(CurrentBackground, CurrentForeground); }
void SelectCurrent() { SelectColors(CurrentForeground, CurrentBackground); }

// Column of cursor position p.
int ColumnOf(int p) { return FieldColumn + p - 1; }

// Tells the user the field is full and waits for Enter; the cursor goes back.
void OverflowNotice(int p) {
  SelectColors(Scheme(30, 23), Scheme(4, 0));
  WriteAt(5, 25, "Field overflow, press ENTER to continue");
  while (WaitFor("\r") != Enter) {
  }
  SelectCurrent();
  WriteAt(5, 25, std::string(65, char(176)));
  MoveTo(ColumnOf(p), FieldRow);
}

// Records the ending but does not leave the loop; KeyLoop returns right after each call.
void Finish(std::string key, int code) {
  TerminatingKey = std::move(key);
  KeyCode = code;
}

}  // namespace

void KeyLoop() {
  if (int(FieldText.size()) > FieldWidth) FieldText.resize(size_t(FieldWidth));
  int p = 1;
  SelectCurrent();
  MoveTo(ColumnOf(p), FieldRow);
  bool untouched = ClearOnType;
  for (;;) {
    const std::string key = ReadKeyString();
    // Zero stands for a two-byte key, so an arrow pressed first keeps the template, and from then
    // on typing edits it in place.
    const char typed = key.size() == 1 ? key[0] : 0;
    if (untouched && typed != 0 && typed != Enter && typed != Escape && typed != Backspace) {
      // The first character typed replaces the template.
      SelectReversed();
      WriteAt(ColumnOf(1), FieldRow, std::string(FieldText.size(), ' '));
      SelectCurrent();
      MoveTo(ColumnOf(1), FieldRow);
      FieldText.clear();
    }
    untouched = false;
    const int length = int(FieldText.size());
    if (key.size() == 2) {
      switch (key[1]) {
        case 'H': Finish("H", 1); return;
        case 'P': Finish("P", 2); return;
        case 'K':
          if (length == 0 || p == 1) {
            Beep();
          } else {
            --p;
            SelectReversed();
            WriteAt(ColumnOf(p), FieldRow, FieldText.substr(p - 1, 1));
            SelectCurrent();
            MoveTo(ColumnOf(p), FieldRow);
          }
          break;
        case MouseScan: {
          MOUSEEVENT e;
          if (FieldClicks && MOUSEREAD(e) && e.KIND == MOUSEKIND::PRESS && e.BUTTON == MOUSEBUTTON::LEFT) {
            ClickColumn = e.COL;
            ClickRow = e.ROW;
            Finish("M", ClickCode);
            return;
          }
          break;
        }
        case 'M':
          if (length < p) {
            Beep();
          } else {
            SelectCurrent();
            WriteAt(ColumnOf(p), FieldRow, FieldText.substr(p - 1, 1));
            ++p;
          }
          break;
        default: Beep(); break;
      }
      continue;
    }
    const char c = key[0];
    if (c == Enter || c == Escape) {
      Finish(key, uint8_t(c));
      return;
    }
    if (c == Backspace) {
      if (length == 0 || p == 1) {
        Beep();
      } else if (p <= length) {
        // Inside the text Backspace only moves left; it deletes nothing.
        --p;
        SelectReversed();
        WriteAt(ColumnOf(p), FieldRow, FieldText.substr(p - 1, 1));
        SelectCurrent();
        MoveTo(ColumnOf(p), FieldRow);
      } else {
        FieldText.pop_back();
        --p;
        SelectReversed();
        WriteAt(ColumnOf(p), FieldRow, " ");
        SelectCurrent();
        MoveTo(ColumnOf(p), FieldRow);
      }
      continue;
    }
    // Reached when the field was full from the start and the right arrow moved the cursor past its
    // last cell, where a typed character has no place.
    if (length >= FieldWidth && p == FieldWidth + 1) {
      Beep();
      OverflowNotice(p);
      continue;
    }
    // With width 3, text "AB" and p at 3, typing C appends it, p becomes 4 and the entry ends with
    // TerminatingKey "C" and KeyCode 67. Typing over earlier cells of a full field goes on.
    if (p > length) FieldText += c;
    else FieldText[p - 1] = c;
    SelectCurrent();
    WriteAt(ColumnOf(p), FieldRow, std::string(1, c));
    ++p;
    if (int(FieldText.size()) >= FieldWidth && p == FieldWidth + 1) {
      Finish(key, uint8_t(c));
      return;
    }
  }
}

void FieldEditor() {
  SelectColors(CurrentBackground & 7, CurrentForeground);
  std::string shown = FieldText;
  // Padding to the full width overwrites what a longer earlier value left on the screen.
  shown.resize(size_t(FieldWidth), ' ');
  WriteAt(FieldColumn, FieldRow, shown);
  DialogBox();
  WriteAt(7, 22, Prompt);
  WriteAt(7, 23, HelpLine2);
  WriteAt(7, 24, HelpLine3);
  SelectCurrent();
  CursorOn();
  KeyLoop();
  CursorOff();
  SelectCurrent();
  // Escape does not bring the old value back: FieldText holds the edits made so far, and the
  // caller has to ask EndedEscape.
  shown = FieldText;
  shown.resize(size_t(FieldWidth), ' ');
  WriteAt(FieldColumn, FieldRow, shown);
  DialogBox();
}

void SetField(int row, int col, int width, const std::string& text, const std::string& prompt) {
  FieldRow = row;
  FieldColumn = col;
  FieldWidth = width;
  FieldText = text;
  Prompt = prompt;
  // A caller that wants ClearOnType sets it after this call. HelpLine2, HelpLine3 and FieldClicks
  // keep their last values.
  ClearOnType = false;
}

// Both parts are needed: a typed H that fills the field also leaves "H" in TerminatingKey, but
// with KeyCode 72.
bool EndedUp() { return KeyCode == 1 && TerminatingKey == "H"; }
bool EndedDown() { return KeyCode == 2 && TerminatingKey == "P"; }
bool EndedEscape() { return TerminatingKey == "\x1b"; }
bool EndedByClick() { return KeyCode == ClickCode && TerminatingKey == "M"; }
