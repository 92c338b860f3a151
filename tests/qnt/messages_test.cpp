// QNT3.DBF: taking messages, browsing them oldest first, deleting with the
// links kept right, the capacity notices and the call list.
#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/files.h"
#include "qnt/messages.h"
#include "tests/qnt/fixture.h"

namespace {

// Runs message taking, browsing and deletion against small data files with scripted keys, then
// compares the screen text, the beeps and the exact bytes of the files. Each contact's record
// number picks a three-byte head in QNT2.DBF. That head names the first of its messages in
// QNT3.DBF, and the last three bytes of each message name the next one, with 0 ending the list.
// OnContact goes straight to one screen, while Qnt enters by the main menu. A script may run out
// of keys halfway, which leaves the screen as it was last drawn for the checks that follow. The
// derived fixture rewrites two interleaved lists before each test.
class QntMessages : public QntTest {
 protected:
  // Makes contact k of QNT1.DBF current and runs `body` on it.
  hl::RunResult OnContact(int k, std::string_view keys, void (*body)()) {
    // Records count from 1 here and in the two readers below. The contact is read before the run
    // starts, and the lambda keeps its own copy, so `body` finds both Current and CurrentRecord
    // set as a chosen contact would leave them.
    const std::string record = RecordOf(dir.read("QNT1.DBF"), 464, k);
    return Run(keys, [k, body, record] {
      DefaultConfig();
      UnpackContact(record);
      CurrentRecord = k;
      body();
    });
  }
  std::string Message(int n) { return RecordOf(dir.read("QNT3.DBF"), 323, n); }
  std::string Head(int k) { return RecordOf(dir.read("QNT2.DBF"), 3, k); }
};

TEST_F(QntMessages, TakenMessagesAreLinkedOldestFirst) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}) + ContactRecord({{Company, "Beta"}}));
  dir.write("QNT2.DBF", "000000");
  // One Enter ends the name, five more end the lines of text, and N declines the call-back date,
  // after which the message is stored.
  hl::RunResult r = OnContact(2, "Bob<Enter>Call back<Enter><Enter><Enter><Enter><Enter>N", TakeMessage);
  EXPECT_EQ(r.failure, "");
  // Numbers are stored left-justified and padded with blanks to three bytes, so record 1 reads "1
  // ".
  EXPECT_EQ(Head(2), "1  ");
  EXPECT_EQ(Message(1), MessageRecord("031590", "1030", "Call back", "Bob", "", "", 0));

  // The form shows the company, the date and time, and the labels.
  OnContact(2, "Ann<Enter>", TakeMessage);
  EXPECT_EQ(hl::text(7, 7, 4), "Beta");
  EXPECT_EQ(hl::text(7, 9, 10), "03-15-1990");
  EXPECT_EQ(hl::text(45, 9, 8), "10:30:00");
  EXPECT_EQ(hl::text(7, 10, 16), "Talked to :  Ann");
  EXPECT_EQ(hl::text(7, 22, 13), "Enter message");
  EXPECT_EQ(hl::text(7, 23, 52), "Press escape to abort or up arrow for previous field");

  // A call-back date and time, then a message without: its fields stay blank.
  r = OnContact(2, "Ann<Enter>Line one<Enter><Enter><Enter><Enter><Enter>Y04-02-199014:45", TakeMessage);
  EXPECT_EQ(r.failure, "");
  r = OnContact(2, "Cy<Enter>Third<Enter><Enter><Enter><Enter><Enter>N", TakeMessage);
  EXPECT_EQ(r.failure, "");
  // Storing appends the record and writes its number into the link of the former last message:
  // record 1 now points to 2, and 2 to 3. The head stays at 1, because it changes only when the
  // list had no reachable message.
  EXPECT_EQ(Message(1).substr(320), "2  ");
  EXPECT_EQ(Message(2), MessageRecord("031590", "1030", "Line one", "Ann", "040290", "1445", 3));
  EXPECT_EQ(Message(3), MessageRecord("031590", "1030", "Third", "Cy", "", "", 0));
  EXPECT_EQ(Head(1), "000");
  EXPECT_EQ(Head(2), "1  ");
}

