// The data entry form of a contact, with the three-part phone entry, and the
// Add and Change functions built on it.
#include <algorithm>

#include "qnt/contacts.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/screen.h"

namespace {

// Runs the contact form on a working copy of Current, so an abandoned entry changes nothing there.
// DataEntryForm steps through the fields by number, hands the two phones to PhoneEntry, and lets
// the way each edit ended choose the next field. Only passing the last field copies the values
// back, after which Add stores them. Fields count from 1, so entry 0 of the tables is a filler.
const char* const FormPrompts[ContactFields + 1] = {
    "",
    "Enter Name of business",
    "Enter Product or Service of business",
    "Enter Business Contact or Representative",
    "Enter comment line 1",
    "Enter comment line 2",
    "Enter business address, line 1",
    "Enter business address, line 2",
    "Enter City",
    "Enter State",
    "Enter Zip Code",
    "Enter Area Code for 1st phone line",
    "Enter Extension for 1st phone line",
    "Enter Area Code for 2nd phone line",
    "Enter Extension for 2nd phone line",
};

// Must agree with the labels DataEntryForm draws: fields 1 to 9 take rows 8 to 16, field 10 shares
// row 16 with field 9, and each phone shares its row with its extension.
int FormRow(int n) {
  if (n <= 9) return 7 + n;
  if (n == 10) return 16;
  return n <= 12 ? 17 : 18;
}

int FormColumn(int n) { return (n == 10 || n == 12 || n == 14) ? 57 : 22; }

// The columns a phone's three parts take, "(123) 456-7890".
constexpr int PhoneWidth = 14;

// The field whose entry covers the cell clicked, 0 for none.
int FieldAt(int col, int row) {
  // The right edge is exclusive: a phone starts at column 22 and covers 22 to 35, punctuation
  // included.
  for (int n = 1; n <= ContactFields; ++n) {
    const int width = (n == Phone1 || n == Phone2) ? PhoneWidth : FieldWidths[n];
    if (row == FormRow(n) && col >= FormColumn(n) && col < FormColumn(n) + width) return n;
  }
  return 0;
}

enum class Ending { Next, Up, Escape, Click };

// Reads the state the last FieldEditor call left; an ending that is none of the three tested
// counts as Next.
Ending EndingOfField() {
  if (EndedEscape()) return Ending::Escape;
  if (EndedByClick()) return Ending::Click;
  if (EndedUp()) return Ending::Up;
  return Ending::Next;
}

// The three sub-fields of a phone: area code, exchange prefix and number. A
// short area code or prefix is padded, so the parts keep their places.
Ending PhoneEntry(int n, std::string& phone) {
  const int row = FormRow(n);
  const bool first = n == Phone1;
  const std::string prompts[3] = {
      FormPrompts[n],
      first ? "Enter Phone prefix for 1st phone line" : "Enter Phone prefix for 2nd phone line",
      first ? "Enter 4 digit phone number for 1st line" : "Enter 4 digit phone number for 2nd line",
  };
  // These leave room for the punctuation: "(" at 22, area code 23 to 25, ") " at 26, prefix 28 to
  // 30, "-" at 31, number 32 to 35.
  const int columns[3] = {23, 28, 32};
  const int widths[3] = {3, 3, 4};
  // The stored phone has fixed positions: 0 to 2, 3 to 5 and 6 to 9. The length tests are needed
  // because substr throws when its start lies past the end.
  std::string parts[3] = {
      TrimRight(phone.substr(0, std::min<size_t>(3, phone.size()))),
      phone.size() > 3 ? TrimRight(phone.substr(3, 3)) : std::string(),
      phone.size() > 6 ? phone.substr(6, 4) : std::string(),
  };
  WriteAt(22, row, "(");
  WriteAt(26, row, ") ");
  WriteAt(31, row, "-");
  int part = 0;
  while (part < 3) {
    SetField(row, columns[part], widths[part], parts[part], prompts[part]);
    FieldEditor();
    const Ending e = EndingOfField();
    // The caller's phone is still untouched here, since the edits so far are only in parts.
    if (e == Ending::Escape) return e;
    if (e == Ending::Click) {
      parts[part] = FieldText;
      phone = TrimRight(Pad(parts[0], 3) + Pad(parts[1], 3) + parts[2]);
      return e;
    }
    // From the prefix or number, Up goes back to the area code and keeps the parts already
    // accepted; from the area code it leaves the phone for the previous field.
    if (e == Ending::Up) {
      if (part == 0) return e;
      part = 0;
      continue;
    }
    parts[part++] = FieldText;
  }
  // "12", "345" and "6789" give "12 3456789", so the prefix still starts at position 3 when read
  // again. Three empty parts give an empty string.
  phone = TrimRight(Pad(parts[0], 3) + Pad(parts[1], 3) + parts[2]);
  return Ending::Next;
}

}  // namespace

bool DataEntryForm() {
  SetColors(Scheme(15, 14), Scheme(0, 1));
  ClearWindow(7, 6, 19, 75, CurrentBackground);
  for (int n = 1; n <= 9; ++n) WriteAt(7, 7 + n, FieldLabels[n]);
  WriteAt(49, 16, FieldLabels[Zip]);
  WriteAt(7, 17, FieldLabels[Phone1]);
  WriteAt(49, 17, FieldLabels[Ext1]);
  WriteAt(7, 18, FieldLabels[Phone2]);
  WriteAt(49, 18, FieldLabels[Ext2]);
  DialogBox();
  SetColors(Scheme(7, 15), CurrentBackground);

  std::string values[ContactFields + 1];
  for (int n = 1; n <= ContactFields; ++n) values[n] = Current[n];
  int n = 1;
  // A click on a field goes to it, keeping what was typed in the one left.
  FieldClicks = true;
  while (n <= ContactFields) {
    Ending e;
    if (n == Phone1 || n == Phone2) {
      e = PhoneEntry(n, values[n]);
    } else {
      SetField(FormRow(n), FormColumn(n), FieldWidths[n], values[n], FormPrompts[n]);
      FieldEditor();
      e = EndingOfField();
      // After Up the text just typed is not taken over, and the field keeps its earlier value.
      if (e == Ending::Next || e == Ending::Click) values[n] = FieldText;
    }
    // Up in the first field has nowhere to go and counts as an abort, like Escape. Click handling
    // must be switched off on this path as well as at the normal end.
    if (e == Ending::Escape || (e == Ending::Up && n == 1)) {
      FieldClicks = false;
      CloseAllFiles();
      return false;
    }
    if (e == Ending::Click) {
      // A click outside the fields yields 0 and leaves n alone, so the same field is edited again
      // with the text just saved.
      if (const int clicked = FieldAt(ClickColumn, ClickRow); clicked != 0) n = clicked;
      continue;
    }
    n += e == Ending::Up ? -1 : 1;
  }
  FieldClicks = false;
  for (int i = 1; i <= ContactFields; ++i) Current[i] = TrimRight(values[i]);
  return true;
}

void Add() {
  // The form takes its starting values from Current, so clearing it first gives an empty form.
  for (std::string& field : Current) field.clear();
  HelpLine2 = "";
  HelpLine3 = "Up returns to previous field, Escape to abort";
  if (!DataEntryForm()) return;
  // Records count from 1, so 0 stands for no existing record. It is set only after the form was
  // completed; an abort leaves the old number.
  CurrentRecord = 0;
  StoreTyped(SaveContact);
  ContactScreen();
}
