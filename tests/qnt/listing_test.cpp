// List to a file or the printer, the search of View and Delete, and Purge.
#include "qnt/contacts.h"
#include "tests/qnt/fixture.h"

namespace {

// Fills with blanks up to n characters, but resize also cuts, so a text longer than n loses its
// end. In a printed line it sets where the second column starts: "        DATE : 01-05-90" is 23
// characters and gets 16 blanks, which puts TIME at offset 39.
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The printout of a contact that has only a company.
std::string Printout(const std::string& company) {
  // A contact without numbers still prints the punctuation of an empty phone number. Both phone
  // lines come out alike, so one string serves twice.
  const std::string phone = Pad("        () -", 34) + "Extension : \r\n";
  return "        " + company + "\r\n        \r\n        \r\n        ,   \r\n\r\n" + phone + phone +
         "\r\n        Contact : \r\n        Product : \r\n\r\n        Comments : \r\n" + std::string(19, ' ') + "\r\n";
}

// The printout of one message. Dates and times are passed as they appear in print, with their
// separators, not as the bare digits of the record; the heading belongs to each message, so a
// contact with two messages prints it twice.
std::string MessageLines(const std::string& date, const std::string& time, const std::string& line,
                         const std::string& talkedTo, const std::string& callBack, const std::string& callTime) {
  std::string s = "        Phone messages :\r\n";
  s += Pad("        DATE : " + date, 39) + "TIME : " + time + "\r\n";
  s += "        Contacted : " + talkedTo + "\r\n";
  s += "        " + line + "\r\n";
  // The records here fill only the first text line; the four others are still printed, as the
  // indent alone.
  for (int i = 0; i < 4; ++i) s += "        \r\n";
  s += Pad("        Call Back Date " + callBack, 39) + "Call Back Time " + callTime + "\r\n";
  return s;
}

class QntListing : public QntTest {
 protected:
  // Contacts with only a company; Beta has two messages.
  void Contacts(const std::vector<std::string>& companies) {
    // The two strings grow together because record k of QNT2.DBF is the message head of contact k
    // in QNT1.DBF.
    std::string contacts, heads;
    for (const std::string& c : companies) {
      contacts += ContactRecord({{Company, c}});
      // A head is the number of the contact's first message, and 0 means no messages. Only the
      // exact name Beta gets a list.
      heads += HeadRecord(c == "Beta" ? 1 : 0);
    }
    dir.write("QNT1.DBF", contacts);
    dir.write("QNT2.DBF", heads);
    // Record 1 links to record 2, whose link 0 ends the list. Both are written even when no
    // contact is named Beta; then no head leads to them.
    dir.write("QNT3.DBF", MessageRecord("010590", "1100", "B1", "Bo", "031590", "1200", 2) +
                              MessageRecord("020590", "1105", "B2", "Bo", "", "", 0));
  }
};

TEST_F(QntListing, ListToAFile) {
  Contacts({"Alpha", "Beta", "Gamma", "Delta"});
  struct Case {
    std::string keys, expected;
  };
  // The stored "010590" and "1100" print as 01-05-90 and 11:00. The second message has no call
  // back, so its blank fields leave only the separators.
  const std::string beta = MessageLines("01-05-90", "11:00", "B1", "Bo", "03-15-90", "12:00") +
                           MessageLines("02-05-90", "11:05", "B2", "Bo", "  -  -  ", "  :  ");
  // The keys answer the start condition, then the end condition, then whether messages are
  // printed. Enter alone at the start lists from the first contact and skips the question for the
  // end. "amma" finds Gamma, so a condition may match inside a name.
  const Case cases[] = {
      {"<Enter>N", Printout("Alpha") + Printout("Beta") + Printout("Gamma") + Printout("Delta")},
      // 12 + 12 + 18 + 12 + 12 lines: the form feed follows Delta.
      {"<Enter>Y", Printout("Alpha") + Printout("Beta") + beta + Printout("Gamma") + Printout("Delta") + "\f"},
      {"Beta<Enter>Gamma<Enter>N", Printout("Beta") + Printout("Gamma")},
      {"amma<Enter><Enter>N", Printout("Gamma") + Printout("Delta")},
      {"Zulu<Enter><Enter>N", ""},
  };
  for (const Case& c : cases) {
    // A file left from the previous case would bring up the question whether to replace it, and
    // that would swallow the keys meant for later prompts.
    std::filesystem::remove(dir.path() / "out.txt");
    const hl::RunResult r = Qnt("LFout.txt<Enter><Enter>" + c.keys + "E");
    EXPECT_EQ(r.failure, "") << c.keys;
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(dir.read("out.txt"), c.expected) << c.keys;
  }
}

// A listing never takes the name of one of QNT's own files, whether or not
// the file exists yet, whatever the name's case.
TEST_F(QntListing, AListingNeverTakesTheNameOfQntsOwnFiles) {
  Contacts({"Alpha"});
  // With QNT3.DBF gone, its name must be refused although there is no file to protect.
  std::filesystem::remove(dir.path() / "QNT3.DBF");
  const std::string before = dir.read("QNT1.DBF") + dir.read("QNT2.DBF");
  auto refused = [&](const std::string& name) {
    const std::string typed = name + (name.size() < 11 ? "<Enter>" : "");
    // The first run stops with the notice on the screen so that it can be read. The second repeats
    // the keys, dismisses the notice with Enter, then aborts and exits, which shows that the
    // refusal leaves the program usable.
    Qnt("LF" + typed);
    EXPECT_EQ(hl::text(11, 22, 51), "That file holds QNT's own data, choose another name") << name;
    const hl::RunResult r = Qnt("LF" + typed + "<Enter>AE");
    EXPECT_EQ(r.failure, "") << name;
    EXPECT_EQ(exitCode, 0) << name;
  };
  for (const char* name : {"qnt.cfg", "QNT1.DBF", "Qnt3.Dbf", ".\\qnt2.dbf", "tmp", "TMP"}) refused(name);
  EXPECT_FALSE(dir.exists("QNT.CFG"));
  EXPECT_FALSE(dir.exists("QNT3.DBF"));
  EXPECT_FALSE(dir.exists("tmp"));
  EXPECT_EQ(dir.read("QNT1.DBF") + dir.read("QNT2.DBF"), before);
  // A link leading to one of them, which a listing written through it would
  // create, is refused too.
  std::filesystem::create_symlink("QNT.CFG", dir.path() / "report");
  // report2 reaches QNT.CFG only through report, so the whole chain of links has to be followed.
  // Neither QNT.CFG nor QNT1.DBF.NEW exists, so these links dangle and a check for an existing
  // target would miss them.
  std::filesystem::create_symlink("report", dir.path() / "report2");
  std::filesystem::create_symlink(dir.path() / "QNT1.DBF.NEW", dir.path() / "report3");
  for (const char* name : {"report", "report2", "report3"}) refused(name);
  EXPECT_FALSE(dir.exists("QNT.CFG"));
  EXPECT_FALSE(dir.exists("QNT1.DBF.NEW"));
  // Removing a symbolic link takes away the link itself, not what it points to.
  for (const char* name : {"report", "report2", "report3"}) std::filesystem::remove(dir.path() / name);

  // With a data directory its files are refused, and the current
  // directory's names are free.
  std::filesystem::create_directory(dir.path() / "D");
  // The data directory stands in the configuration after 60 other characters, in a field of 40.
  dir.write("QNT.CFG", std::string(60, ' ') + Pad("D\\", 40));
  for (const char* name : {"d\\tmp", "D\\QNT1.DBF", "d\\qnt2.dbf", "qnt.cfg"}) refused(name);
  // The same name that was refused above is accepted now, since the data files live in D. That
  // directory holds no contacts, so nothing is listed.
  EXPECT_EQ(Qnt("LFtmp<Enter><Enter><Enter>NE").failure, "");
  EXPECT_EQ(dir.read("tmp"), "");
}

// An existing file is replaced only after the user agreed twice, and in one
// step once the listing is complete.
TEST_F(QntListing, AnExistingFileStaysWholeUntilTheListingReplacesIt) {
  Contacts({"Alpha"});
  dir.write("out.txt", "keep me");
  Qnt("LFout.txt<Enter>");
  EXPECT_EQ(hl::text(11, 22, 45), "out.txt already exists, replace it ? (Y/N) : ");
  Qnt("LFout.txt<Enter>N");
  EXPECT_EQ(hl::text(11, 22, 33), "(P)rinter, (F)ile or (A)bort ? : ");
  // One script for each place to back out: N at the replace question, then Escape at the continue
  // prompt, at the start condition and at the end condition. N returns to the choice of printer or
  // file, hence the extra A before E.
  for (const char* keys : {"LFout.txt<Enter>NAE", "LFout.txt<Enter>Y<Esc>E", "LFout.txt<Enter>Y<Enter><Esc>E",
                           "LFout.txt<Enter>Y<Enter>Alpha<Enter><Esc>E"}) {
    EXPECT_EQ(Qnt(keys).failure, "") << keys;
    EXPECT_EQ(exitCode, 0) << keys;
    EXPECT_EQ(dir.read("out.txt"), "keep me") << keys;
    // The listing must not leave its unfinished copy beside the target when it is given up.
    EXPECT_FALSE(dir.exists("out.txt.NEW")) << keys;
  }
  EXPECT_EQ(Qnt("LFout.txt<Enter>Y<Enter><Enter>NE").failure, "");
  EXPECT_EQ(dir.read("out.txt"), Printout("Alpha"));
  EXPECT_FALSE(dir.exists("out.txt.NEW"));
  // A new name is not asked about, and Escape creates nothing.
  EXPECT_EQ(Qnt("LFnew.txt<Enter><Esc>E").failure, "");
  EXPECT_FALSE(dir.exists("new.txt"));
}

TEST_F(QntListing, FormFeedsEveryPage) {
  Contacts({"C1", "C2", "C3", "C4", "C5", "C6"});
  Qnt("LFout.txt<Enter><Enter><Enter>NE");
  std::string expected;
  // Five contacts fill a page, so the form feed comes before C6 and none follows it, the second
  // page being unfinished.
  for (int i = 1; i <= 6; ++i) expected += (i == 6 ? "\f" : "") + Printout("C" + std::to_string(i));
  EXPECT_EQ(dir.read("out.txt"), expected);
}

TEST_F(QntListing, ListScreensAndThePrinter) {
  Contacts({"Alpha"});
  Qnt("L");
  EXPECT_EQ(hl::text(11, 22, 33), "(P)rinter, (F)ile or (A)bort ? : ");
  Qnt("LF");
  EXPECT_EQ(hl::text(11, 23, 44), "Enter File name (8 chars, plus extension) : ");
  // The whole name is taken: an 8.3 name with its dot, and one longer than
  // the field, which shows the name's end; Backspace takes a character back.
  for (const std::string name : {"CONTACTS.TXT", "contacts-of-the-office-in-the-north.list"}) {
    Qnt("LF" + name);
    // The field shows at most the last 20 characters and a blank cell after them. The 40-character
    // name is cut to "ce-in-the-north.list"; CONTACTS.TXT is shown whole and padded to 21 cells.
    EXPECT_EQ(hl::text(55, 23, 21), (name + " ").substr(name.size() < 20 ? 0 : name.size() - 20)
                                        .append(21, ' ').substr(0, 21)) << name;
    Qnt("LF" + name + "x<BS><Enter>");
    EXPECT_EQ(hl::text(11, 22, 42), "Press Enter to continue or Escape to abort") << name;
    Qnt("LF" + name + "<Enter><Enter><Enter>NE");
    EXPECT_EQ(dir.read(name), Printout("Alpha")) << name;
  }
  Qnt("LFx.txt<Enter><Enter>Alpha<Enter>");
  EXPECT_EQ(hl::text(11, 22, 33), "Enter end of search condition, or");
  EXPECT_EQ(hl::text(11, 23, 16), "<Enter> for rest");

  EXPECT_EQ(Qnt("LP<Enter><Enter>NE").failure, "");
  EXPECT_EQ(dir.read("printer.out"), Printout("Alpha"));

  // The directory "missing" does not exist, so opening the printer fails from here on. The
  // successful printout has to come before this line.
  setenv("DOS_LPT1", (dir.path() / "missing" / "printer").c_str(), 1);
  Qnt("LP<Enter>");
  EXPECT_EQ(hl::text(11, 22, 17), "Printer not ready");
  EXPECT_EQ(hl::text(11, 23, 59), "Please correct problem, and press <Enter> or <Esc> to abort");
  hl::clearTones();
  Qnt("LP<Enter>x");  // other keys wait silently
  EXPECT_EQ(hl::text(11, 22, 17), "Printer not ready");
  EXPECT_EQ(Beeps(), 0);
  // Enter at the notice goes back to the choice of destination, from which Escape leads to the
  // main menu.
  Qnt("LP<Enter><Enter>");
  EXPECT_EQ(hl::text(11, 22, 33), "(P)rinter, (F)ile or (A)bort ? : ");
  EXPECT_EQ(Qnt("LP<Enter><Esc>E").failure, "");
  EXPECT_EQ(exitCode, 0);
}

TEST_F(QntListing, ThePrinterIsOpenedOnlyToPrint) {
  Contacts({"Alpha"});
  // Each return to the main menu closes the files; none may open the printer.
  EXPECT_EQ(Qnt("LAVAlpha<Enter>YXI<Esc>LFx.txt<Enter><Enter><Enter>NE").failure, "");
  EXPECT_FALSE(dir.exists("printer.out"));
  // P prints the shown contact. Going back to the menu and through L and A afterwards must neither
  // print it again nor empty the output.
  EXPECT_EQ(Qnt("VAlpha<Enter>YPXLAE").failure, "");
  EXPECT_EQ(dir.read("printer.out"), Printout("Alpha"));
}

TEST_F(QntListing, SearchContinuesAfterTheShownRecord) {
  Contacts({"Acme One", "Zeta", "Acme Two", "Acme Three"});
  Qnt("VAcme<Enter>");
  EXPECT_EQ(hl::text(12, 7, 8), "Acme One");
  EXPECT_EQ(hl::text(10, 22, 17), "Correct record ? ");
  // Each N resumes the search behind the record shown, so Zeta is passed over; a third N runs out
  // of matches.
  Qnt("VAcme<Enter>N");
  EXPECT_EQ(hl::text(12, 7, 8), "Acme Two");
  Qnt("VAcme<Enter>NN");
  EXPECT_EQ(hl::text(12, 7, 10), "Acme Three");
  Qnt("VAcme<Enter>NNN");
  EXPECT_EQ(hl::text(11, 22, 16), "Record NOT found");
  EXPECT_EQ(hl::text(11, 23, 14), "Try another ? ");
  Qnt("VAcme<Enter>NNNY");
  EXPECT_EQ(hl::text(7, 22, 10), "Company : ");
  Qnt("VAcme<Enter>Y");
  EXPECT_EQ(hl::text(11, 24, 26), "Your choice (D,M,C,P,X) ? ");
  EXPECT_EQ(CurrentRecord, 1);
  // Acme Two is the second match but the third record: CurrentRecord holds the position in the
  // file, and it can still be read after the program has ended.
  EXPECT_EQ(Qnt("VAcme<Enter>NYXE").failure, "");
  EXPECT_EQ(CurrentRecord, 3);
  // Only the chosen field counts.
  Qnt("V<Down>Acme<Enter>");
  EXPECT_EQ(hl::text(11, 22, 16), "Record NOT found");
}

TEST_F(QntListing, SearchFieldChoice) {
  Contacts({"Alpha"});
  hl::clearTones();
  Qnt("V<Up>");
  EXPECT_EQ(Beeps(), 1);
  Qnt("V<Down><Down><Down><Down><Down><Down><Down>");
  EXPECT_EQ(hl::text(7, 22, 7), "City : ");
  EXPECT_EQ(hl::text(7, 23, 49), "Enter string to match, down arrow for next field,");
  hl::clearTones();
  // Enter on an empty field moves on like Down. Seven of them reach City, the last field; the
  // eighth and the Down have nowhere to go and beep.
  Qnt("V<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Down>");
  EXPECT_EQ(hl::text(7, 22, 7), "City : ");
  EXPECT_EQ(Beeps(), 2);  // Enter with nothing typed and Down, both on City
  Qnt("V<Down><Up>");
  EXPECT_EQ(hl::text(7, 22, 10), "Company : ");
}

TEST_F(QntListing, EmptyDataBase) {
  Qnt("VAcme<Enter>");
  EXPECT_EQ(hl::text(7, 22, 18), "Data base is empty");
  EXPECT_EQ(hl::text(7, 23, 34), "Press Enter to return to main menu");
  // Searching without data files must not create them.
  EXPECT_FALSE(dir.exists("QNT1.DBF"));
  EXPECT_EQ(Qnt("VAcme<Enter><Enter>E").failure, "");
}

TEST_F(QntListing, DeleteKeepsTheFilesParallelAndTheOtherMessagesReachable) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Alpha"}}) + ContactRecord({{Company, "Beta"}}) +
                            ContactRecord({{Company, "Gamma"}}));
  // Alpha's list is records 1 and 3, Beta's 2 and 4, Gamma's 5, so the lists are interleaved and a
  // wrong link would show.
  dir.write("QNT2.DBF", HeadRecord(1) + HeadRecord(2) + HeadRecord(5));
  auto m = [](const char* line, int next) { return MessageRecord("010590", "1100", line, "x", "", "", next); };
  dir.write("QNT3.DBF", m("A1", 3) + m("B1", 4) + m("A2", 0) + m("B2", 0) + m("G1", 0));
  Qnt("DBeta<Enter>Y");
  EXPECT_EQ(hl::text(11, 22, 29), "Delete this record ? (Y/N) : ");
  EXPECT_EQ(Qnt("DBeta<Enter>YNE").failure, "");
  // Three heads of 3 bytes each: answering N removed nothing.
  EXPECT_EQ(dir.read("QNT2.DBF").size(), 9u);

  EXPECT_EQ(Qnt("DBeta<Enter>YYE").failure, "");
  EXPECT_EQ(dir.read("QNT1.DBF"), ContactRecord({{Company, "Alpha"}}) + ContactRecord({{Company, "Gamma"}}));
  // Gamma moves up to second place in both files, yet its head stays 5, because deleting does not
  // renumber the messages.
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(1) + HeadRecord(5));
  // Beta's messages stay as free records with blank dates until a purge.
  auto blank = [](std::string r) { return r.replace(0, 6, 6, ' '); };
  EXPECT_EQ(dir.read("QNT3.DBF"), m("A1", 3) + blank(m("B1", 4)) + m("A2", 0) + blank(m("B2", 0)) + m("G1", 0));
  EXPECT_FALSE(dir.exists("TMP"));
}

