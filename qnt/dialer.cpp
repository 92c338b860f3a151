// Dialing through a Hayes-command modem: the initialisation line, the dial
// line ending in ";" so the modem returns to command mode, and "ATH".
#include "qnt/dialer.h"

#include "dos/dos.h"
#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/files.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

void Send(const std::string& line, int site) {
  WRITELNTEXT(DeviceFile, line);
  Check(site);
}

// Opens the serial device and sends the initialisation string; false when
// the port cannot be used.
bool OpenModem() {
  CloseFile(DeviceFile);
  // Only COM1 to COM4 are serial devices: any other port digit, from a
  // damaged QNT.CFG, would name a plain file in the current directory.
  if (ComPort.size() != 1 || ComPort[0] < '1' || ComPort[0] > '4') return false;
  // The speed goes without the padding it has in QNT.CFG.
  ASSIGN(DeviceFile, "COM" + ComPort + ":" + TrimRight(BaudRate));
  REWRITETEXT(DeviceFile);
  if (IORESULT() != 0) return false;
  WRITELNTEXT(DeviceFile, ModemInit);
  if (IORESULT() == 0) return true;
  CloseFile(DeviceFile);
  return false;
}

// The port error screen; true when the user chose to run the initialisation.
bool PortError() {
  IORESULT();
  WriteAt(7, 21, "The COM port specified in the config file is NOT recognized by DOS");
  WriteAt(11, 22, "or you have NOT run the initialization process");
  WriteAt(7, 23, "Press 'I' to start initialization process, or press");
  WriteAt(7, 24, "'A' to abort : ");
  Beep(2);
  const char c = WaitFor("IiAa");
  return c == 'I' || c == 'i';
}


void HangUp() {
  Send("ATH", 402);
  CloseFile(DeviceFile);
}

}  // namespace

std::string DialLine(const std::string& phone) {
  std::string number = phone;
  std::string prefix = TrimRight(DialPrefix);
  if (phone.substr(0, 3) == AreaCode) {
    number = phone.size() > 7 ? phone.substr(phone.size() - 7) : phone;
    prefix.clear();
  }
  return TrimRight(ModemInit) + " " + TrimRight(DialCommand) + " " + prefix + number + ";";
}

After Dial() {
  for (;;) {
    DialogBox();
    WriteAt(11, 21, "Use phone line 1 or 2 ");
    Beep();
    const char line = WaitFor("12");
    DialogBox();
    const std::string& phone = line == '2' ? Current[Phone2] : Current[Phone1];
    if (!OpenModem()) {
      if (!PortError()) return After::ContactScreen;
      if (!InitializeScreen()) return After::MainMenu;
      continue;
    }
    WriteAt(11, 21, "Press Enter to start Dialing Sequence ,or Escape to abort");
    if (!EnterOrEscape()) {
      CloseAllFiles();
      return After::ContactScreen;
    }
    Send(DialLine(phone), 401);
    DialogBox();
    WriteAt(11, 21, "Pick up phone line after dialing occurs");
    WriteAt(11, 22, "Press Enter if call is successful else press");
    WriteAt(11, 23, "Escape to abort");
    const bool success = EnterOrEscape();
    HangUp();
    if (!success) return After::ContactScreen;
    TakeMessage();
    return After::MainMenu;
  }
}