// Typing over the template replaces it; a date or time that is not one is
// refused until it is.
TEST_F(QntMessages, CallBackDateAndTimeTypedOverTheirTemplates) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}));
  dir.write("QNT2.DBF", "000");
  const std::string form = "Bob<Enter>Hi<Enter><Enter><Enter><Enter><Enter>Y";
  hl::RunResult r = OnContact(1, form + "<Enter>", TakeMessage);
  EXPECT_EQ(hl::text(7, 22, 48), "Incorrectly entered date, press <Enter> to retry");
  // June has 30 days, so the well-formed 06-31-95 is refused by the calendar and not by its shape.
  r = OnContact(1, form + "06-31-95<Enter>", TakeMessage);
  EXPECT_EQ(hl::text(7, 22, 48), "Incorrectly entered date, press <Enter> to retry");
  r = OnContact(1, form + "06-20-95<Enter>9:30<Enter>", TakeMessage);
  EXPECT_EQ(hl::text(7, 22, 48), "Incorrectly entered time, press <Enter> to retry");
  EXPECT_EQ(dir.read("QNT3.DBF"), "");
  // Refused values are edited again from what was typed.
  r = OnContact(1, form + "6-20-95<Enter><Enter>06-20-95<Enter>9:30<Enter><Enter><Left><Left><Left><Left>09:30", TakeMessage);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(Message(1), MessageRecord("031590", "1030", "Hi", "Bob", "062095", "0930", 0));
}

// A list whose link leads outside the file or back into the list ends
// there: the new message is linked at that place, so it is always reached,
// and a later compaction drops what no list reaches.
TEST_F(QntMessages, ADamagedListStillReachesTheNewMessage) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}) + ContactRecord({{Company, "Beta"}}));
  const std::string keys = "Bob<Enter>New<Enter><Enter><Enter><Enter><Enter>N";
  struct Case {
    const char* what;
    std::string heads, messages, expected;
  };
  const std::string m1 = MessageRecord("010190", "0900", "m1", "x", "", "", 0);
  const std::string bob = MessageRecord("031590", "1030", "New", "Bob", "", "", 0);
  auto linked = [](std::string r, int next) { return r.substr(0, 320) + HeadRecord(next); };
  const Case cases[] = {
      {"a link past the end", HeadRecord(0) + HeadRecord(1), linked(m1, 7), linked(m1, 2) + bob},
      {"a link back into the list", HeadRecord(0) + HeadRecord(1), linked(m1, 1), linked(m1, 2) + bob},
      {"a head past the end", HeadRecord(0) + HeadRecord(9), m1, m1 + bob},
  };
  for (const Case& c : cases) {
    dir.write("QNT2.DBF", c.heads);
    dir.write("QNT3.DBF", c.messages);
    EXPECT_EQ(OnContact(2, keys, TakeMessage).failure, "") << c.what;
    EXPECT_EQ(dir.read("QNT3.DBF"), c.expected) << c.what;
    EXPECT_EQ(Head(2), c.heads == HeadRecord(0) + HeadRecord(9) ? HeadRecord(2) : HeadRecord(1)) << c.what;
  }
  // A deleted message is unlinked and its date blanked; the record the
  // damaged head lost and the deleted one are dropped by the next
  // compaction, which no longer counts them against the capacity.
  OnContact(2, "D<Enter>", BrowseMessages);
  EXPECT_EQ(dir.read("QNT3.DBF"), m1 + "      " + bob.substr(6));
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(0) + HeadRecord(0));
  EXPECT_EQ(Qnt("P03-15-1990E").failure, "");
  EXPECT_EQ(dir.read("QNT3.DBF"), "");
}

