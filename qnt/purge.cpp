// Purge phone messages: every contact loses the messages at the head of its
// list that were taken before the purge date.
#include "console/crt.h"
#include "qnt/datalock.h"
#include "qnt/dates.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/listing.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

// PurgePass calls this after WithDataLock has returned, so the wait for Enter is not part of the
// locked work.
void NoRecords() {
  DialogBox();
  WriteAt(7, 22, "No records");
  Beep();
  WriteAt(7, 23, "Press Enter to return to the main menu");
  WaitFor("\r");
}

// Purges the messages before the date under the exclusive lock; false when
// a file held no records (the empty file is deleted).
bool PurgeLocked(const std::string& purgeDate) {
  std::string heads = ReadData("QNT2.DBF", HeadSize, 800);
  if (heads.size() < 2) {
    EraseData("QNT2.DBF", 802);
    return false;
  }
  std::string messages = ReadData("QNT3.DBF", MessageSize, 803);
  if (messages.size() < 2) {
    EraseData("QNT3.DBF", 804);
    return false;
  }
  CLRSCR();
  // CompactMessages rewrites both strings in place; these copies let ChangeIfDifferent tell
  // whether anything changed.
  const std::string oldHeads = heads, oldMessages = messages;
  const int contacts = int(heads.size() / HeadSize);
  const int count = int(messages.size() / MessageSize);
  for (int k = 1; k <= contacts; ++k) {
    int m = StoredNumber(RecordIn(heads, HeadSize, k));
    // The step limit ends a list that loops, and the range test ends it at 0 or at a link outside
    // the file.
    for (int steps = 0; m >= 1 && m <= count && steps < count; ++steps) {
      std::string record = RecordIn(messages, MessageSize, m);
      // Stops at the first message that is not older, so an older one behind it stays. With 4 -> 7
      // -> 9 and only 4 and 7 before the date, m ends as 9.
      if (!DateBefore(MessageText(record, MsgDate), purgeDate)) break;
      // A blank date is the mark by which CompactMessages drops a message, even one that another
      // list still reaches.
      SetMessageText(record, MsgDate, "");
      SetRecordIn(messages, MessageSize, m, record);
      m = StoredNumber(MessageText(record, NextMessage));
    }
    // The head now names the first message kept, or 0 when the whole list went.
    SetRecordIn(heads, HeadSize, k, NumberText(m));
  }
  CompactMessages(messages, heads);
  DataChange change;
  ChangeIfDifferent(change, "QNT3.DBF", oldMessages, messages);
  ChangeIfDifferent(change, "QNT2.DBF", oldHeads, heads);
  // Both files go in one transaction, since the new heads fit only the renumbered messages.
  if (!change.empty()) CommitData(change, 820);
  return true;
}

enum class Pass { Again, Done };

Pass PurgePass() {
  TitleBar();
  DialogBox();
  WriteAt(7, 22, "All phone messages prior to the selected date will be purged");
  WriteAt(7, 23, "Press <esc> to abort");
  WriteAt(7, 24, "Enter Date for purge : ");
  const std::string today = TodayText();
  WriteAt(30, 24, today);
  SetField(24, 30, 10, today);
  ClearOnType = true;
  CursorOn();
  KeyLoop();
  CursorOff();
  if (EndedEscape()) return Pass::Done;
  const std::string date = FieldText;
  if (!ValidDate(date)) {
    Beep();
    DialogBox();
    WriteAt(11, 22, "Incorrectly entered date, press <Enter> to retry or <ESC> to abort");
    // Again starts the whole pass anew, with today's date back in the field.
    return WaitFor("\r\x1b") == '\r' ? Pass::Again : Pass::Done;
  }
  DialogBox();
  WriteAt(7, 22, "Deleting records prior to " + date);
  const std::string purgeDate = PackDate(date);
  bool purged = true;
  WithDataLock(DataAccess::Change, 821, [&] { purged = PurgeLocked(purgeDate); });
  // False means an empty file, not that no message was old enough.
  if (!purged) {
    CloseAllFiles();
    NoRecords();
  }
  return Pass::Done;
}

}  // namespace

void Purge() {
  while (PurgePass() == Pass::Again) {
  }
  CloseAllFiles();
}
