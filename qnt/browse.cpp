// Browsing and deleting the current contact's phone messages.
#include "qnt/contacts.h"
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

// Unlinks message m (its predecessor `previous`, 0 for the first), blanks its
// date and compacts QNT3.DBF, as one change with QNT2.DBF. Returns the new
// number of the message that followed it in the contact's list, 0 when it was
// the last; `previous` gets its new number too.
int DeleteMessage(int m, int& previous, const std::string& record) {
  // The record files stay closed while their contents are changed as whole strings and committed;
  // they are reopened below because the browsing loop goes on reading from them.
  CloseAllFiles();
  const std::string oldHeads = ReadData("QNT2.DBF", HeadSize, 320);
  std::string heads = oldHeads;
  std::string messages = ReadData("QNT3.DBF", MessageSize, 321);
  const std::string next = MessageText(record, NextMessage);
  // The link to m sits in the contact's head record when m is first, otherwise in the message
  // before it. In a list 4, 7, 9, deleting 7 writes 9 into message 4, while deleting 4 writes 7
  // into the head.
  if (previous == 0) {
    SetRecordIn(heads, HeadSize, CurrentRecord, next);
  } else {
    std::string before = RecordIn(messages, MessageSize, previous);
    SetMessageText(before, NextMessage, next);
    SetRecordIn(messages, MessageSize, previous, before);
  }
  std::string blanked = record;
  SetMessageText(blanked, MsgDate, "");
  SetRecordIn(messages, MessageSize, m, blanked);
  // Unlinking and blanking must both be done in the strings before this call, as the numbers they
  // use are those from before compaction.
  const std::vector<int> numbers = CompactMessages(messages, heads);
  DataChange change{{"QNT3.DBF", messages}};
  ChangeIfDifferent(change, "QNT2.DBF", oldHeads, heads);
  CommitData(change, 322);
  OpenHeads(324);
  OpenMessages(325);
  // Looks up the new number of an old one: if numbers[9] is 8, a next message of 9 comes back as
  // 8. Zero and numbers past the table give 0, so the end of a list stays the end.
  auto renumbered = [&](int n) { return n > 0 && n < int(numbers.size()) ? numbers[size_t(n)] : 0; };
  previous = renumbered(previous);
  return renumbered(StoredNumber(next));
}

}  // namespace

void BrowseMessages() {
  TitleBar();
  OpenHeads(300);
  OpenMessages(301);
  int m = 0;
  // A message file under 300 bytes counts as holding no messages, and the head record is then not
  // read.
  if (FileBytes(MessageFile, 302) >= 300) m = StoredNumber(ReadRecord(HeadFile, CurrentRecord, 303));
  if (m == 0) {
    NoMessageFound();
    CloseAllFiles();
    return;
  }
  ClearWindow(6, 6, 19, 75, CurrentBackground);
  WriteAt(7, 7, Current[Company]);
  int previous = 0;
  for (;;) {
    const std::string record = ReadRecord(MessageFile, m, 304);
    ShowMessage(record);
    DialogBox();
    WriteAt(7, 22, "(N)ext     (E)xit     (D)elete");
    const char choice = WaitFor("NnEeDd");
    if (choice == 'E' || choice == 'e') break;
    if (choice == 'N' || choice == 'n') {
      const int next = StoredNumber(MessageText(record, NextMessage));
      if (next == 0) {
        NoMessageFound();
        break;
      }
      // Previous has to trail m by one step, since DeleteMessage uses it to find the link to
      // change.
      previous = m;
      m = next;
      continue;
    }
    // Declining goes round the loop again and shows the same message.
    if (!ConfirmDelete()) continue;
    // The following message takes the place of the deleted one, so previous does not advance here;
    // it only receives its new number. If the first message was deleted it stays 0, and a further
    // delete again changes the head.
    m = DeleteMessage(m, previous, record);
    if (m == 0) {
      NoMessageFound();
      break;
    }
  }
  CloseAllFiles();
}