// A store that fails keeps what was typed and offers to try again; Escape
// hands the failure to the error trap, the files as they were.
TEST_F(QntMessages, AFailedStoreOffersToTryAgain) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}));
  dir.write("QNT2.DBF", "000");
  dir.write("QNT3.DBF", "");
  // Without write permission on QNT3.DBF the store fails with code 5, the number shown in the
  // notice and carried by the Fault.
  std::filesystem::permissions(dir.path() / "QNT3.DBF", std::filesystem::perms::owner_read);
  const std::string keys = "Bob<Enter>Hi<Enter><Enter><Enter><Enter><Enter>N";
  hl::clearTones();
  OnContact(1, keys, TakeMessage);
  EXPECT_EQ(hl::text(7, 22, 45), "The data files could not be written (error 5)");
  EXPECT_EQ(hl::text(7, 23, 44), "Press Enter to try again, or Escape to abort");
  hl::clearTones();
  OnContact(1, keys + "<Enter>", TakeMessage);
  EXPECT_EQ(Beeps(), 2);  // the store was tried again
  // The first store fails, Enter repeats it and it fails again, and Escape then gives up. The
  // Fault is caught inside the body, so the run itself ends normally and its failure is empty.
  hl::RunResult r = Run(keys + "<Enter><Esc>", [] {
    UnpackContact(ContactRecord({{Company, "Acme"}}));
    CurrentRecord = 1;
    try {
      TakeMessage();
    } catch (const Fault& f) {
      EXPECT_EQ(f.code, 5);
    }
  });
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("QNT2.DBF"), "000");
  EXPECT_EQ(dir.read("QNT3.DBF"), "");
  // QNT3.DBF becomes writable again before the next part, so that QNT1.DBF is the one file that
  // refuses.
  std::filesystem::permissions(dir.path() / "QNT3.DBF", std::filesystem::perms::owner_all);

  // Add: the contact typed is still there to be stored again.
  std::filesystem::permissions(dir.path() / "QNT1.DBF", std::filesystem::perms::owner_read);
  std::string add = "AZed";
  // The eighteen Enters carry the form from the company to the point where the contact is stored.
  for (int i = 0; i < 18; ++i) add += "<Enter>";
  Qnt(add);
  EXPECT_EQ(hl::text(7, 22, 45), "The data files could not be written (error 5)");
  EXPECT_EQ(Current[Company], "Zed");
  // A contact that has not been stored has no record number yet, so 0 stands here until a store
  // succeeds.
  EXPECT_EQ(CurrentRecord, 0);
  r = Qnt(add + "<Esc>");
  EXPECT_EQ(hl::text(5, 22, 38), "Error occurred in the last operation, ");
  EXPECT_EQ(dir.read("QNT1.DBF"), ContactRecord({{Company, "Acme"}}));
  EXPECT_EQ(dir.read("QNT2.DBF"), "000");
}

TEST_F(QntMessages, LeavingTheMessageStoresNothing) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}));
  dir.write("QNT2.DBF", "000");
  // The ways out are Escape on the name, Up from the first field, Escape in the text, going back
  // up before leaving, and Escape at the call-back date after Y.
  for (const char* keys : {"<Esc>", "<Up>", "Bob<Enter>Hi<Esc>", "Bob<Enter>Hi<Up><Up><Esc>",
                           "Bob<Enter><Enter><Enter><Enter><Enter><Enter>Y<Esc>"}) {
    const hl::RunResult r = OnContact(1, keys, TakeMessage);
    EXPECT_EQ(r.failure, "") << keys;
  }
  EXPECT_EQ(dir.read("QNT2.DBF"), "000");
  EXPECT_EQ(dir.read("QNT3.DBF"), "");
}

TEST_F(QntMessages, CapacityNotices) {
  dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}));
  dir.write("QNT2.DBF", HeadRecord(1));
  // Acme's list of `count` messages.
  auto chain = [](int count) {
    std::string s;
    for (int n = 1; n <= count; ++n) s += MessageRecord("010190", "0900", "old", "x", "", "", n < count ? n + 1 : 0);
    return s;
  };
  dir.write("QNT3.DBF", chain(900));
  const char* keys = "Bob<Enter>Hi<Enter><Enter><Enter><Enter><Enter>N";

  hl::clearTones();
  const uint64_t before = hl::nowMs();
  EXPECT_EQ(OnContact(1, keys, TakeMessage).failure, "");
  EXPECT_EQ(CapacityWarningText(901), "You have only 98 records left, Be sure to purge old records");
  EXPECT_EQ(Beeps(), 2);
  EXPECT_GE(hl::nowMs() - before, 20000u);
  EXPECT_EQ(Message(900).substr(320), "901");
  EXPECT_EQ(Message(901).substr(10, 2), "Hi");
  EXPECT_EQ(hl::text(5, 25, 70), std::string(70, ' '));

  const std::string full = chain(999);
  dir.write("QNT3.DBF", full);
  hl::RunResult r = OnContact(1, keys, TakeMessage);
  EXPECT_EQ(hl::text(5, 25, 75), "You have exceeded the message capacity of the system, press enter to resume");
  EXPECT_EQ(hl::text(7, 22, 26), "The message was NOT stored");
  r = OnContact(1, std::string(keys) + "<Enter>", TakeMessage);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("QNT3.DBF"), full);

  // A full file whose deleted messages (blank dates) and messages no list
  // reaches are taken back: the new message is stored after the compaction.
  std::string holes = full;
  holes.replace(0, 6, 6, ' ');
  dir.write("QNT2.DBF", HeadRecord(2));
  dir.write("QNT3.DBF", holes);
  EXPECT_EQ(OnContact(1, keys, TakeMessage).failure, "");
  EXPECT_EQ(dir.read("QNT3.DBF").size(), 999u * 323);
  EXPECT_EQ(Head(1), "1  ");
  EXPECT_EQ(Message(999).substr(10, 2), "Hi");
}

