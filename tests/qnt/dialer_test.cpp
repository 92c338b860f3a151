// Dialing through a pseudo-terminal pair standing in for the modem: the
// program writes to the slave as its serial port, the test reads the master.
#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/dialer.h"
#include "tests/qnt/fixture.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Adds a pseudo-terminal and one stored contact to the QNT fixture. Tests run keys through
// DialAcme, or through the whole program with Qnt, then compare what the master received. Bytes
// stay queued between runs, so a test must call Received to discard earlier output before checking
// a later run.
class QntDialer : public QntTest {
 protected:
  void SetUp() override {
    QntTest::SetUp();
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    setenv("DOS_COM1", name, 1);
    // COM3 leads to the same terminal for the test that remaps port 3.
    setenv("DOS_COM3", name, 1);
    // With area code 800, phone 1 is a local call and phone 2 a long distance one.
    dir.write("QNT1.DBF", ContactRecord({{Company, "Acme"}, {Phone1, "8005551234"}, {Phone2, "2125550000"}}));
    dir.write("QNT2.DBF", "000");
  }
  void TearDown() override {
    QntTest::TearDown();
    close(master);
    close(slave);
    unsetenv("DOS_COM1");
    unsetenv("DOS_COM3");
  }
  // Dials contact 1 with the configuration of area code 800.
  hl::RunResult DialAcme(std::string_view keys, After* after = nullptr) {
    // Read before the run starts and captured by value, so the body has its own copy of the
    // record. Calling Dial directly skips the menus and the search.
    const std::string record = dir.read("QNT1.DBF");
    return Run(keys, [record, after] {
      DefaultConfig();
      // Set here because the area code has no default, and Dial compares it with the contact's to
      // choose a local or long distance line.
      AreaCode = "800";
      UnpackContact(record);
      CurrentRecord = 1;
      const After a = Dial();
      // Written only once Dial has returned. Callers start with a different value from the one
      // they expect, so a run that stops inside Dial can't pass.
      if (after) *after = a;
    });
  }
  // What the modem has received so far; waits for the first byte only when
  // something is expected.
  std::string Received(bool expectSome = true) {
    std::string got;
    pollfd p{master, POLLIN, 0};
    // Five seconds is the limit for the first byte only; after a read the timeout drops to zero
    // and the loop takes just what is already queued. With expectSome false it never waits, which
    // suits checks that nothing was sent.
    int timeout = expectSome ? 5000 : 0;
    while (poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
      char buffer[512];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, size_t(n));
      timeout = 0;
    }
    return got;
  }
  int master = -1;
  // Kept open by the test for its whole length, because the master reports a hang-up once no
  // descriptor of the slave is left.
  int slave = -1;
};

// Phone 1 shares area code 800, so only 5551234 is dialed. Phone 2 is in 212, so the prefix 1 and
// the area code go in front: 1 + 212 + 5550000 gives 12125550000. Escape after dialing hangs up
// with ATH.
TEST_F(QntDialer, LocalAndLongDistanceLinesThenHangUp) {
  After after = After::MainMenu;
  hl::RunResult r = DialAcme("1<Enter><Esc>", &after);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(after, After::ContactScreen);
  EXPECT_EQ(Received(), "AT\r\nAT DP 5551234;\r\nATH\r\n");

  r = DialAcme("2<Enter><Esc>", &after);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(Received(), "AT\r\nAT DP 12125550000;\r\nATH\r\n");
}

TEST_F(QntDialer, ScreensAndEnterGoesOnToTheMessage) {
  hl::clearTones();
  DialAcme("");
  EXPECT_EQ(hl::text(11, 21, 22), "Use phone line 1 or 2 ");
  EXPECT_EQ(Beeps(), 1);
  DialAcme("1");
  EXPECT_EQ(hl::text(11, 21, 57), "Press Enter to start Dialing Sequence ,or Escape to abort");
  // Discards the initialization line this run sent, so that it isn't counted in the exact
  // comparison below.
  Received();
  hl::clearTones();
  DialAcme("1x<Enter>");
  EXPECT_EQ(Beeps(), 2);  // the question's beep, then the wrong key's
  EXPECT_EQ(hl::text(11, 21, 39), "Pick up phone line after dialing occurs");
  EXPECT_EQ(hl::text(11, 22, 44), "Press Enter if call is successful else press");
  EXPECT_EQ(hl::text(11, 23, 15), "Escape to abort");
  Received();

  After after = After::ContactScreen;
  DialAcme("1<Enter><Enter>", &after);
  // The modem hangs up after a successful call too, since by then the user has picked up the
  // phone.
  EXPECT_EQ(Received(), "AT\r\nAT DP 5551234;\r\nATH\r\n");
  EXPECT_EQ(hl::text(7, 10, 12), "Talked to : ");  // taking the message
  DialAcme("1<Enter><Enter><Esc>", &after);
  EXPECT_EQ(after, After::MainMenu);
}

