// The Initialize screen: seven fields edited in turn, checked, and written as
// record 1 of QNT.CFG.
#include <cctype>

#include "dos/dos.h"
#include "dos/replacefile.h"
#include "qnt/config.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/screen.h"

namespace {

const char* const Labels[7] = {
    "Com Port : ",       "Baud Rate : ",         "Modem initialization string : ",
    "Your Area Code : ", "Dial Prefix : ",       "(T)one or (P)ulse : ",
    "Drive and path of data files : ",
};

struct InitField {
  int row, col, width;
  const char* prompt;
};

const InitField Fields[7] = {
    {7, 22, 1, "Enter serial port of modem or Enter = default (1 or 2)"},
    {8, 23, 4, "Enter baud rate for modem, or Enter = default of 300"},
    {9, 41, 20, "Enter modem initialization string or Enter for default"},
    {10, 28, 3, "Enter your phone number area code - No default"},
    {11, 25, 6, "Enter Dial prefix, or Enter for default of 1"},
    {12, 31, 1, "Enter P for pulse, T for tone or Enter for default of pulse "},
    {14, 11, 40, "Enter drive and path of data files (IE.. C:\\QNT...) "},
};

// Ports 1 to 4 are accepted: 3 and 4 are reached through the remapping.
bool PortAccepted(const std::string& port) { return port.size() == 1 && port[0] >= '1' && port[0] <= '4'; }

// The port digit the user configured: while port 3 or 4 is remapped, ComPort
// holds the name it is reached by.
std::string ConfiguredPort() {
  if (RemapBase != 0 && ComPort == (RemapSlot == 0 ? "1" : "2")) return RemapSlot == 0 ? "3" : "4";
  return ComPort;
}

void RefusePort() {
  DialogBox();
  WriteAt(7, 22, "Port must be 1 or 2");
  Beep();
  WriteAt(7, 23, "Press [Enter] to retry");
  WaitFor("\r");
}

void RefusePath(const char* why) {
  DialogBox();
  WriteAt(7, 22, why);
  Beep();
  WriteAt(7, 23, "Press [Enter] to retry");
  WaitFor("\r");
}

std::string ToneLetter() { return DialCommand.empty() ? std::string() : DialCommand.substr(DialCommand.size() - 1); }

}  // namespace

bool InitializeScreen() {
  TitleBar();
  SetColors(7, Scheme(0, 1));
  ClearWindow(6, 9, 17, 70, CurrentBackground);
  for (int i = 0; i < 6; ++i) WriteAt(11, 7 + i, Labels[i]);
  WriteAt(11, 13, Labels[6]);
  if (DataPathRefused) WriteAt(11, 15, "QNT.CFG names no usable data path: enter one");
  DialogBox();
  HelpLine3 = "Up returns to previous field, Escape to abort";

  std::string values[7] = {ConfiguredPort(), BaudRate, ModemInit, AreaCode, DialPrefix, ToneLetter(), DataPath};
  int n = 0;
  while (n < 7) {
    const InitField& f = Fields[n];
    SetField(f.row, f.col, f.width, values[n], f.prompt);
    HelpLine2 = n == 6 ? "(Max of 40 characters)" : "";
    FieldEditor();
    if (EndedEscape()) return false;
    if (EndedUp()) {
      if (n == 0) return false;
      --n;
      continue;
    }
    std::string v = FieldText;
    switch (n) {
      case 0:
        if (!PortAccepted(v)) {
          RefusePort();
          continue;
        }
        // The port typed is the one used from now on: a remapping made at
        // start-up for port 3 or 4 is undone, so that COM1 and COM2 reach
        // their own ports again and port 3 or 4 is opened under its own name.
        UndoRemap();
        ComPort = v;
        break;
      case 1: BaudRate = v; break;
      case 2: ModemInit = v; break;
      case 3:
        if (v.size() < 3) {
          Beep();
          continue;
        }
        AreaCode = v;
        break;
      case 4: DialPrefix = v; break;
      case 5:
        for (char& c : v) c = char(std::toupper(uint8_t(c)));
        DialCommand = "D" + v;
        break;
      case 6:
        v = NormalizePath(v);
        // A path that its separator would push past the stored field, or
        // with characters no path holds, would name another place.
        if (v.size() > DataPathWidth || !PathCharactersValid(v)) {
          RefusePath(v.size() > DataPathWidth ? "The path with its \\ must fit in 40 characters"
                                              : "That is not a path of DOS");
          values[n] = FieldText;
          continue;
        }
        DataPathRefused = false;
        break;
    }
    values[n] = v;
    ++n;
  }
  const std::string record =
      BuildConfigRecord(values[0], values[1], values[2], values[5], values[3], values[4], values[6]);
  DataPath = TrimRight(record.substr(60, 40));
  BaudRate = Pad(values[1], 4);
  ModemInit = Pad(values[2], 20);
  DialPrefix = Pad(values[4], 6);
  DialCommand = Pad(DialCommand, 2);

  // Replaced in one step, so a full disk never leaves half a record.
  if (SAVEFILE("QNT.CFG", record) != SAVEDONE) Check(101);
  return true;
}
