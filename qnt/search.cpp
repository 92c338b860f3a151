// The search by the text of one of the fields Company to City, with View and
// Delete built on it.
#include <cctype>

#include "qnt/contacts.h"
#include "qnt/datalock.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/listing.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

constexpr int SearchableFields = 8;

// The steps of the search and of Delete, as a failure names them ("Error in
// line 600").
enum SearchStep {
  SearchOpen = 600,     // QNT1.DBF opened
  SearchSize = 601,     // its size taken
  SearchEmpty = 602,    // an empty QNT1.DBF erased
  SearchCount = 603,    // its records counted
  SearchRead = 604,     // a record read
  SearchLock = 605,     // the shared lock of the data files
  DeleteContacts = 700,  // the contact found again, QNT1.DBF read
  DeleteHeads = 701,    // QNT2.DBF read
  DeleteMessages = 702,  // QNT3.DBF read
  DeleteCommit = 710,   // the change committed
  DeleteLock = 711,     // the exclusive lock
};

// MainMenu stands for Escape at the question about a found record; Escape during the entry is
// reported by ChooseField instead.
enum class Outcome { Found, NotFound, Empty, MainMenu };

// The field and the text to match, typed by the user; false on Escape.
bool ChooseField(int& n, std::string& text) {
  n = 1;
  for (;;) {
    WriteAt(6, 22, std::string(70, ' '));
    const std::string label = std::string(FieldLabels[n]) + " : ";
    WriteAt(7, 22, label);
    WriteAt(7, 23, "Enter string to match, down arrow for next field,");
    WriteAt(7, 24, "or Escape to abort");
    // SetField takes the row first and WriteAt the column first. The input begins right behind the
    // label, whose length differs from field to field.
    SetField(22, 7 + int(label.size()), FieldWidths[n], "");
    CursorOn();
    KeyLoop();
    CursorOff();
    if (EndedEscape()) return false;
    const bool up = EndedUp();
    // Enter on an empty field moves on like the down arrow. An empty text must not reach Scan,
    // since it would match in every record.
    if (up || EndedDown() || FieldText.empty()) {
      const int to = up ? n - 1 : n + 1;
      // At either end of the fields the number stays and the same field is asked again.
      if (to < 1 || to > SearchableFields) Beep();
      else n = to;
      continue;
    }
    text = FieldText;
    return true;
  }
}

// Whether the text lies wholly inside field n of the record.
bool Matches(const std::string& record, int n, const std::string& text) {
  return std::string_view(record).substr(size_t(FieldOffset(n)), size_t(FieldWidths[n])).find(text) !=
         std::string_view::npos;
}

// Scans from record `from` and confirms with the user; the found record
// becomes the current contact.
Outcome Scan(int n, const std::string& text) {
  int from = 1;
  for (;;) {
    bool empty = false;
    int k = from, contacts = 0;
    std::string record;
    WithDataLock(DataAccess::Read, SearchLock, [&] {
      OpenContacts(SearchOpen);
      empty = FileBytes(ContactFile, SearchSize) < 2;
      contacts = empty ? 0 : Records(ContactFile, SearchCount);
      for (; k <= contacts; ++k) {
        record = ReadRecord(ContactFile, k, SearchRead);
        if (Matches(record, n, text)) break;
      }
      CloseFile(ContactFile);
    });
    if (empty) {
      EraseIfShort("QNT1.DBF", 2, SearchEmpty);
      return Outcome::Empty;
    }
    if (k > contacts) return Outcome::NotFound;
    UnpackContact(record);
    CurrentRecord = k;
    ShowContact();
    DialogBox();
    WriteAt(10, 22, "Correct record ? ");
    CursorOn();
    const char answer = char(std::toupper(uint8_t(WaitFor("YyNn\x1b"))));
    CursorOff();
    if (answer == 'Y') return Outcome::Found;
    if (answer != 'N') return Outcome::MainMenu;
    from = k + 1;
  }
}

