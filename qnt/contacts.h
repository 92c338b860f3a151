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
constexpr int FieldWidths[ContactFields + 1] = {0, 50, 50, 50, 50, 50, 50, 50, 26, 26, 14, 10, 14, 10, 14};
extern const char* const FieldLabels[ContactFields + 1];
// Offset of field n in the record.
int FieldOffset(int n);

// The current contact: fields 1-14 trimmed, and its record number (0 until saved).
extern std::string Current[ContactFields + 1];
extern int CurrentRecord;
// The record of the current contact as it was last read or stored, by which
// a change finds it again after another QNT changed the files.
extern std::string CurrentStored;

// Record bytes and the fields of the current contact (which also sets
// CurrentStored).
void UnpackContact(const std::string& record);
std::string PackContact();

// Where the current contact is in QNT1.DBF's bytes as read under the lock:
// Same at CurrentRecord as it was read; Moved elsewhere, unchanged (another
// QNT deleted a contact before it); Changed (a record of the same company
// and contact name differs: another QNT changed it); Gone. CurrentRecord is
// set to where it is now, 0 when gone.
enum class Whereabouts { Same, Moved, Changed, Gone };
Whereabouts LocateCurrent(const std::string& contacts);

// LocateCurrent on the files, under the lock: the record CurrentRecord
// alone is read when it still holds the contact, QNT1.DBF whole otherwise.
Whereabouts FindCurrent(int line);

// Thrown when the current contact or its message was changed or deleted by
// another QNT since it was read; the current contact then holds what the
// files hold now (nothing and record 0 when it is gone).
struct ChangedByOther {};
// Takes the current contact as it is now in the files (record
// CurrentRecord, as found) and throws ChangedByOther; unless it is gone, the
// contact screen shows it again.
[[noreturn]] void ChangedByOtherUser(int line);
// "This contact was changed by another user, press <Enter>".
void ChangedByOtherNotice();

// Appends the current contact (record number 0) with a "000" head, or writes
// it back at its number leaving its head alone, as one change of the files
// under the exclusive lock. The record number is set once the contact is
// stored. A contact changed meanwhile by another QNT is not written over:
// ChangedByOther.
void SaveContact();
// Adds the current contact as SaveContact does, unless a contact of the
// same company and contact name is already stored; false then.
bool AddContactUnlessThere();

// Runs `store`, which saves what the user typed; when it fails, says so and
// offers to try again (the text is still held), or on Escape hands the
// failure to the error trap; so too when the user gave up waiting for the
// data files. A failed change leaves the files as they were, so storing
// again never stores twice.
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
