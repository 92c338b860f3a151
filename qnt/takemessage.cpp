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
  std::string lines[6];
  std::string callBackDate;  // as typed, or empty
  std::string callBackTime;
};

enum class Step { Name, Line, Question, Date, Time, Store, Abort };

void DrawMessageForm() {
  TitleBar();
  ClearWindow(6, 6, 19, 75, CurrentBackground);
  DialogBox();
  WriteAt(7, 7, Current[Company]);
  SelectColors(CurrentBackground, CurrentForeground);
  WriteAt(6, 8, std::string(70, char(205)));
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
        if (EndedUp()) {
          if (line == 1) step = Step::Name;
          else --line;
          break;
        }
        m.lines[line] = FieldText;
        if (++line > 5) step = Step::Question;
        break;
      case Step::Question: {
        DialogBox();
        WriteAt(7, 21, "Requires call back (Y/N) ? ");
        const char answer = WaitFor("YyNn");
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
          step = Step::Question;
          break;
        }
        m.callBackTime = FieldText;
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

std::string TimeDigits(const std::string& typed) {
  if (typed.empty()) return "";
  return typed.substr(0, 2) + (typed.size() >= 2 ? typed.substr(typed.size() - 2) : typed);
}

// Appends the message and links it at the end of the contact's list, as one
// change of QNT3.DBF (and QNT2.DBF for a first message). A link that leads
// outside the file or back into the list ends it, so the new message is
// always reachable.
// Under the exclusive lock; the number of the message stored, or 0 when the
// files hold no room for it. The contact is found again first: another QNT
// may have moved or changed it; one that is gone takes no message.
int StoreLocked(const TypedMessage& m) {
  const std::string contacts = ReadData("QNT1.DBF", ContactSize, 313);
  if (LocateCurrent(contacts) == Whereabouts::Gone) ChangedByOtherUser(contacts);
  std::string heads = ReadData("QNT2.DBF", HeadSize, 310);
  std::string messages = ReadData("QNT3.DBF", MessageSize, 311);
  const int count = int(messages.size() / MessageSize);
  const int n = count + 1;
  if (n > MessageCapacity) return 0;
  std::string record(MessageSize, ' ');
  SetMessageText(record, MsgDate, PackDate(TodayText()));
  SetMessageText(record, MsgTime, NowPacked());
  for (int i = 1; i <= 5; ++i) SetMessageText(record, MsgLine(i), m.lines[i]);
  SetMessageText(record, TalkedTo, m.talkedTo);
  SetMessageText(record, CallBackDate, m.callBackDate.empty() ? "" : PackDate(m.callBackDate));
  SetMessageText(record, CallBackTime, TimeDigits(m.callBackTime));
  SetMessageText(record, NextMessage, "000");

  DataChange change;
  const int first = StoredNumber(RecordIn(heads, HeadSize, CurrentRecord));
  if (first < 1 || first > count) {
    SetRecordIn(heads, HeadSize, CurrentRecord, NumberText(n));
    change.emplace_back("QNT2.DBF", heads);
  } else {
    std::vector<bool> seen(size_t(n), false);
    int last = first;
    for (;;) {
      seen[size_t(last)] = true;
      const int next = StoredNumber(MessageText(RecordIn(messages, MessageSize, last), NextMessage));
      if (next < 1 || next > count || seen[size_t(next)]) break;
      last = next;
    }
    std::string previous = RecordIn(messages, MessageSize, last);
    SetMessageText(previous, NextMessage, NumberText(n));
    SetRecordIn(messages, MessageSize, last, previous);
  }
  messages += record;
  change.emplace(change.begin(), "QNT3.DBF", messages);
  CommitData(change, 312);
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
