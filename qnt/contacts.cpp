// ContactRecord and MessageHeadRecord on disk: unpacking, packing, saving.
#include "qnt/contacts.h"

#include <algorithm>

#include "qnt/datalock.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/screen.h"

// The record is its fields, end to end.
static_assert([] {
  int sum = 0;
  for (int n = 1; n <= ContactFields; ++n) sum += FieldWidths[n];
  return sum;
}() == ContactSize);

const char* const FieldLabels[ContactFields + 1] = {
    "",          "Company",       "Product",       "Contact", "Comment 1", "Comment 2",
    "Street Addr 1", "Street Addr 2", "City",    "State",   "Zip",       "Phone 1",
    "Ext 1",     "Phone 2",       "Ext 2",
};

std::string Current[ContactFields + 1];
int CurrentRecord = 0;
std::string CurrentStored;

// Adds the widths of the fields before n: Company starts at 0, Contact at 50 + 50 = 100.
int FieldOffset(int n) {
  int offset = 0;
  for (int i = 1; i < n; ++i) offset += FieldWidths[i];
  return offset;
}

void UnpackContact(const std::string& record) {
  // Only a record of another length is copied and padded; `padded` must outlive the view r taken
  // of it.
  const std::string padded = record.size() == ContactSize ? std::string() : Pad(record, ContactSize);
  const std::string_view r = record.size() == ContactSize ? std::string_view(record) : std::string_view(padded);
  for (int n = 1; n <= ContactFields; ++n) {
    const std::string_view field = r.substr(size_t(FieldOffset(n)), size_t(FieldWidths[n]));
    Current[n].assign(field.substr(0, TrimmedLength(field)));
  }
  CurrentStored.assign(r);
}

std::string PackContact() {
  std::string record;
  for (int n = 1; n <= ContactFields; ++n) record += Pad(Current[n], size_t(FieldWidths[n]));
  return record;
}

namespace {

// Company and contact name, which tell one contact from another.
bool SameContact(std::string_view a, std::string_view b) {
  // The names are compared with their padding, so both arguments must be whole records.
  for (int n : {Company, Contact}) {
    const size_t at = size_t(FieldOffset(n)), width = size_t(FieldWidths[n]);
    if (a.substr(at, width) != b.substr(at, width)) return false;
  }
  return true;
}

// The record nearest to record `from` that `matches` accepts, looking first
// down the file (where a delete moves a record), then up; 0 for none.
int Nearest(const std::string& contacts, int from, const std::function<bool(std::string_view)>& matches) {
  const int count = int(contacts.size() / ContactSize);
  const std::string_view all(contacts);
  auto record = [&](int k) { return all.substr(size_t(k - 1) * ContactSize, ContactSize); };
  // The file may have shrunk below `from`. With from 4 of 6 records the order is 4, 3, 2, 1, 5, 6.
  for (int k = std::min(from, count); k >= 1; --k)
    if (matches(record(k))) return k;
  for (int k = std::max(from + 1, 1); k <= count; ++k)
    if (matches(record(k))) return k;
  return 0;
}

// Writes the current contact at its record, or appends it with a "000"
// head (the heads first brought to the contacts before it): only those
// records are written.
void SaveLocked() {
  // A stored contact is looked up before anything is written; any answer but Same replaces the
  // typed fields with those in the file and ends the save by an exception.
  if (CurrentRecord != 0 && FindCurrent(201) != Whereabouts::Same) ChangedByOtherUser(201);
  OpenContacts(201);
  const int contacts = Records(ContactFile, 201);
  CloseFile(ContactFile);
  const int k = CurrentRecord == 0 ? contacts + 1 : CurrentRecord;
  // With 7 contacts stored, a new one is record 8: its bytes go to offset 7 * 464 = 3248 and the
  // file length is given as 3712.
  DataEdits edits{{"QNT1.DBF", long(std::max(contacts, k)) * ContactSize, {{long(k - 1) * ContactSize, PackContact()}}}};
  if (CurrentRecord == 0) {
    OpenHeads(202);
    const int heads = Records(HeadFile, 202);
    CloseFile(HeadFile);
    // With 5 heads and 7 contacts, k is 8 and from is 6: three "000" heads go to offset 15.
    // Surplus heads make from equal k, so the old head there is reset.
    const int from = std::min(heads + 1, k);
    std::string fill;
    for (int h = from; h <= k; ++h) fill += "000";
    edits.push_back({"QNT2.DBF", long(std::max(heads, k)) * HeadSize, {{long(from - 1) * HeadSize, fill}}});
  }
  CommitEdits(edits, 203);
  // Set after the commit, so a failed append leaves 0 and the next try from StoreTyped appends
  // again instead of looking for a stored contact.
  CurrentRecord = k;
  CurrentStored = PackContact();
}

}  // namespace

