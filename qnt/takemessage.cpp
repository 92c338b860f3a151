// Taking a phone message for the current contact after a call.
#include <cstdio>
#include <vector>

#include "console/crt.h"
#include "qnt/contacts.h"
#include "qnt/datalock.h"
#include "qnt/dates.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

struct TypedMessage {
  std::string talkedTo;
  // Indexed 1 to 5 like the lines of MsgLine; element 0 stays unused.
  std::string lines[6];
  std::string callBackDate;  // as typed, or empty
  std::string callBackTime;
};

// The first five are places in the entry; Store and Abort end it.
enum class Step { Name, Line, Question, Date, Time, Store, Abort };

void DrawMessageForm() {
  TitleBar();
  ClearWindow(6, 6, 19, 75, CurrentBackground);
  DialogBox();
  WriteAt(7, 7, Current[Company]);
  // The pair is swapped for the rule under the company name, which therefore appears in inverse
  // colours.
  SelectColors(CurrentBackground, CurrentForeground);
  WriteAt(6, 8, std::string(70, char(205)));
  // Called again because it selects the box text colours, which replace the inverse pair before
  // the date and time are written.
  DialogBox();
  WriteAt(7, 9, TodayText());
  WriteAt(45, 9, NowText());
  SetColors(Scheme(15, 14), CurrentBackground);
  WriteAt(7, 10, "Talked to : ");
  WriteAt(7, 11, "Message : ");
  WriteAt(7, 16, "Call Back Date : ");
  WriteAt(40, 16, "Call Back Time : ");
  HelpLine2 = "Press escape to abort or up arrow for previous field";
}

// A typed value that cannot be stored: said in the box until Enter.
void Refuse(const char* text) {
  Beep();
  DialogBox();
  WriteAt(7, 22, text);
  WaitFor("\r");
}

// The entry of the message, step by step; Abort when the user left it.
Step EnterMessage(TypedMessage& m) {
  Step step = Step::Name;
  int line = 1;
  while (step != Step::Store && step != Step::Abort) {
    switch (step) {
      case Step::Name:
        SetField(10, 20, 50, "", "Enter name of person spoken to");
        FieldEditor();
        if (EndedEscape() || EndedUp()) return Step::Abort;
        m.talkedTo = FieldText;
        line = 1;
        step = Step::Line;
        break;
      case Step::Line:
        SetField(10 + line, 20, 50, m.lines[line], "Enter message");
        FieldEditor();
        if (EndedEscape()) return Step::Abort;
        // Up is handled before FieldText is copied, so the line keeps the text stored for it
        // earlier.
        if (EndedUp()) {
          if (line == 1) step = Step::Name;
          else --line;
          break;
        }
        m.lines[line] = FieldText;
        // After the fifth line the counter is left at 6, which is no valid line; a step that goes
        // back to the lines has to set it again.
        if (++line > 5) step = Step::Question;
        break;
      case Step::Question: {
        DialogBox();
        WriteAt(7, 21, "Requires call back (Y/N) ? ");
        const char answer = WaitFor("YyNn");
        // Cleared whatever the answer, so that N after an earlier Y stores no call-back.
        m.callBackDate.clear();
        m.callBackTime.clear();
        step = (answer == 'Y' || answer == 'y') ? Step::Date : Step::Store;
        break;
      }
      case Step::Date:
        SetField(16, 24, 10, m.callBackDate.empty() ? "mm-dd-yyyy" : m.callBackDate,
                 "Enter date to make phone call (mm-dd-yyyy)");
        ClearOnType = true;
        FieldEditor();
        if (EndedEscape()) return Step::Abort;
        if (EndedUp()) {
          // Goes back to the first line, not the fifth. Without the reset, line would still be 6
          // and index past the end of the array.
          line = 1;
          step = Step::Line;
          break;
        }
        // A refused date is edited again from what was typed.
        m.callBackDate = FieldText;
        if (!ValidDate(FieldText)) {
          Refuse("Incorrectly entered date, press <Enter> to retry");
          break;
        }
        step = Step::Time;
        break;
      case Step::Time:
        SetField(16, 57, 5, m.callBackTime.empty() ? "hh:mm" : m.callBackTime, "Enter time to place call (hh:mm)");
        ClearOnType = true;
        FieldEditor();
        if (EndedEscape()) return Step::Abort;
        if (EndedUp()) {
          // Going back from the time leads to the question, which clears the date as well, so both
          // are entered afresh.
          step = Step::Question;
          break;
        }
        m.callBackTime = FieldText;
        // The step is unchanged after a refusal, so the loop offers the refused text for editing
        // again.
        if (!ValidTime(FieldText)) {
          Refuse("Incorrectly entered time, press <Enter> to retry");
          break;
        }
        step = Step::Store;
        break;
      default: break;
    }
  }
  return step;
}

void CapacityWarning(int n) {
  WriteAt(5, 25, CapacityWarningText(n));
  Beep(2);
  // DELAY counts milliseconds, so the warning stands for 20 seconds. StoreMessage calls this
  // before it builds the record, and the message is written after the wait.
  DELAY(20000);
  WriteAt(5, 25, std::string(70, ' '));
}