TEST_F(QntListing, PurgeRemovesTheOlderHeadOfEachList) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "A"}}) + ContactRecord({{Company, "B"}}) +
                            ContactRecord({{Company, "C"}}));
  dir.write("QNT2.DBF", HeadRecord(1) + HeadRecord(2) + HeadRecord(5));
  auto m = [](const char* date, int next) { return MessageRecord(date, "1100", date, "x", "", "", next); };
  // The lists are 1, 3, 4 for A, 2 for B and 5, 6 for C. The date doubles as the message text, so
  // each record can be recognised after it has moved.
  dir.write("QNT3.DBF", m("111589", 3) + m("050590", 0) + m("123189", 4) + m("010290", 0) + m("123199", 6) +
                            m("010100", 0));
  Qnt("P");
  EXPECT_EQ(hl::text(7, 22, 60), "All phone messages prior to the selected date will be purged");
  EXPECT_EQ(hl::text(7, 24, 33), "Enter Date for purge : 03-15-1990");

  EXPECT_EQ(Qnt("P01-01-1990E").failure, "");
  // Records 1 and 3 are older than 1990 and go. The survivors 2, 4, 5 and 6 become 1, 2, 3 and 4,
  // so A's head moves on to its first remaining message, now 2, and the link from 5 to 6 becomes
  // 4.
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(2) + HeadRecord(1) + HeadRecord(3));
  EXPECT_EQ(dir.read("QNT3.DBF"), m("050590", 0) + m("010290", 0) + m("123199", 4) + m("010100", 0));

  // Across the century 1999 comes before 2000.
  EXPECT_EQ(Qnt("P01-01-2000E").failure, "");
  // Only 010100 is left: year 00 counts as 2000, and a message dated on the chosen day itself is
  // kept. A and B lose their whole lists, so their heads become 0.
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(0) + HeadRecord(0) + HeadRecord(1));
  EXPECT_EQ(dir.read("QNT3.DBF"), m("010100", 0));
}

TEST_F(QntListing, PurgeDateMustHaveItsHyphens) {
  dir.write("QNT2.DBF", HeadRecord(1));
  const std::string messages = MessageRecord("111589", "1100", "x", "x", "", "", 0);
  dir.write("QNT3.DBF", messages);
  Qnt("P01011990<Enter>");
  EXPECT_EQ(hl::text(11, 22, 66), "Incorrectly entered date, press <Enter> to retry or <ESC> to abort");
  // Retrying starts again from the suggested date, not from the digits that were refused.
  Qnt("P01011990<Enter><Enter>");
  EXPECT_EQ(hl::text(7, 24, 33), "Enter Date for purge : 03-15-1990");
  // Escape gives up the purge both at the error notice and at the date itself, with the messages
  // unchanged.
  EXPECT_EQ(Qnt("P01011990<Enter><Esc>P<Esc>E").failure, "");
  EXPECT_EQ(dir.read("QNT3.DBF"), messages);

  // Nothing to purge: the empty file is removed.
  dir.write("QNT3.DBF", "");
  Qnt("P01-01-1990");
  EXPECT_EQ(hl::text(7, 22, 10), "No records");
  EXPECT_FALSE(dir.exists("QNT3.DBF"));
}

}  // namespace