// Acme's messages are records 1, 3 and 5, Beta's 2 and 4.
class QntMessageLists : public QntMessages {
 protected:
  void SetUp() override {
    QntMessages::SetUp();
    WriteLists();
  }
  void WriteLists() {
    dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}}) + ContactRecord({{Company, "Beta"}}));
    dir.write("QNT2.DBF", HeadRecord(1) + HeadRecord(2));
    dir.write("QNT3.DBF", A(1, 3) + B(1, 4) + A(2, 5) + B(2, 0) + A(3, 0));
  }
  static std::string A(int i, int next) {
    return MessageRecord("0" + std::to_string(i) + "0190", "0900", "A" + std::to_string(i), "Al", "", "", next);
  }
  static std::string Blank(std::string record) { return record.replace(0, 6, 6, ' '); }
  static std::string B(int i, int next) {
    return MessageRecord("0" + std::to_string(i) + "0590", "1100", "B" + std::to_string(i), "Bo", "031590", "1200",
                         next);
  }
};

TEST_F(QntMessageLists, BrowsingGoesOldestFirst) {
  OnContact(1, "", BrowseMessages);
  EXPECT_EQ(hl::text(7, 7, 4), "Acme");
  EXPECT_EQ(hl::text(7, 8, 8), "01-01-90");
  EXPECT_EQ(hl::text(40, 8, 5), "09:00");
  EXPECT_EQ(hl::text(7, 9, 12), "Contact : Al");
  EXPECT_EQ(hl::text(7, 10, 3), "A1 ");
  EXPECT_EQ(hl::text(7, 15, 23), "Call Back Date   -  -  ");
  EXPECT_EQ(hl::text(40, 15, 20), "Call Back Time   :  ");
  EXPECT_EQ(hl::text(7, 22, 30), "(N)ext     (E)xit     (D)elete");
  OnContact(1, "N", BrowseMessages);
  EXPECT_EQ(hl::text(7, 10, 3), "A2 ");
  OnContact(2, "N", BrowseMessages);
  EXPECT_EQ(hl::text(7, 10, 3), "B2 ");
  EXPECT_EQ(hl::text(7, 15, 23), "Call Back Date 03-15-90");
  // The third N goes past A3, the end of the list, and brings the notice.
  OnContact(1, "NNN", BrowseMessages);
  EXPECT_EQ(hl::text(7, 22, 16), "No message found");
  EXPECT_EQ(hl::text(7, 23, 25), "Press any key to continue");
  EXPECT_EQ(OnContact(1, "NE", BrowseMessages).failure, "");
}

TEST_F(QntMessageLists, DeletingKeepsEveryLinkRight) {
  struct Case {
    std::string keys, messages, heads, shown;
  };
  // The message is unlinked and its date blanked, in place: the other
  // records keep their numbers.
  const Case cases[] = {
      {"D<Enter>", Blank(A(1, 3)) + B(1, 4) + A(2, 5) + B(2, 0) + A(3, 0), HeadRecord(3) + HeadRecord(2), "A2"},
      {"ND<Enter>", A(1, 5) + B(1, 4) + Blank(A(2, 5)) + B(2, 0) + A(3, 0), HeadRecord(1) + HeadRecord(2), "A3"},
      {"NND<Enter>", A(1, 3) + B(1, 4) + A(2, 0) + B(2, 0) + Blank(A(3, 0)), HeadRecord(1) + HeadRecord(2), ""},
  };
  for (const Case& c : cases) {
    WriteLists();
    hl::clearTones();
    OnContact(1, c.keys, BrowseMessages);
    EXPECT_EQ(Beeps(), c.shown.empty() ? 4 : 3) << c.keys;
    EXPECT_EQ(dir.read("QNT3.DBF"), c.messages) << c.keys;
    EXPECT_EQ(dir.read("QNT2.DBF"), c.heads) << c.keys;
    EXPECT_FALSE(dir.exists("TMP"));
    if (c.shown.empty()) EXPECT_EQ(hl::text(7, 22, 16), "No message found");
    else EXPECT_EQ(hl::text(7, 10, 2), c.shown) << c.keys;
  }
  // Escape at the question changes nothing.
  WriteLists();
  const std::string before = dir.read("QNT3.DBF");
  OnContact(1, "D<Esc>", BrowseMessages);
  EXPECT_EQ(dir.read("QNT3.DBF"), before);
  EXPECT_EQ(hl::text(7, 10, 2), "A1");
}