TEST_F(QntDialer, EscapeBeforeDialingSendsOnlyTheInitialisation) {
  After after = After::MainMenu;
  EXPECT_EQ(DialAcme("1<Esc>", &after).failure, "");
  EXPECT_EQ(after, After::ContactScreen);
  // The initialization string goes out before the prompt to start dialing. No ATH follows, because
  // nothing was dialed.
  EXPECT_EQ(Received(), "AT\r\n");
}

TEST_F(QntDialer, UnusablePortShowsThePortErrorScreen) {
  setenv("DOS_COM1", (dir.path() / "no-such-port").c_str(), 1);
  hl::clearTones();
  DialAcme("1");
  EXPECT_EQ(hl::text(7, 21, 66), "The COM port specified in the config file is NOT recognized by DOS");
  EXPECT_EQ(hl::text(11, 22, 46), "or you have NOT run the initialization process");
  EXPECT_EQ(hl::text(7, 23, 51), "Press 'I' to start initialization process, or press");
  EXPECT_EQ(hl::text(7, 24, 15), "'A' to abort : ");
  // One beep comes from the phone line question, the other two from the error screen.
  EXPECT_EQ(Beeps(), 3);
  After after = After::MainMenu;
  EXPECT_EQ(DialAcme("1a", &after).failure, "");
  EXPECT_EQ(after, After::ContactScreen);

  // I runs the Initialize screen; after saving, dialing starts again.
  DialAcme("1I<Enter><Enter><Enter><Enter><Enter><Enter><Enter>");
  EXPECT_TRUE(dir.exists("QNT.CFG"));
  EXPECT_EQ(hl::text(11, 21, 22), "Use phone line 1 or 2 ");
  EXPECT_EQ(DialAcme("1I<Esc>", &after).failure, "");
  EXPECT_EQ(after, After::MainMenu);
  // Covers every run of this test: none of them reached the modem.
  EXPECT_EQ(Received(false), "");
}

TEST_F(QntDialer, APortDigitOfADamagedConfigurationIsNoPort) {
  std::string record = "91200ATZ" + std::string(17, ' ') + "DT2129" + std::string(69, ' ');
  dir.write("QNT.CFG", record);
  const hl::RunResult r = Qnt("VAcme<Enter>YD1");
  // Start-up loads the digit as stored; it is refused only when dialing tries to open the port.
  EXPECT_EQ(ComPort, "9");
  EXPECT_EQ(hl::text(7, 21, 66), "The COM port specified in the config file is NOT recognized by DOS");
  // An unknown device name opened as an ordinary file would leave one with this name in the
  // directory.
  EXPECT_FALSE(dir.exists("COM9:1200"));
  EXPECT_EQ(Received(false), "");
}

TEST_F(QntDialer, RemappedPortThreeIsReachedThroughComOne) {
  // COM1 itself is made unusable, so the bytes can arrive only by way of COM3.
  setenv("DOS_COM1", (dir.path() / "no-such-port").c_str(), 1);
  std::string record = "31200ATZ" + std::string(17, ' ') + "DT2129" + std::string(69, ' ');
  ASSERT_EQ(record.size(), 100u);
  // Byte 54 is the remap flag: start-up then puts port 3 in the COM1 slot and dials through COM1.
  record[54] = 'X';
  dir.write("QNT.CFG", record);
  const hl::RunResult r = Qnt("VAcme<Enter>YD1<Enter><Esc>XE");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(exitCode, 0);
  // The area code here is 212 and the dial prefix 9, so phone 1 is now long distance: 9 + 800 +
  // 5551234.
  EXPECT_EQ(Received(), "ATZ\r\nATZ DT 98005551234;\r\nATH\r\n");
}

TEST_F(QntDialer, CallThenMessageThenCallListDialsItAgain) {
  dir.write("QNT.CFG", "1300 AT" + std::string(18, ' ') + "DP8001" + std::string(69, ' '));
  hl::RunResult r =
      Qnt("VAcme<Enter>YD1<Enter><Enter>Bob<Enter>Call me back<Enter><Enter><Enter><Enter><Enter>"
          "Y03-16-199009:30E");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(Received(), "AT\r\nAT DP 5551234;\r\nATH\r\n");
  // The contact's head now points to message 1 instead of zero.
  EXPECT_EQ(dir.read("QNT2.DBF"), "1  ");
  // Taken on 03-15-1990 at 10:30, with the call back due on 03-16-1990 at 09:30. The final zero
  // ends the contact's list.
  EXPECT_EQ(dir.read("QNT3.DBF"), MessageRecord("031590", "1030", "Call me back", "Bob", "031690", "0930", 0));

  // The call list finds it on its date and dials the contact; Escape there
  // leads to the contact screen.
  r = Qnt("C<Enter>16<Enter>Y2<Enter><Esc>");
  EXPECT_EQ(hl::text(11, 24, 26), "Your choice (D,M,C,P,X) ? ");
  EXPECT_EQ(Received(), "AT\r\nAT DP 12125550000;\r\nATH\r\n");
  EXPECT_EQ(Qnt("C<Enter>16<Enter>Y2<Enter><Esc>XE").failure, "");
}

}  // namespace
