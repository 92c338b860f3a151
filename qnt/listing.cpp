// List: contacts from a start text to an end text, with or without their
// phone messages, on the printer or in a file of the current directory.
#include "qnt/listing.h"

#include <cctype>

#include "console/bios.h"
#include "console/shutdown.h"
#include "dos/dos.h"
#include "dos/replacefile.h"
#include "qnt/contacts.h"
#include "qnt/datalock.h"
#include "qnt/dates.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

const char* const PrinterErrors[6] = {
    "", "Printer not ready", "Printer gerneral failer", "Printer not on line", "Printer out of paper", "Printer busy",
};

// The condition of an INT 17h status byte: 0 when the printer is ready.
int PrinterCondition(uint8_t status) {
  if (status & 0x01) return 1;
  if (status & 0x08) return 2;
  if (!(status & 0x10)) return 3;
  if (status & 0x20) return 4;
  if (!(status & 0x80)) return 5;
  return 0;
}

// Initialises printer 0 through the BIOS printer service; the status byte.
uint8_t ResetPrinter() {
  REGISTERS r;
  r.AX = 0x0100;
  r.DX = 0;
  INTR(0x17, r);
  return r.AH();
}


// The listing's text goes out in blocks of this size, not a write a line.
constexpr size_t ListingBlock = 0x10000;

struct Listing {
  DOSFILE* device = nullptr;
  int lines = 0;
  std::string pending;  // text not yet written
};

void Flush(Listing& l) {
  if (l.pending.empty()) return;
  WRITETEXT(*l.device, l.pending);
  l.pending.clear();
  Check(510);
}

void Gathered(Listing& l) {
  if (l.pending.size() >= ListingBlock) Flush(l);
}

void Out(Listing& l, const std::string& text) {
  l.pending += text;
  l.pending += "\r\n";
  Gathered(l);
}

void FormFeed(Listing& l) {
  l.pending += '\f';
  Gathered(l);
  l.lines = 0;
}

void PrintMessages(Listing& l, int first, int messages) {
  if (l.lines > 60) FormFeed(l);
  const std::string indent(8, ' ');
  int m = first;
  for (int steps = 0; m >= 1 && m <= messages && steps < messages; ++steps) {
    const std::string r = ReadRecord(MessageFile, m, 512);
    Out(l, indent + "Phone messages :");
    Out(l, Pad(indent + "DATE : " + ExpandDate(MessageText(r, MsgDate)), 39) + "TIME : " +
               ExpandTime(MessageText(r, MsgTime)));
    Out(l, indent + "Contacted : " + TrimRight(MessageText(r, TalkedTo)));
    for (int i = 1; i <= 5; ++i) Out(l, indent + TrimRight(MessageText(r, MsgLine(i))));
    Out(l, Pad(indent + "Call Back Date " + ExpandDate(MessageText(r, CallBackDate)), 39) + "Call Back Time " +
               ExpandTime(MessageText(r, CallBackTime)));
    l.lines += 9;
    m = StoredNumber(MessageText(r, NextMessage));
    if (m != 0 && l.lines > 55) FormFeed(l);
  }
}

// Typed text with the key loop at (col, row); false on Escape.
bool TypeText(int row, int col, int width, std::string& text) {
  SetField(row, col, width, "");
  CursorOn();
  KeyLoop();
  CursorOff();
  text = FieldText;
  return !EndedEscape();
}

// The name of the listing's file is typed after its prompt, to the right
// edge of the dialog box; a longer name scrolls, and none is cut.
constexpr int NameColumn = 55;
constexpr int NameWidth = 75 - NameColumn + 1;
constexpr size_t NameMax = 255;
constexpr char Enter = 13, Escape = 27, Backspace = 8;

// A name typed at (col, row) in a field `width` wide that shows its end:
// characters are added at the end and Backspace takes the last one away.
// False on Escape.
bool TypeName(int row, int col, int width, std::string& name) {
  name.clear();
  CursorOn();
  for (;;) {
    const std::string shown = name.size() < size_t(width) ? name : name.substr(name.size() - size_t(width) + 1);
    WriteAt(col, row, Pad(shown, size_t(width)));
    MoveTo(col + int(shown.size()), row);
    const std::string key = ReadKeyString();
    const char c = key.size() == 1 ? key[0] : 0;
    if (c == Enter || c == Escape) {
      CursorOff();
      return c == Enter;
    }
    if (c == Backspace && !name.empty()) name.pop_back();
    else if (uint8_t(c) >= ' ' && name.size() < NameMax) name += c;
    else Beep();
  }
}

enum class Pass { Again, Done };

// The listing's new file, not complete: closed and erased.
void EraseUnfinishedListing() {
  SETSHUTDOWNHOOK(nullptr);
  CloseFile(DeviceFile);
  ERASE(DeviceFile);
  IORESULT();
}

