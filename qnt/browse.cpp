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
// Under the lock; only the contact's head and its messages are read.
struct ListEntry {
  std::string record;
  int number, previous;
};
std::vector<ListEntry> ListOfCurrent(int line) {
  if (FindCurrent(line) == Whereabouts::Gone) ChangedByOtherUser(line);
  std::vector<ListEntry> list;
  OpenHeads(line);
  OpenMessages(line);
  const int count = Records(MessageFile, line);
  // A message file shorter than a record holds no message.
  int m = FileBytes(MessageFile, line) >= 300 && CurrentRecord <= Records(HeadFile, line)
              ? StoredNumber(ReadRecord(HeadFile, CurrentRecord, line))
              : 0;
  std::vector<bool> seen(size_t(count) + 1, false);
  int previous = 0;
  while (m >= 1 && m <= count && !seen[size_t(m)]) {
    seen[size_t(m)] = true;
    list.push_back({ReadRecord(MessageFile, m, line), m, previous});
    previous = m;
    m = StoredNumber(MessageText(list.back().record, NextMessage));
  }
  CloseFile(HeadFile);
  CloseFile(MessageFile);
  return list;
}

std::vector<ListEntry> ReadList() {
  std::vector<ListEntry> list;
  WithDataLock(DataAccess::Read, 305, [&] { list = ListOfCurrent(300); });
  return list;
}

// Unlinks the shown message from the current contact's list under the
// exclusive lock: its predecessor, or the head, takes its NextMessage. The
// message is found in the list as the files hold it now; one that another
// QNT deleted throws ChangedByOther. Unless another contact's list reaches
// it too (it stays there), its date is blanked: its record is free space,
// taken back when QNT3.DBF is compacted (Purge, or a full file). So a
// delete writes two small fields, whatever the size of the files.
void DeleteMessage(const std::string& shown) {
  WithDataLock(DataAccess::Change, 323, [&] {
    const std::vector<ListEntry> list = ListOfCurrent(320);
    const auto it = std::find_if(list.begin(), list.end(), [&](const ListEntry& e) { return e.record == shown; });
    if (it == list.end()) ChangedByOtherUser(321);
    const std::string next = MessageText(it->record, NextMessage);
    const std::string heads = ReadData("QNT2.DBF", HeadSize, 321);
    const std::string messages = ReadData("QNT3.DBF", MessageSize, 322);
    DataEdits edits{{"QNT3.DBF", long(messages.size()), {}}};
    if (it->previous == 0) {
      edits.push_back({"QNT2.DBF", long(heads.size()), {{long(CurrentRecord - 1) * HeadSize, next}}});
    } else {
      edits[0].writes.emplace_back(long(it->previous - 1) * MessageSize + NextMessage.offset, next);
    }
    if (!ReachedByOthers(heads, messages, CurrentRecord)[size_t(it->number)])
      edits[0].writes.emplace_back(long(it->number - 1) * MessageSize + MsgDate.offset, std::string(size_t(MsgDate.width), ' '));
    CommitEdits(edits, 324);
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