Whereabouts LocateCurrent(const std::string& contacts) {
  const std::string stored = Pad(CurrentStored, ContactSize);
  const int count = int(contacts.size() / ContactSize);
  if (CurrentRecord >= 1 && CurrentRecord <= count && RecordIn(contacts, ContactSize, CurrentRecord) == stored)
    return Whereabouts::Same;
  // An exact copy is sought in the whole file first; otherwise a namesake nearer by would be taken
  // for a changed contact.
  if (const int k = Nearest(contacts, CurrentRecord, [&](std::string_view r) { return r == stored; })) {
    CurrentRecord = k;
    return Whereabouts::Moved;
  }
  if (const int k = Nearest(contacts, CurrentRecord, [&](std::string_view r) { return SameContact(r, stored); })) {
    CurrentRecord = k;
    return Whereabouts::Changed;
  }
  CurrentRecord = 0;
  return Whereabouts::Gone;
}

Whereabouts FindCurrent(int line) {
  OpenContacts(line);
  const int count = Records(ContactFile, line);
  // The range is tested before ReadRecord, as another QNT may have shortened the file.
  const bool same = CurrentRecord >= 1 && CurrentRecord <= count &&
                    ReadRecord(ContactFile, CurrentRecord, line) == Pad(CurrentStored, ContactSize);
  CloseFile(ContactFile);
  return same ? Whereabouts::Same : LocateCurrent(ReadData("QNT1.DBF", ContactSize, line));
}

void ChangedByOtherUser(int line) {
  if (CurrentRecord != 0) {
    OpenContacts(line);
    const std::string record = ReadRecord(ContactFile, CurrentRecord, line);
    CloseFile(ContactFile);
    // This also refreshes CurrentStored, so the next save compares with what the file holds now.
    UnpackContact(record);
  } else {
    for (std::string& field : Current) field.clear();
    CurrentStored.clear();
  }
  throw ChangedByOther{};
}

void ChangedByOtherNotice() {
  DialogBox();
  WriteAt(7, 22, "This contact was changed by another user, press <Enter>");
  Beep();
  WaitFor("\r");
}

void SaveContact() { WithDataLock(DataAccess::Change, 204, SaveLocked); }

bool AddContactUnlessThere() {
  bool added = false;
  // The search and the append share one exclusive lock, so no other QNT can add the same contact
  // between them.
  WithDataLock(DataAccess::Change, 205, [&] {
    const std::string record = PackContact();
    const std::string contacts = ReadData("QNT1.DBF", ContactSize, 206);
    for (size_t at = 0; at + ContactSize <= contacts.size(); at += ContactSize)
      if (SameContact(std::string_view(contacts).substr(at, ContactSize), record)) return;
    // Zero makes SaveLocked append, whatever contact was current before.
    CurrentRecord = 0;
    SaveLocked();
    added = true;
  });
  return added;
}

void StoreTyped(const std::function<void()>& store) {
  for (;;) {
    try {
      store();
      return;
    } catch (const Fault& fault) {
      // A Fault may come between opening and closing a data file, so the files are closed before
      // the next try.
      CloseAllFiles();
      DialogBox();
      WriteAt(7, 22, "The data files could not be written (error " + std::to_string(fault.code) + ")");
      Beep();
      WriteAt(7, 23, "Press Enter to try again, or Escape to abort");
      // The bare throw passes the same Fault on; ChangedByOther is not caught here and reaches the
      // caller at once.
      if (WaitFor("\r\x1b") != '\r') throw;
    } catch (const LockAbandoned&) {
      DialogBox();
      WriteAt(7, 22, "The data files are in use by another user: nothing was stored");
      WriteAt(7, 23, "Press Enter to try again, or Escape to abort");
      if (WaitFor("\r\x1b") != '\r') throw;
    }
  }
}
