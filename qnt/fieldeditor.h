// The one-line field editor through which every typed value of QNT is
// entered. The caller sets the parameters below before each use.
#pragma once

#include <string>

extern int FieldRow;                // position of the first character
extern int FieldColumn;
extern int FieldWidth;              // at most this many characters (1-50)
extern std::string FieldText;       // in: the current value; out: the edited one
extern std::string Prompt;          // row 22 of the dialog box
extern std::string HelpLine2;       // rows 23 and 24
extern std::string HelpLine3;
extern std::string TerminatingKey;  // "H" up, "P" down, "\r", "\x1b", or the
                                    // character that filled the field
extern int KeyCode;                 // 1 up, 2 down, else the terminating character
extern bool ClearOnType;            // the text is a template ("mm-dd-yyyy") or a
                                    // suggestion: a character typed first replaces it
extern bool FieldClicks;            // a click ends the entry (a form with fields to
                                    // click on): its cell in ClickColumn, ClickRow
extern int ClickColumn;
extern int ClickRow;

// Shows the field in reverse video with its prompt and help lines, runs the
// key loop, then shows the value in the current colours and clears the box.
void FieldEditor();
// The key loop alone, from the cursor at the field's start; the caller has
// drawn the field and its prompt. A text longer than the field is cut to it.
void KeyLoop();

// Sets the position, width and starting text in one call; ClearOnType is
// set to false.
void SetField(int row, int col, int width, const std::string& text, const std::string& prompt = {});

// The ending of the last entry.
bool EndedUp();       // up arrow
bool EndedDown();     // down arrow
bool EndedEscape();
bool EndedByClick();  // a left click while FieldClicks was set