// The listing after the device is open: the search texts, the messages
// question and the contacts. False when the user left it.
bool WriteListing(Listing& l) {
  DialogBox();
  WriteAt(11, 22, "Enter start of search condition, or just <Enter> for all");
  std::string start, end;
  if (!TypeText(23, 11, 50, start)) return false;
  if (!start.empty()) {
    DialogBox();
    WriteAt(11, 22, "Enter end of search condition, or");
    WriteAt(11, 23, "<Enter> for rest");
    if (!TypeText(24, 11, 50, end)) return false;
  }
  DialogBox();
  WriteAt(11, 22, "Include messages ? ");
  const char answer = WaitFor("YyNn");
  const bool withMessages = answer == 'Y' || answer == 'y';

  // The contacts are read under the shared lock, so no change of another
  // QNT falls in the middle of the listing.
  WithDataLock(DataAccess::Read, 525, [&] {
    OpenContacts(514);
    OpenHeads(515);
    OpenMessages(516);
    const int contacts = Records(ContactFile, 517);
    const int messages = Records(MessageFile, 518);
    int k = 1;
    std::string record;
    for (; k <= contacts; ++k) {
      record = ReadRecord(ContactFile, k, 519);
      if (record.find(start) != std::string::npos) break;
    }
    DialogBox();
    WriteAt(11, 22, "Printing main data ");
    for (bool first = true; k <= contacts; first = false) {
      if (!first && l.lines > 55) FormFeed(l);
      UnpackContact(record);
      PrintContact(l.pending);
      Gathered(l);
      l.lines += 12;
      if (l.lines > 60) FormFeed(l);
      if (withMessages) {
        const int head = StoredNumber(ReadRecord(HeadFile, k, 521));
        if (head != 0) PrintMessages(l, head, messages);
      }
      if (!end.empty() && record.find(end) != std::string::npos) break;
      if (++k <= contacts) record = ReadRecord(ContactFile, k, 519);
    }
  });
  DialogBox();
  Flush(l);
  return true;
}

// A listing into a file: the name typed, refused when it is one of QNT's own
// files, and confirmed before an existing file is replaced. Empty when the
// user left; Pass::Again in `pass` to start List again.
std::string ListingFileName(Pass& pass) {
  pass = Pass::Done;
  DialogBox();
  WriteAt(11, 23, "Enter File name (8 chars, plus extension) : ");
  std::string name;
  if (!TypeName(23, NameColumn, NameWidth, name) || TrimRight(name).empty()) return {};
  name = TrimRight(name);
  pass = Pass::Again;
  if (IsOwnFile(name)) {
    DialogBox();
    WriteAt(11, 22, "That file holds QNT's own data, choose another name");
    WriteAt(11, 23, "Press <Enter> to continue");
    Beep();
    WaitFor("\r");
    return {};
  }
  SEARCHREC s;
  FINDFIRST(name, ANYFILE, s);
  if (DOSERROR == 0) {
    DialogBox();
    WriteAt(11, 22, name + " already exists, replace it ? (Y/N) : ");
    Beep();
    const char answer = WaitFor("YyNn");
    if (answer == 'N' || answer == 'n') return {};
  }
  pass = Pass::Done;
  return name;
}

Pass ListPass() {
  TitleBar();
  DialogBox();
  WriteAt(11, 22, "(P)rinter, (F)ile or (A)bort ? : ");
  const char target = char(std::toupper(uint8_t(WaitFor("PpFfAa"))));
  if (target == 'A') return Pass::Done;
  Listing l;
  std::string name;
  if (target == 'F') {
    Pass pass;
    name = ListingFileName(pass);
    if (name.empty()) return pass;
  }
  DialogBox();
  WriteAt(11, 22, "Press Enter to continue or Escape to abort");
  if (!EnterOrEscape()) return Pass::Done;
  if (target == 'P') {
    DialogBox();
    WriteAt(11, 22, "Reseting printer");
    const int condition = PrinterCondition(ResetPrinter());
    WriteAt(11, 22, std::string(40, ' '));
    if (condition != 0) {
      WriteAt(11, 22, PrinterErrors[condition]);
      WriteAt(11, 23, "Please correct problem, and press <Enter> or <Esc> to abort");
      // Other keys are ignored here, without a beep.
      if (WaitFor("\r\x1b") != '\r') return Pass::Done;
      CloseAllFiles();
      return Pass::Again;
    }
    // The printer opens once it has reported ready.
    l.device = &Printer();
    Check(522);
    WriteListing(l);
    return Pass::Done;
  }
  // The listing goes to a new file that takes the name in one step once it
  // is complete, so an existing file stays whole until then. Should QNT be
  // ended meanwhile (a hang-up, SIGTERM), the new file goes on the way out.
  ASSIGN(DeviceFile, UNUSEDNAME(name + ".NEW"));
  REWRITETEXT(DeviceFile);
  Check(513);
  SETSHUTDOWNHOOK(EraseUnfinishedListing);
  l.device = &DeviceFile;
  try {
    if (WriteListing(l)) {
      CLOSE(DeviceFile);
      Check(523);
      REPLACEFILE(DeviceFile, name);
      Check(524);
      SETSHUTDOWNHOOK(nullptr);
      return Pass::Done;
    }
  } catch (...) {
    EraseUnfinishedListing();
    throw;
  }
  EraseUnfinishedListing();
  return Pass::Done;
}

}  // namespace

void List() {
  while (ListPass() == Pass::Again) {
  }
  CloseAllFiles();
}
