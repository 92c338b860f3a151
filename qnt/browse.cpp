// Browsing and deleting the current contact's phone messages.
#include <algorithm>
#include <vector>

#include "qnt/contacts.h"
#include "qnt/datalock.h"
#include "qnt/dates.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

void NoMessageFound() {
  DialogBox();
  WriteAt(7, 22, "No message found");
  Beep();
  WriteAt(7, 23, "Press any key to continue");
  ReadKeyString();
}

void ShowMessage(const std::string& record) {
  SelectColors(CurrentForeground, CurrentBackground);
  ClearWindow(8, 6, 19, 75, CurrentBackground);
  WriteAt(7, 8, ExpandDate(MessageText(record, MsgDate)));
  WriteAt(40, 8, ExpandTime(MessageText(record, MsgTime)));
  WriteAt(7, 9, "Contact : " + TrimRight(MessageText(record, TalkedTo)));
  for (int i = 1; i <= 5; ++i) WriteAt(7, 9 + i, TrimRight(MessageText(record, MsgLine(i))));
  WriteAt(7, 15, "Call Back Date " + ExpandDate(MessageText(record, CallBackDate)));
  WriteAt(40, 15, "Call Back Time " + ExpandTime(MessageText(record, CallBackTime)));
}

bool ConfirmDelete() {
  DialogBox();
  WriteAt(7, 22, "Deleting message record");
  WriteAt(7, 23, "Press <return> to continue or <esc> to abort");
  Beep(3);
  return WaitFor("\r\x1b") == '\r';
}

// The messages of the current contact's list, oldest first, as the files
// hold them; the contact is found again first (another QNT may have moved
// it), and one that is gone throws ChangedByOther. Each entry holds the
// message's number and that of the one before it (0 before the first).
struct ListEntry {
  std::string record;
  int number, previous;
};
std::vector<ListEntry> ListOfCurrent(const std::string& contacts, const std::string& heads,
                                     const std::string& messages) {
  if (LocateCurrent(contacts) == Whereabouts::Gone) ChangedByOtherUser(contacts);
  const int count = int(messages.size() / MessageSize);
  std::vector<ListEntry> list;
  std::vector<bool> seen(size_t(count) + 1, false);
  int previous = 0;
  for (int m = StoredNumber(RecordIn(heads, HeadSize, CurrentRecord)); m >= 1 && m <= count && !seen[size_t(m)];) {
    seen[size_t(m)] = true;
    list.push_back({RecordIn(messages, MessageSize, m), m, previous});
    previous = m;
    m = StoredNumber(MessageText(list.back().record, NextMessage));
  }
  return list;
}

std::vector<ListEntry> ReadList() {
  std::vector<ListEntry> list;
  WithDataLock(DataAccess::Read, 305, [&] {
    const std::string contacts = ReadData("QNT1.DBF", ContactSize, 300);
    const std::string messages = ReadData("QNT3.DBF", MessageSize, 301);
    // A message file shorter than a record holds no message.
    if (messages.size() < 300) return;
    list = ListOfCurrent(contacts, ReadData("QNT2.DBF", HeadSize, 302), messages);
  });
  return list;
}

// Unlinks the shown message from the current contact's list under the
// exclusive lock (its predecessor, or the head, takes its NextMessage) and
// compacts QNT3.DBF, as one change with QNT2.DBF. The message is found in
// the list as the files hold it now; one that another QNT deleted throws
// ChangedByOther. The compaction drops it unless another contact's list
// reaches it too: it stays there.
void DeleteMessage(const std::string& shown) {
  WithDataLock(DataAccess::Change, 323, [&] {
    const std::string contacts = ReadData("QNT1.DBF", ContactSize, 320);
    const std::string oldHeads = ReadData("QNT2.DBF", HeadSize, 321);
    std::string heads = oldHeads;
    std::string messages = ReadData("QNT3.DBF", MessageSize, 322);
    const std::vector<ListEntry> list = ListOfCurrent(contacts, heads, messages);
    const auto it = std::find_if(list.begin(), list.end(), [&](const ListEntry& e) { return e.record == shown; });
    if (it == list.end()) ChangedByOtherUser(contacts);
    const std::string next = MessageText(it->record, NextMessage);
    if (it->previous == 0) {
      SetRecordIn(heads, HeadSize, CurrentRecord, next);
    } else {
      std::string before = RecordIn(messages, MessageSize, it->previous);
      SetMessageText(before, NextMessage, next);
      SetRecordIn(messages, MessageSize, it->previous, before);
    }
    CompactMessages(messages, heads);
    DataChange change{{"QNT3.DBF", messages}};
    ChangeIfDifferent(change, "QNT2.DBF", oldHeads, heads);
    CommitData(change, 324);
  });
}

void Browse() {
  std::vector<ListEntry> list = ReadList();
  if (list.empty()) {
    NoMessageFound();
    return;
  }
  ClearWindow(6, 6, 19, 75, CurrentBackground);
  WriteAt(7, 7, Current[Company]);
  size_t at = 0;
  for (;;) {
    const std::string record = list[at].record;
    ShowMessage(record);
    DialogBox();
    WriteAt(7, 22, "(N)ext     (E)xit     (D)elete");
    const char choice = WaitFor("NnEeDd");
    if (choice == 'E' || choice == 'e') break;
    if (choice == 'N' || choice == 'n') {
      if (at + 1 >= list.size()) {
        NoMessageFound();
        break;
      }
      ++at;
      continue;
    }
    if (!ConfirmDelete()) continue;
    DeleteMessage(record);
    // The message that followed the deleted one takes its place.
    list = ReadList();
    if (at >= list.size()) {
      NoMessageFound();
      break;
    }
  }
}

}  // namespace

void BrowseMessages() {
  TitleBar();
  try {
    Browse();
  } catch (const ChangedByOther&) {
    ChangedByOtherNotice();
  }
  CloseAllFiles();
}
