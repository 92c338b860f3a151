// The printer (to a file and to a command) and the serial ports (through
// real pseudo-terminal pairs, a file and a FIFO).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "console/bios.h"
#include "console/headless.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;
namespace hl = console::headless;

class DosDevices : public ::testing::Test {
 protected:
  testsupport::TempDir c;
  void SetUp() override {
    setenv("DOS_DRIVE_C", c.path().c_str(), 1);
    fs::current_path(c.path());
    dos::resetDosState();
    SETIOCHECK(false);
    IORESULT();
    hl::start();
  }
  void TearDown() override {
    if (LST().OPEN) CLOSE(LST());
    IORESULT();
    for (const char* v : {"DOS_LPT1", "DOS_COM1", "DOS_COM2", "DOS_COM3", "DOS_COM4"}) unsetenv(v);
  }
};

TEST_F(DosDevices, PrinterAppendsToLpt1PrnInTheStartDirectory) {
  c.write("LPT1.PRN", "old;");
  MKDIR("C:\\SUB");
  CHDIR("C:\\SUB");                    // the printer stays where the program started
  WRITETEXT(LST(), "\x1B" "Ebold\x1B" "F\x0E");
  WRITELNTEXT(LST(), "wide");
  CLOSE(LST());
  WRITELNTEXT(LST(), "again");         // opened again on the next use
  CLOSE(LST());
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("LPT1.PRN"), "old;\x1B" "Ebold\x1B" "F\x0Ewide\r\nagain\r\n");
  EXPECT_FALSE(c.exists("SUB/LPT1.PRN"));

  setenv("DOS_LPT1", "listing.txt", 1);
  DOSFILE f;
  ASSIGN(f, "prn:");
  REWRITETEXT(f);
  WRITELNTEXT(f, "via PRN");
  CLOSE(f);
  ASSIGN(f, "LPT1");
  REWRITE(f, 1);
  BLOCKWRITE(f, "\x0C", 1);
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("listing.txt"), "via PRN\r\n\x0C");

  mkfifo((c.path() / "fifo").c_str(), 0600);
  setenv("DOS_LPT1", (c.path() / "fifo").c_str(), 1);
  WRITETEXT(LST(), "x");              // nobody reads: not ready, and no hang
  EXPECT_EQ(IORESULT(), 152);
}

TEST_F(DosDevices, PrinterPipesToTheUsersCommand) {
  const std::string out = (c.path() / "piped.out").string();
  setenv("DOS_LPT1", ("|cat > '" + out + "'").c_str(), 1);
  WRITETEXT(LST(), std::string("\x00\x1B" "E\xC4\xFF", 5));
  WRITELNTEXT(LST(), "end");
  CLOSE(LST());                        // waits for the command
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("piped.out"), std::string("\x00\x1B" "E\xC4\xFF" "end\r\n", 10));

  // A command that stops reading is a device write fault, not our death.
  setenv("DOS_LPT1", "|exit 0", 1);
  WRITETEXT(LST(), std::string(300000, 'x'));
  EXPECT_EQ(IORESULT(), 160);
  CLOSE(LST());
  IORESULT();
}

TEST_F(DosDevices, PrinterStatusSaysWhetherTheTargetCanBeOpened) {
  struct Case { const char* target; uint8_t status; };
  const std::string missing = (c.path() / "no/dir/x.prn").string();
  const std::string file = (c.path() / "p.prn").string();
  for (const Case& k : {Case{nullptr, 0x90}, Case{file.c_str(), 0x90}, Case{"|lp -o raw", 0x90},
                        Case{missing.c_str(), 0x01}}) {
    if (k.target) setenv("DOS_LPT1", k.target, 1);
    else unsetenv("DOS_LPT1");
    for (uint8_t fn : {0x01, 0x02}) {
      REGISTERS r;
      r.AX = uint16_t(fn << 8);
      INTR(0x17, r);
      EXPECT_EQ(r.AH(), k.status) << (k.target ? k.target : "default") << " function " << int(fn);
    }
  }
  REGISTERS r;
  r.AX = 0x0201;
  r.DX = 1;                            // LPT2 is not there
  INTR(0x17, r);
  EXPECT_EQ(r.AH(), 0x01);

  setenv("DOS_LPT1", file.c_str(), 1);
  r = REGISTERS{};
  r.AX = 0x0041;                       // print "A"
  INTR(0x17, r);
  EXPECT_EQ(r.AH(), 0x90);
  EXPECT_EQ(c.read("p.prn"), "A");
}