// Removes the current contact from QNT1.DBF and QNT2.DBF, which stay
// parallel (the records after it move down one), and blanks the dates of
// its messages that no other contact's list reaches (another list keeps
// its own): their records are free space until QNT3.DBF is compacted.
// Under the exclusive lock.
void DeleteLocked() {
  const Whereabouts found = FindCurrent(DeleteContacts);
  if (found != Whereabouts::Same && found != Whereabouts::Moved) ChangedByOtherUser(DeleteContacts);
  const std::string contacts = ReadData("QNT1.DBF", ContactSize, DeleteContacts);
  const std::string heads = ReadData("QNT2.DBF", HeadSize, DeleteHeads);
  const std::string messages = ReadData("QNT3.DBF", MessageSize, DeleteMessages);
  const int gone = CurrentRecord;
  const int count = int(messages.size() / MessageSize);
  const std::vector<bool> kept = ReachedByOthers(heads, messages, gone);
  FileEdit dates{"QNT3.DBF", long(messages.size()), {}};
  std::vector<bool> seen(size_t(count) + 1, false);
  for (int m = StoredNumber(RecordIn(heads, HeadSize, gone)); m >= 1 && m <= count && !seen[size_t(m)];) {
    seen[size_t(m)] = true;
    if (!kept[size_t(m)]) dates.writes.emplace_back(long(m - 1) * MessageSize + MsgDate.offset, std::string(size_t(MsgDate.width), ' '));
    m = StoredNumber(MessageText(RecordIn(messages, MessageSize, m), NextMessage));
  }
  std::string newContacts = contacts, newHeads = heads;
  for (auto [bytes, size] : {std::pair{&newHeads, size_t(HeadSize)}, std::pair{&newContacts, size_t(ContactSize)}})
    if (bytes->size() >= size * size_t(gone)) bytes->erase(size * size_t(gone - 1), size);
  DataEdits edits{EditOf("QNT2.DBF", heads, newHeads), EditOf("QNT1.DBF", contacts, newContacts)};
  if (!dates.writes.empty()) edits.insert(edits.begin(), dates);
  CommitEdits(edits, DeleteCommit);
}

}  // namespace

bool Search() {
  for (;;) {
    TitleBar();
    DialogBox();
    int n = 1;
    std::string text;
    if (!ChooseField(n, text)) return false;
    ClearWindow(21, 6, 23, 75, Scheme(0, 4));
    switch (Scan(n, text)) {
      case Outcome::Found: return true;
      case Outcome::MainMenu: return false;
      case Outcome::Empty:
        DialogBox();
        WriteAt(7, 22, "Data base is empty");
        Beep();
        WriteAt(7, 23, "Press Enter to return to main menu");
        WaitFor("\r");
        return false;
      case Outcome::NotFound: {
        DialogBox();
        WriteAt(11, 22, "Record NOT found");
        Beep();
        WriteAt(11, 23, "Try another ? ");
        Beep(2);
        const char again = WaitFor("YyNn");
        if (again == 'N' || again == 'n') return false;
        // Leaves the switch, not the loop: the dialog is drawn anew and the entry starts again at
        // field 1.
        break;
      }
    }
  }
}

void View() {
  if (Search()) ContactScreen();
  CloseAllFiles();
}

void DeleteContact() {
  if (!Search()) return;
  DialogBox();
  WriteAt(11, 22, "Delete this record ? (Y/N) : ");
  const char answer = WaitFor("YyNn");
  if (answer == 'N' || answer == 'n') return;
  WriteAt(11, 22, std::string(50, ' '));
  WriteAt(11, 22, "Deleteing record");
  try {
    WithDataLock(DataAccess::Change, DeleteLock, DeleteLocked);
  } catch (const ChangedByOther&) {
    ChangedByOtherNotice();
    return;
  }
  for (std::string& field : Current) field.clear();
  CurrentRecord = 0;
}