// A message that two lists reach stays as long as one of them does: after
// the delete of the other contact, or of the message from the other list.
TEST_F(QntMessageLists, AMessageTwoListsReachStaysWhileOneDoes) {
  auto crossLinked = [&] {
    dir.write("QNT2.DBF", HeadRecord(1) + HeadRecord(2));
    dir.write("QNT3.DBF", A(1, 3) + B(1, 3) + A(3, 0));
  };
  crossLinked();
  EXPECT_EQ(Qnt("DAcme<Enter>YYE").failure, "");
  EXPECT_EQ(dir.read("QNT1.DBF"), ContactRecord({{Company, "Beta"}}));
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(2));
  EXPECT_EQ(dir.read("QNT3.DBF"), Blank(A(1, 3)) + B(1, 3) + A(3, 0));

  WriteLists();
  crossLinked();
  OnContact(1, "ND<Enter>", BrowseMessages);
  EXPECT_EQ(dir.read("QNT2.DBF"), HeadRecord(1) + HeadRecord(2));
  EXPECT_EQ(dir.read("QNT3.DBF"), A(1, 0) + B(1, 3) + A(3, 0));
}

TEST_F(QntMessageLists, CallList) {
  hl::RunResult r = Qnt("C");
  EXPECT_EQ(hl::text(11, 23, 42), "Enter date for call back search : 03-15-90");
  EXPECT_EQ(hl::text(10, 24, 11), "Enter month");
  r = Qnt("C<Enter><Enter>");
  EXPECT_EQ(hl::text(10, 24, 18), "Enter year (88-99)");

  r = Qnt("C<Enter><Enter><Enter>");
  EXPECT_EQ(hl::text(10, 7, 4), "Beta");
  EXPECT_EQ(hl::text(10, 9, 27), "Date : 01-05-90 and Time : ");  // the first due message of Beta
  EXPECT_EQ(hl::text(40, 9, 16), "11:00 of message");
  EXPECT_EQ(hl::text(34, 10, 14), "Phone Messages");
  EXPECT_EQ(hl::text(10, 12, 2), "B1");
  EXPECT_EQ(hl::text(10, 17, 42), "Call back Date : 03-15-90 and Time : 12:00");
  EXPECT_EQ(hl::text(11, 21, 20), "Call this account ? ");
  EXPECT_EQ(CurrentRecord, 2);

  // B2 is due on the same day, yet N leads to the notice: a contact is offered once, with its
  // first due message.
  r = Qnt("C<Enter><Enter><Enter>N");
  EXPECT_EQ(hl::text(7, 22, 45), "Matching date not found, try again ? (Y/N) : ");
  // Two digits complete the month and move on by themselves, so the two Enters accept the
  // suggested day and year.
  r = Qnt("C04<Enter><Enter>");
  EXPECT_EQ(hl::text(7, 22, 37), "Matching date not found, try again ? ");
  r = Qnt("C04<Enter><Enter>Y");
  EXPECT_EQ(hl::text(11, 23, 34), "Enter date for call back search : ");
  r = Qnt("C04<Enter><Enter>NE");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(exitCode, 0);
  r = Qnt("C<Esc>E");
  EXPECT_EQ(exitCode, 0);

  // A digit typed first replaces the suggested part, alone it gets its "0";
  // a part out of its range beeps and is entered again.
  r = Qnt("C4<Enter>");
  // The label is 34 characters long and starts in column 11, so the month stands in column 45.
  EXPECT_EQ(hl::text(45, 23, 2), "04");
  EXPECT_EQ(hl::text(10, 24, 18), "Enter day of month");
  hl::clearTones();
  // 13 is refused as soon as its second digit is typed, and the suggested 03 comes back.
  r = Qnt("C13");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(hl::text(10, 24, 11), "Enter month");
  EXPECT_EQ(hl::text(45, 23, 2), "03");
  r = Qnt("C3<Enter>15<Enter>90<Enter>");
  EXPECT_EQ(hl::text(10, 7, 4), "Beta");
}

}  // namespace

namespace {

TEST_F(QntMessageLists, AFileNamedTmpIsNotTheRebuildsAnyMore) {
  dir.write("TMP", "the user's own");
  const hl::RunResult r = Qnt("VAcme<Enter>YMD<Enter>");
  EXPECT_EQ(r.failure.find("Error"), std::string::npos);
  EXPECT_EQ(dir.read("QNT3.DBF"), Blank(A(1, 3)) + B(1, 4) + A(2, 5) + B(2, 0) + A(3, 0));
  EXPECT_EQ(dir.read("TMP"), "the user's own");
  for (const char* name : {"QNT.DBF.JOURNAL", "QNT1.DBF.NEW", "QNT2.DBF.NEW", "QNT3.DBF.NEW"})
    EXPECT_FALSE(dir.exists(name)) << name;
}

}  // namespace
