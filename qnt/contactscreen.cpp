// The contact screen with its action menu, and the contact printout.
#include <cctype>

#include "dos/dos.h"
#include "qnt/contacts.h"
#include "qnt/dialer.h"
#include "qnt/fieldeditor.h"
#include "qnt/files.h"
#include "qnt/messages.h"
#include "qnt/screen.h"

namespace {

// Shows the current contact, runs its action menu and turns the contact into printable text.
// ContactScreen redraws the contact on every pass, waits for a letter and hands over to the
// dialer, the message browser, the entry form or the printer. The code works on the shared Current
// fields; a CurrentRecord of 0 after browsing or a refused save means that the contact is gone and
// ends the screen. PhoneText and CityLine give the screen and the printout the same wording.
std::string LastFour(const std::string& s) { return s.size() <= 4 ? s : s.substr(s.size() - 4); }

// A start past the end would make substr throw; a short or blank phone gives an empty part
// instead.
std::string Part(const std::string& s, size_t from, size_t count) {
  return from < s.size() ? s.substr(from, count) : std::string();
}

std::string CityLine() { return Current[City] + ", " + Current[State] + "  " + Current[Zip]; }

// Prints the current contact on the printer LPT1.
void PrintOnPrinter() {
  DOSFILE& printer = Printer();
  std::string text;
  DialogBox();
  WriteAt(11, 22, "Printing main data ");
  PrintContact(text);
  DialogBox();
  // PrintContact has built all the lines by now, so the printer gets them in one write.
  WRITETEXT(printer, text);
  Check(230);
  CLOSE(printer);
  Check(231);
}

}  // namespace

std::string PhoneText(const std::string& phone) {
  return "(" + Part(phone, 0, 3) + ") " + Part(phone, 3, 3) + "-" + LastFour(phone);
}

void ShowContact() {
  TitleBar();
  SetColors(7, Scheme(0, 1));
  // Wipes what a longer contact left on these rows.
  ClearWindow(6, 11, 18, 70, CurrentBackground);
  WriteAt(12, 7, Current[Company]);
  WriteAt(12, 8, Current[Street1]);
  WriteAt(12, 9, Current[Street2]);
  WriteAt(12, 10, CityLine());
  WriteAt(12, 11, "Product : " + Current[Product]);
  WriteAt(12, 12, "Contact : " + Current[Contact]);
  WriteAt(12, 13, "Phone 1 : " + PhoneText(Current[Phone1]));
  WriteAt(40, 13, "Extension : " + Current[Ext1]);
  WriteAt(12, 14, "Phone 2 : " + PhoneText(Current[Phone2]));
  WriteAt(40, 14, "Extension : " + Current[Ext2]);
  WriteAt(12, 15, "Comments : ");
  WriteAt(12, 16, Current[Comment1]);
  WriteAt(12, 17, Current[Comment2]);
}

void ContactScreen() {
  for (;;) {
    ShowContact();
    DialogBox();
    WriteAt(11, 21, "(D)ial");
    WriteAt(26, 21, "(M)essage");
    WriteAt(46, 21, "(C)hange");
    WriteAt(11, 22, "(P)rint");
    WriteAt(26, 22, "(X)it");
    WriteAt(11, 24, "Your choice (D,M,C,P,X) ? ");
    CursorOn();
    // toupper needs a value in the range of unsigned char, hence the cast.
    const char choice = char(std::toupper(uint8_t(WaitFor(BothCases("DMCPX")))));
    CursorOff();
    switch (choice) {
      case 'D':
        if (Dial() == After::MainMenu) return;
        break;
      case 'M':
        BrowseMessages();
        // Another QNT deleted the contact meanwhile.
        if (CurrentRecord == 0) return;
        break;
      case 'C':
        HelpLine2 = "";
        HelpLine3 = "Up returns to previous field, Escape to abort";
        if (!DataEntryForm()) return;
        try {
          // A failed write is retried inside StoreTyped; a contact changed elsewhere comes out of
          // it as ChangedByOther.
          StoreTyped(SaveContact);
        } catch (const ChangedByOther&) {
          // The contact as the files hold it now is shown again, to be
          // changed from there; one that is gone leaves for the main menu.
          ChangedByOtherNotice();
          if (CurrentRecord == 0) return;
        }
        break;
      case 'P':
        PrintOnPrinter();
        break;
      default:
        CloseAllFiles();
        return;
    }
  }
}

void PrintContact(std::string& text) {
  const std::string indent(8, ' ');
  auto phoneLine = [&](const std::string& phone, const std::string& ext) {
    // The 8 blanks and a 14-character phone make 22, padded to 34, so both extensions line up.
    return Pad(indent + PhoneText(phone), 34) + "Extension : " + ext;
  };
  // The 19 blanks equal the indent of 8 plus the 11 characters of "Comments : ", which sets the
  // second comment under the first.
  for (const std::string& line :
       {indent + Current[Company], indent + Current[Street1], indent + Current[Street2], indent + CityLine(),
        std::string(), phoneLine(Current[Phone1], Current[Ext1]), phoneLine(Current[Phone2], Current[Ext2]),
        std::string(), indent + "Contact : " + Current[Contact], indent + "Product : " + Current[Product],
        std::string(), indent + "Comments : " + Current[Comment1], std::string(19, ' ') + Current[Comment2]}) {
    text += line;
    text += "\r\n";
  }
}
