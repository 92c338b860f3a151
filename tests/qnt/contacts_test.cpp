// QNT1.DBF and QNT2.DBF: Add, the data entry form with its phone entry,
// Change, the contact screen and the contact printout.
#include <filesystem>

#include "qnt/contacts.h"
#include "tests/qnt/fixture.h"

namespace {

using QntContacts = QntTest;

// Keys that fill the form: every field from the table, Enter after each
// (a full field ends by itself, so its Enter is left out).
const char* const AcmeKeys =
    "Acme Corp<Enter>Widgets<Enter>Jo Smith<Enter>Good payer<Enter><Enter>1 Main St<Enter>"
    "<Enter>Springfield<Enter>IL<Enter>62701<Enter>8005551234<Enter>"
    "<Enter><Enter><Enter>x9<Enter>";

// The record the form must store for AcmeKeys. Fields passed over with Enter stay blank, so only
// Ext2 has an extension: after the ten phone digits, one Enter skips Ext 1, three skip the parts
// of phone 2, and "x9" lands in Ext 2.
std::string AcmeRecord() {
  return ContactRecord({{Company, "Acme Corp"}, {Product, "Widgets"}, {Contact, "Jo Smith"},
                        {Comment1, "Good payer"}, {Street1, "1 Main St"}, {City, "Springfield"},
                        {State, "IL"}, {Zip, "62701"}, {Phone1, "8005551234"}, {Ext2, "x9"}});
}

// The keys end at the contact screen, so the checks read the screen as Add leaves it, along with
// the files already written behind it.
TEST_F(QntContacts, AddOnMissingFilesCreatesRecordOneAndItsHead) {
  hl::RunResult r = Qnt(std::string("A") + AcmeKeys);
  EXPECT_EQ(dir.read("QNT1.DBF"), AcmeRecord());
  // One three-byte head per contact, with zero for a contact that has no messages yet.
  EXPECT_EQ(dir.read("QNT2.DBF"), "000");
  EXPECT_EQ(CurrentRecord, 1);
  // The contact screen waits for its choice.
  EXPECT_EQ(hl::text(12, 7, 9), "Acme Corp");
  EXPECT_EQ(hl::text(12, 10, 22), "Springfield, IL  62701");
  EXPECT_EQ(hl::text(12, 13, 24), "Phone 1 : (800) 555-1234");
  EXPECT_EQ(hl::text(40, 13, 12), "Extension : ");
  EXPECT_EQ(hl::text(40, 14, 14), "Extension : x9");
  EXPECT_EQ(hl::text(12, 11, 17), "Product : Widgets");
  EXPECT_EQ(hl::text(11, 24, 26), "Your choice (D,M,C,P,X) ? ");

  // A second Add appends record 2 with its own head.
  r = Qnt("AZeta<Enter><Esc>AZeta" + std::string(18, '\r') + "XE");
  EXPECT_EQ(exitCode, 0);
  // The first Zeta was dropped with Escape and must leave nothing behind, or the second would be
  // record 3. The form has 18 fields, so the 18 returns end the company name and pass the other
  // 17.
  EXPECT_EQ(RecordOf(dir.read("QNT1.DBF"), 464, 2), ContactRecord({{Company, "Zeta"}}));
  // Record k of QNT2.DBF belongs to record k of QNT1.DBF, so two contacts need two heads, six
  // bytes.
  EXPECT_EQ(dir.read("QNT2.DBF"), "000000");
}

// Each case reaches a field by counting Enters from Company, presses Up and checks where the
// cursor lands. The three parts of a phone number count as one stop: Up from the prefix or the
// last four digits returns to the area code of the same phone, not to the part before.
TEST_F(QntContacts, UpArrowMovesToThePreviousField) {
  struct Case {
    std::string keys;
    int col, row;
    std::string prompt;
  };
  // Nine returns pass Company to State and stop in Zip, ten stop in the area code of phone 1, and
  // thirteen also pass its three parts and stop in Ext 1. The typed "800" fills the area code,
  // which moves on to the prefix without an Enter.
  const Case cases[] = {
      {std::string(9, '\r') + "<Up>", 22, 16, "Enter State"},           // from Zip
      {std::string(10, '\r') + "<Up>", 57, 16, "Enter Zip Code"},       // from Phone 1
      {std::string(8, '\r') + "<Up>", 22, 15, "Enter City"},            // from State
      {std::string(10, '\r') + "800<Up>", 23, 17, "Enter Area Code for 1st phone line"},  // prefix restarts
      {std::string(10, '\r') + "800555<Up>", 23, 17, "Enter Area Code for 1st phone line"},
      {std::string(13, '\r') + "<Up>", 23, 17, "Enter Area Code for 1st phone line"},  // from Ext 1
  };
  for (const Case& c : cases) {
    Qnt("A" + c.keys);
    EXPECT_EQ(hl::cursorCol(), c.col) << c.prompt;
    EXPECT_EQ(hl::cursorRow(), c.row) << c.prompt;
    EXPECT_EQ(hl::text(7, 22, int(c.prompt.size())), c.prompt);
  }
  // These last checks see only the screen of the final case, where no digit was typed, so the
  // phone mask is still empty.
  EXPECT_EQ(hl::text(7, 16, 5), "State");
  EXPECT_EQ(hl::text(49, 16, 3), "Zip");
  EXPECT_EQ(hl::text(22, 17, 11), "(   )    - ");
}

TEST_F(QntContacts, AClickOnAFieldGoesToItKeepingWhatWasTyped) {
  // Main menu: the line "(A)dd" is row 11. In the form: the Name is row 8,
  // City row 15 from column 22, Zip row 16 from column 57, Phone 1 row 17.
  struct Case {
    std::string keys;
    int col, row;
    std::string prompt;
  };
  const Case cases[] = {
      {"<Click:40,11>Acme<Click:25,15>", 22, 15, "Enter City"},
      {"<Click:40,11><Click:60,16>", 57, 16, "Enter Zip Code"},
      {"<Click:40,11><Click:30,17>", 23, 17, "Enter Area Code for 1st phone line"},
      {"<Click:40,11>Ac<Click:5,5>", 22, 8, "Enter Name of business"},  // no field: anew
  };
  for (const Case& c : cases) {
    Qnt(c.keys);
    EXPECT_EQ(hl::cursorCol(), c.col) << c.prompt;
    EXPECT_EQ(hl::cursorRow(), c.row) << c.prompt;
    EXPECT_EQ(hl::text(7, 22, int(c.prompt.size())), c.prompt);
  }
  // What was typed before a click is stored; the form goes on from there.
  Qnt("<Click:40,11>Acme Corp<Click:25,15>Springfield" + std::string(11, '\r') + "XE");
  EXPECT_EQ(dir.read("QNT1.DBF"), ContactRecord({{Company, "Acme Corp"}, {City, "Springfield"}}));
  // The menu's last line, "(E)xit", clicked; a click beside the menu is nothing.
  exitCode = -1;
  Qnt("<Click:70,18><Click:35,18>");
  EXPECT_EQ(exitCode, 0);
}

// A change is written into the files themselves: a hard link to a data
// file (a second name, a backup kept by link) and a symbolic link from the
// data directory to the file elsewhere both see it.
TEST_F(QntContacts, LinksToTheDataFilesStayLinked) {
  std::filesystem::create_directory(dir.path() / "elsewhere");
  dir.write("elsewhere/QNT1.DBF", AcmeRecord());
  std::filesystem::create_symlink(dir.path() / "elsewhere" / "QNT1.DBF", dir.path() / "QNT1.DBF");
  dir.write("QNT2.DBF", "000");
  std::filesystem::create_hard_link(dir.path() / "QNT2.DBF", dir.path() / "heads.lnk");
  EXPECT_EQ(Qnt("AZeta" + std::string(18, '\r') + "XE").failure, "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "QNT1.DBF"));
  EXPECT_EQ(dir.read("elsewhere/QNT1.DBF"), AcmeRecord() + ContactRecord({{Company, "Zeta"}}));
  EXPECT_EQ(std::filesystem::hard_link_count(dir.path() / "QNT2.DBF"), 2u);
  EXPECT_EQ(dir.read("heads.lnk"), "000000");
}

TEST_F(QntContacts, EscapeOrUpOnTheFirstFieldLeavesTheFilesAlone) {
  dir.write("QNT1.DBF", AcmeRecord());
  dir.write("QNT2.DBF", "000");
  // Three ways out: Escape in the second field, Up in the first, and Up twice from the second,
  // which goes back to the first and then leaves. The added E exits only if the form has returned
  // to the main menu; in an open field it would be typed as text.
  for (const char* keys : {"AZeta<Enter>Thing<Esc>", "A<Up>", "AZeta<Enter><Up><Up>"}) {
    const hl::RunResult r = Qnt(std::string(keys) + "E");
    EXPECT_EQ(r.failure, "") << keys;
    EXPECT_EQ(exitCode, 0);
  }
  EXPECT_EQ(dir.read("QNT1.DBF"), AcmeRecord());
  EXPECT_EQ(dir.read("QNT2.DBF"), "000");
}

// The area code and prefix are ended early with Enter. Each part is padded to its own width, 3 + 3
// + 4 characters, so "80", "55" and "1234" are stored as "80 55 1234" and the later parts don't
// slide left.
TEST_F(QntContacts, ShortPhonePartsKeepTheirPlaces) {
  Qnt("AAcme" + std::string(10, '\r') + "80<Enter>55<Enter>1234" + "<Enter><Enter><Enter><Enter><Enter>");
  UnpackContact(dir.read("QNT1.DBF"));
  EXPECT_EQ(Current[Phone1], "80 55 1234");
  EXPECT_EQ(PhoneText(Current[Phone1]), "(80 ) 55 -1234");
}

TEST_F(QntContacts, ChangeKeepsTheMessageHead) {
  // Acme is record 2 here, so the test also shows that Change rewrites the record it found and
  // leaves the message link of that record alone.
  dir.write("QNT1.DBF", ContactRecord({{Company, "Beta"}}) + AcmeRecord());
  dir.write("QNT2.DBF", "000" + HeadRecord(1));
  const std::string messages = MessageRecord("031590", "1030", "Call me", "Jo", "", "", 0);
  dir.write("QNT3.DBF", messages);
  // View Acme, change its product, walk through the rest of the form.
  hl::RunResult r = Qnt("VAcme<Enter>YC<Enter>Gadgets" + std::string(17, '\r') + "XE");
  EXPECT_EQ(r.failure, "");
  std::string changed = AcmeRecord();
  // Product starts at byte 50 of the record. "Gadgets" is as long as "Widgets", so the replacement
  // keeps the record at 464 bytes.
  changed.replace(50, 7, "Gadgets");
  EXPECT_EQ(RecordOf(dir.read("QNT1.DBF"), 464, 2), changed);
  EXPECT_EQ(dir.read("QNT2.DBF"), "000" + HeadRecord(1));
  EXPECT_EQ(dir.read("QNT3.DBF"), messages);
}

TEST_F(QntContacts, PrintoutToThePrinter) {
  dir.write("QNT1.DBF", AcmeRecord());
  dir.write("QNT2.DBF", "000");
  hl::RunResult r = Qnt("VAcme<Enter>YPXE");
  EXPECT_EQ(r.failure, "");
  // Blank fields keep their lines: the empty second street and second comment print only their
  // indent, and the empty phone 2 prints as "() -", padded so that both extensions start in the
  // same column.
  const std::string expected =
      "        Acme Corp\r\n"
      "        1 Main St\r\n"
      "        \r\n"
      "        Springfield, IL  62701\r\n"
      "\r\n"
      "        (800) 555-1234            Extension : \r\n"
      "        () -                      Extension : x9\r\n"
      "\r\n"
      "        Contact : Jo Smith\r\n"
      "        Product : Widgets\r\n"
      "\r\n"
      "        Comments : Good payer\r\n"
      "                   \r\n";
  EXPECT_EQ(dir.read("printer.out"), expected);
}

}  // namespace

namespace {

TEST_F(QntContacts, PrinterFailureGoesToTheErrorTrap) {
  dir.write("QNT1.DBF", AcmeRecord());
  dir.write("QNT2.DBF", "000");
  // A file inside a directory that doesn't exist can't be created, so opening the printer fails.
  setenv("DOS_LPT1", (dir.path() / "missing" / "printer").c_str(), 1);
  Qnt("VAcme<Enter>YP");
  EXPECT_EQ(hl::text(5, 22, 38), "Error occurred in the last operation, ");
  // Enter on the error screen returns to the main menu, where E is an ordinary exit with code 0.
  const hl::RunResult r = Qnt("VAcme<Enter>YP<Enter>E");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
