// The call list: the contacts with a message due for call-back on a date.
#include <cctype>

#include "qnt/contacts.h"
#include "qnt/datalock.h"
#include "qnt/dates.h"
#include "qnt/dialer.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

// The date typed in three parts after the prompt; false on Escape.
bool EnterSearchDate(std::string& packed) {
  const std::string today = TodayText();
  struct DatePart {
    int col, width;
    std::string start;
    const char* help;
  };
  const DatePart parts[3] = {
      {45, 2, today.substr(0, 2), "Enter month"},
      {48, 2, today.substr(3, 2), "Enter day of month"},
      {51, 2, today.substr(8, 2), "Enter year (88-99)"},
  };
  WriteAt(11, 23, "Enter date for call back search : ");
  WriteAt(45, 23, parts[0].start + "-" + parts[1].start + "-" + parts[2].start);
  std::string typed[3];
  CursorOn();
  for (int i = 0; i < 3;) {
    WriteAt(10, 24, std::string(60, ' '));
    WriteAt(10, 24, parts[i].help);
    SetField(23, parts[i].col, parts[i].width, parts[i].start);
    ClearOnType = true;
    KeyLoop();
    if (EndedEscape()) return false;
    // One digit stands for "0" and the digit; a part that is no number in its
    // range beeps and is entered again.
    typed[i] = FieldText.size() == 1 ? "0" + FieldText : FieldText;
    const int limits[3] = {12, 31, 99};
    const bool digits = typed[i].size() == 2 && std::isdigit(uint8_t(typed[i][0])) && std::isdigit(uint8_t(typed[i][1]));
    const int value = digits ? std::stoi(typed[i]) : -1;
    if (value < (i == 2 ? 0 : 1) || value > limits[i]) {
      Beep();
      WriteAt(parts[i].col, 23, parts[i].start);
      continue;
    }
    WriteAt(parts[i].col, 23, typed[i]);
    ++i;
  }
  CursorOff();
  packed = PackDate(typed[0] + "-" + typed[1] + "-" + typed[2]);
  return true;
}

// The data files as one QNT read them, under the shared lock.
struct Snapshot {
  std::string contacts, heads, messages;
};

// The first message of contact k's list due on the date, as a record; empty
// when none is.
std::string DueMessage(const Snapshot& f, int k, const std::string& date) {
  const int messages = int(f.messages.size() / MessageSize);
  int m = StoredNumber(RecordIn(f.heads, HeadSize, k));
  for (int steps = 0; m >= 1 && m <= messages && steps < messages; ++steps) {
    const std::string record = RecordIn(f.messages, MessageSize, m);
    if (MessageText(record, CallBackDate) == date) return record;
    m = StoredNumber(MessageText(record, NextMessage));
  }
  return {};
}

void ShowDue(const std::string& record, int titleBackground) {
  ClearWindow(6, 6, 19, 75, titleBackground);
  WriteAt(10, 7, Current[Company]);
  WriteAt(10, 8, std::string(60, char(205)));
  WriteAt(10, 9, "Date : " + ExpandDate(MessageText(record, MsgDate)) + " and Time : ");
  WriteAt(40, 9, ExpandTime(MessageText(record, MsgTime)) + " of message");
  WriteAt(CenterColumn(14), 10, "Phone Messages");
  for (int i = 1; i <= 5; ++i) WriteAt(10, 11 + i, TrimRight(MessageText(record, MsgLine(i))));
  WriteAt(10, 17, "Call back Date : " + ExpandDate(MessageText(record, CallBackDate)) +
                      " and Time : " + ExpandTime(MessageText(record, CallBackTime)));
}

// One pass of the call list; true to run it again.
bool CallListPass() {
  TitleBar();
  const int titleBackground = CurrentBackground;
  DialogBox();
  // The entry and the screens of the call list use the box text colours.
  SetColors(Scheme(7, 14), Scheme(0, 4));
  std::string date;
  if (!EnterSearchDate(date)) return false;
  // The files are read at once, so that no lock is held while the user
  // looks at a contact; a change that follows is checked against them.
  Snapshot f;
  WithDataLock(DataAccess::Read, 508, [&] {
    f.contacts = ReadData("QNT1.DBF", ContactSize, 500);
    f.heads = ReadData("QNT2.DBF", HeadSize, 501);
    f.messages = ReadData("QNT3.DBF", MessageSize, 504);
  });
  const int contacts = int(f.heads.size() / HeadSize);
  for (int k = 1; k <= contacts; ++k) {
    const std::string record = DueMessage(f, k, date);
    if (record.empty()) continue;
    UnpackContact(RecordIn(f.contacts, ContactSize, k));
    CurrentRecord = k;
    ShowDue(record, titleBackground);
    DialogBox();
    WriteAt(11, 21, "Call this account ? ");
    const char answer = WaitFor("YyNn");
    if (answer == 'Y' || answer == 'y') {
      if (Dial() == After::ContactScreen) ContactScreen();
      return false;
    }
    WriteAt(11, 21, std::string(60, ' '));
  }
  DialogBox();
  WriteAt(7, 22, "Matching date not found, try again ? (Y/N) : ");
  CloseAllFiles();
  const char again = WaitFor("YyNn");
  return again == 'Y' || again == 'y';
}

}  // namespace

void CallList() {
  while (CallListPass()) {
  }
}
