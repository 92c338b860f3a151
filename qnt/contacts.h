// The contacts: ContactRecord of QNT1.DBF (464 bytes, 14 space-padded
// fields), the parallel MessageHeadRecord of QNT2.DBF (3 bytes), the current
// contact, the data entry form, saving, the contact screen and its printout.
#pragma once

#include <functional>
#include <string>

#include "dos/dos.h"

// Field numbers of ContactRecord.
enum ContactFieldNumber {
  Company = 1, Product, Contact, Comment1, Comment2, Street1, Street2,
  City, State, Zip, Phone1, Ext1, Phone2, Ext2,
};
constexpr int ContactFields = 14;

// Widths and labels of the fields, entry n for field n.
extern const int FieldWidths[ContactFields + 1];
extern const char* const FieldLabels[ContactFields + 1];
// Offset of field n in the record.
int FieldOffset(int n);

// The current contact: fields 1-14 trimmed, and its record number (0 until saved).
extern std::string Current[ContactFields + 1];
extern int CurrentRecord;

// Record bytes and the fields of the current contact.
void UnpackContact(const std::string& record);
std::string PackContact();

// Appends the current contact (record number 0) with a "000" head, or writes
// it back at its number leaving its head alone, as one change of the files.
// The record number is set once the contact is stored.
void SaveContact();
// Runs `store`, which saves what the user typed; when it fails, says so and
// offers to try again (the text is still held), or on Escape hands the
// failure to the error trap. A failure after the change reached its journal
// is completed instead, never stored again.
void StoreTyped(const std::function<void()>& store);

// The 14-field form on the current contact; false when the user left for the
// main menu (nothing stored then).
bool DataEntryForm();

// Main menu choice Add, and Change from the contact screen.
void Add();

// Shows the current contact (rows 6-18) without its menu.
void ShowContact();
// The contact screen with its action menu; returns for the main menu.
void ContactScreen();

// "(800) 555-1234" of a stored phone.
std::string PhoneText(const std::string& phone);
// The printout of the current contact, its lines ended by CR LF, appended
// to `text` for the caller to write; the caller shows "Printing main data"
// meanwhile.
void PrintContact(std::string& text);