namespace {

struct Pty {
  int master = -1, slave = -1;
  std::string name;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    close(slave);
    close(master);
  }
  // Reads until n bytes have come, waiting for each to arrive.
  std::string take(size_t n) {
    std::string got;
    char buf[256];
    while (got.size() < n) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      const ssize_t k = read(master, buf, sizeof buf);
      if (k <= 0) break;
      got.append(buf, size_t(k));
    }
    return got;
  }
  termios line() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
};

void expectRaw8N1(const termios& t) {
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
}

}  // namespace

TEST_F(DosDevices, SerialPortSetsTheBaudRateAndDeliversTheBytes) {
  Pty com1;
  ASSERT_GE(com1.slave, 0);
  setenv("DOS_COM1", com1.name.c_str(), 1);
  DOSFILE modem;
  ASSIGN(modem, "COM1:2400");
  REWRITETEXT(modem);
  WRITETEXT(modem, "ATDT5551234\r");
  ASSERT_EQ(IORESULT(), 0);
  EXPECT_EQ(com1.take(12), "ATDT5551234\r");
  const termios t = com1.line();
  EXPECT_EQ(cfgetospeed(&t), speed_t(B2400));
  expectRaw8N1(t);
  CLOSE(modem);
  EXPECT_EQ(IORESULT(), 0);
}

TEST_F(DosDevices, ARemappedSlotReachesTheRemappedPort) {
  Pty com1, com2;
  setenv("DOS_COM1", com1.name.c_str(), 1);
  setenv("DOS_COM2", com2.name.c_str(), 1);
  SETMEMW(BIOSDATASEG, 0x00, 0x2F8);   // slot 1 now holds COM2's port
  DOSFILE modem;
  ASSIGN(modem, "COM1:9600");
  REWRITETEXT(modem);
  WRITELNTEXT(modem, "ATZ");
  CLOSE(modem);
  ASSERT_EQ(IORESULT(), 0);
  EXPECT_EQ(com2.take(5), "ATZ\r\n");
  const termios t = com2.line();
  EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
}

TEST_F(DosDevices, SerialFailuresAndPlainFiles) {
  c.write("modem.log", "before;");
  mkfifo((c.path() / "fifo").c_str(), 0600);
  setenv("DOS_COM3", (c.path() / "modem.log").c_str(), 1);
  setenv("DOS_COM4", (c.path() / "fifo").c_str(), 1);
  DOSFILE f;
  ASSIGN(f, "com3:1200");
  REWRITETEXT(f);
  WRITETEXT(f, "ATH\r");
  CLOSE(f);
  ASSIGN(f, "COM3 ");                   // the port, not a file "COM3 "
  REWRITETEXT(f);
  WRITETEXT(f, ";");
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("modem.log"), "before;ATH\r;");  // a file is just written
  EXPECT_FALSE(c.exists("COM3 "));

  struct Case { const char* name; uint16_t code; };
  const Case cases[] = {
      {"COM3:1234", 106},              // an unknown baud rate
      {"COM3:fast", 106},
      {"COM4:2400", 152},              // a FIFO nobody reads: not ready, and no hang
  };
  for (const Case& k : cases) {
    ASSIGN(f, k.name);
    REWRITETEXT(f);
    EXPECT_EQ(IORESULT(), k.code) << k.name;
  }
  setenv("DOS_COM3", "/nonexistent/tty", 1);
  ASSIGN(f, "COM3");
  REWRITETEXT(f);
  EXPECT_EQ(IORESULT(), 152);
  SETMEMW(BIOSDATASEG, 0x04, 0);       // no port in slot 3
  setenv("DOS_COM3", (c.path() / "modem.log").c_str(), 1);
  REWRITETEXT(f);
  EXPECT_EQ(IORESULT(), 152);
}

// A FIFO whose reader goes away, as a serial port, as the printer and as a
// plain file: the write is a device write fault, not the end of the program
// by SIGPIPE (checked in a child, which the signal would kill).
TEST_F(DosDevices, AFifoWhoseReaderLeftIsAWriteFault) {
  const std::string fifo = (c.path() / "modem").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  setenv("DOS_COM2", fifo.c_str(), 1);
  setenv("DOS_LPT1", fifo.c_str(), 1);
  for (const char* name : {"COM2:1200", "PRN", "C:\\MODEM"}) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      signal(SIGPIPE, SIG_DFL);
      const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      DOSFILE f;
      ASSIGN(f, name);
      REWRITETEXT(f);
      if (IORESULT() != 0) _exit(1);
      close(reader);
      WRITETEXT(f, "ATDT123\r");
      _exit(IORESULT() == 160 ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << name << " killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << name;
  }
}