// A message that would need a number of four digits is not stored.
void CapacityExceeded() {
  DialogBox();
  WriteAt(7, 22, "The message was NOT stored");
  SelectColors(CurrentForeground, CurrentBackground);
  WriteAt(5, 25, "You have exceeded the message capacity of the system, press enter to resume");
  SOUND(60);
  DELAY(550);
  NOSOUND();
  WaitFor("\r");
  WriteAt(5, 25, std::string(72, ' '));
}

// Joins the first two and the last two characters, dropping the colon: "09:30" becomes "0930". An
// empty time stays empty and fills its field with blanks.
std::string TimeDigits(const std::string& typed) {
  if (typed.empty()) return "";
  return typed.substr(0, 2) + (typed.size() >= 2 ? typed.substr(typed.size() - 2) : typed);
}

// Appends the message and links it at the end of the contact's list, as one
// change of QNT3.DBF (and QNT2.DBF for a first message): the new record and
// the link to it are all that is written. A link that leads outside the file
// or back into the list ends it, so the new message is always reachable.
// When the file is full, the space of deleted messages is taken back first.
// Under the exclusive lock; the number of the message stored, or 0 when the
// files hold no room for it. The contact is found again first: another QNT
// may have moved or changed it; one that is gone takes no message.
int StoreLocked(const TypedMessage& m) {
  if (FindCurrent(313) == Whereabouts::Gone) ChangedByOtherUser(313);
  OpenMessages(311);
  int count = Records(MessageFile, 311);
  CloseFile(MessageFile);
  if (count + 1 > MessageCapacity) {
    std::string heads = ReadData("QNT2.DBF", HeadSize, 315);
    const std::string oldHeads = heads;
    std::string messages = ReadData("QNT3.DBF", MessageSize, 316);
    CompactMessages(messages, heads);
    if (int(messages.size() / MessageSize) + 1 > MessageCapacity) return 0;
    DataChange change{{"QNT3.DBF", messages}};
    ChangeIfDifferent(change, "QNT2.DBF", oldHeads, heads);
    CommitData(change, 317);
    count = int(messages.size() / MessageSize);
  }
  const int n = count + 1;
  std::string record(MessageSize, ' ');
  SetMessageText(record, MsgDate, PackDate(TodayText()));
  SetMessageText(record, MsgTime, NowPacked());
  for (int i = 1; i <= 5; ++i) SetMessageText(record, MsgLine(i), m.lines[i]);
  SetMessageText(record, TalkedTo, m.talkedTo);
  SetMessageText(record, CallBackDate, m.callBackDate.empty() ? "" : PackDate(m.callBackDate));
  SetMessageText(record, CallBackTime, TimeDigits(m.callBackTime));
  SetMessageText(record, NextMessage, "000");

  DataEdits edits{{"QNT3.DBF", long(n) * MessageSize, {{long(count) * MessageSize, record}}}};
  OpenHeads(310);
  const int heads = Records(HeadFile, 310);
  const int first = CurrentRecord <= heads ? StoredNumber(ReadRecord(HeadFile, CurrentRecord, 310)) : 0;
  CloseFile(HeadFile);
  if (first < 1 || first > count) {
    // The heads reach the contact's record, filled with "000" when short.
    std::string fill;
    for (int h = heads + 1; h < CurrentRecord; ++h) fill += "000";
    const int from = std::min(heads + 1, CurrentRecord);
    edits.push_back({"QNT2.DBF", long(std::max(heads, CurrentRecord)) * HeadSize,
                     {{long(from - 1) * HeadSize, fill + NumberText(n)}}});
  } else {
    OpenMessages(312);
    std::vector<bool> seen(size_t(n), false);
    int last = first;
    for (;;) {
      seen[size_t(last)] = true;
      const int next = StoredNumber(MessageText(ReadRecord(MessageFile, last, 312), NextMessage));
      if (next < 1 || next > count || seen[size_t(next)]) break;
      last = next;
    }
    CloseFile(MessageFile);
    edits[0].writes.emplace(edits[0].writes.begin(), long(last - 1) * MessageSize + NextMessage.offset, NumberText(n));
  }
  CommitEdits(edits, 312);
  return n;
}

// Stores the message; the notices of the capacity follow, once the data
// files are free for the other QNTs again.
void StoreMessage(const TypedMessage& m) {
  int n = 0;
  WithDataLock(DataAccess::Change, 314, [&] { n = StoreLocked(m); });
  if (n == 0) {
    CapacityExceeded();
  } else if (n > MessageWarnAbove) {
    SelectColors(CurrentForeground, CurrentBackground);
    CapacityWarning(n);
  }
}

}  // namespace

std::string CapacityWarningText(int n) {
  char left[16];
  // For message 901 this gives 999 - 901 = 98, the places left once that message is stored.
  std::snprintf(left, sizeof left, "%2d", MessageCapacity - n);
  return std::string("You have only ") + left + " records left, " + "Be sure to purge old records";
}

void TakeMessage() {
  DrawMessageForm();
  TypedMessage m;
  try {
    if (EnterMessage(m) == Step::Store) StoreTyped([&m] { StoreMessage(m); });
  } catch (const ChangedByOther&) {
    ChangedByOtherNotice();
  }
  CloseAllFiles();
}
