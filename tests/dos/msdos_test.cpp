// INT 21h and the clock: drives, directories, free space, memory, date and
// time, against a temporary drive and a fixed virtual clock.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <ctime>

#include "console/bios.h"
#include "console/crt.h"
#include "console/headless.h"
#include "dos/dos.h"
#include "dos/dospath.h"
#include "tests/dos/fixture.h"
#include "tests/support/tempdir.h"

namespace hl = console::headless;

// Checks INT 21h functions by their raw register values, and the date and time routines beside
// them, against what the host reports. Functions that need only numbers go through call(), while
// those that take or return a path go through MSDOS with a string. Carry set in FLAGS means
// failure, with the DOS error code in AX. Drive numbers differ by function: 0Eh and 19h count A:
// as 0, but 36h and 47h count A: as 1 and keep 0 for the current drive.
class DosMsdos : public TwoDrives {
 protected:
  void SetUp() override {
    TwoDrives::SetUp();
    c.write("bats/x.bat", "x");
  }
  void TearDown() override {
    // The environment outlives the test, so a clock left fixed here would carry over into later
    // tests.
    unsetenv("DOS_CLOCK");
    TwoDrives::TearDown();
  }
  // The function number goes in the high byte of ax: 0x1900 is function 19h with AL 0.
  static REGISTERS call(uint16_t ax, uint16_t dx = 0, uint16_t bx = 0) {
    REGISTERS r;
    r.AX = ax;
    r.DX = dx;
    r.BX = bx;
    INTR(0x21, r);
    return r;
  }
};

TEST_F(DosMsdos, DrivesAndDirectories) {
  EXPECT_EQ(call(0x1900).AL(), 2);
  REGISTERS r = call(0x0E00, 3);
  EXPECT_EQ(r.AL(), 26);
  EXPECT_EQ(call(0x1900).AL(), 3);
  call(0x0E00, 16);                    // Q: is not mapped: nothing changes
  EXPECT_EQ(call(0x1900).AL(), 3);

  std::string path = "C:\\BATS";
  r = REGISTERS{};
  r.AX = 0x3B00;
  MSDOS(r, path);
  EXPECT_FALSE(r.FLAGS & FCARRY);
  EXPECT_EQ(call(0x1900).AL(), 3);     // 3Bh changes the directory, not the drive
  std::string dir;
  r = REGISTERS{};
  r.AX = 0x4700;
  r.DX = 3;                            // C:
  MSDOS(r, dir);
  EXPECT_FALSE(r.FLAGS & FCARRY);
  EXPECT_EQ(dir, "bats");
  r.AX = 0x4700;
  r.DX = 0;                            // the current drive, D:, at its root
  MSDOS(r, dir);
  EXPECT_EQ(dir, "");
  r.AX = 0x4700;
  // Counting A: as 1, 17 is Q:, which is unmapped, hence error 15.
  r.DX = 17;
  MSDOS(r, dir);
  EXPECT_TRUE(r.FLAGS & FCARRY);
  EXPECT_EQ(r.AX, 15);

  path = "C:\\NOWHERE";
  r = REGISTERS{};
  r.AX = 0x3B00;
  MSDOS(r, path);
  EXPECT_TRUE(r.FLAGS & FCARRY);
  EXPECT_EQ(r.AX, 3);
  EXPECT_TRUE(call(0x7700).FLAGS & FCARRY);   // not a function here
}

TEST_F(DosMsdos, FreeSpaceProductsGiveTheTrueSizes) {
  struct statvfs vfs;
  ASSERT_EQ(statvfs(c.path().c_str(), &vfs), 0);
  const REGISTERS r = call(0x3600, 3);
  ASSERT_NE(r.AX, 0xFFFF);
  // Sectors per cluster times bytes per sector. Widening first keeps the later products with DX
  // and BX from overflowing.
  const uint64_t cluster = uint64_t(r.AX) * r.CX;
  const uint64_t total = uint64_t(vfs.f_blocks) * vfs.f_frsize;
  // DX counts whole clusters, so the true size lies from DX clusters up to, but not including, DX
  // + 1.
  EXPECT_LE(cluster * r.DX, total);
  EXPECT_GT(cluster * (r.DX + 1u), total);
  EXPECT_LE(cluster * r.BX, total);
  EXPECT_GE(r.DX, r.BX);
  EXPECT_EQ(call(0x3600, 0).DX, r.DX);   // 0 is the current drive, C:
  EXPECT_EQ(call(0x3600, 17).AX, 0xFFFF);
  EXPECT_EQ(call(0x3600, 27).AX, 0xFFFF);
}

TEST_F(DosMsdos, MemoryStepsSucceed) {
  REGISTERS r = call(0x4A00, 0, 0x1000);
  EXPECT_FALSE(r.FLAGS & FCARRY);
  r = call(0x4800, 0, 0xFFFF);
  EXPECT_TRUE(r.FLAGS & FCARRY);
  EXPECT_EQ(r.AX, 8);
  EXPECT_GT(r.BX, 1250);               // the host has more than 20 KB free
  const uint16_t avail = r.BX;
  // The refusal left the largest available block in BX, so asking for exactly that much must
  // succeed.
  r = call(0x4800, 0, avail);
  EXPECT_FALSE(r.FLAGS & FCARRY);
}

TEST_F(DosMsdos, ClockIsFixedByDosClockAndMovesWithVirtualTime) {
  setenv("DOS_CLOCK", "2024-02-29 23:59:59", 1);
  hl::start();
  uint16_t y, mo, dd, w, h, mi, s, hs;
  GETDATE(y, mo, dd, w);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(mo, 2);
  EXPECT_EQ(dd, 29);
  EXPECT_EQ(w, 4);                     // a Thursday
  // 23:59:59 plus 1.5 seconds crosses midnight and the end of February in a leap year.
  DELAY(1500);
  GETTIME(h, mi, s, hs);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(mi, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(hs, hl::nowMs() % 1000 / 10);
  const REGISTERS date = call(0x2A00);
  EXPECT_EQ(date.CX, 2024);
  EXPECT_EQ(date.DX, 0x0301);          // 1 March
  EXPECT_EQ(date.AL(), 5);
  const REGISTERS time = call(0x2C00);
  EXPECT_EQ(time.CX, 0x0000);
  EXPECT_EQ(time.DH(), 0);
}

TEST_F(DosMsdos, ClockFollowsTheHostOtherwise) {
  for (const char* bad : {static_cast<const char*>(nullptr), "yesterday", "2024-13-01 00:00:00"}) {
    if (bad) setenv("DOS_CLOCK", bad, 1);
    else unsetenv("DOS_CLOCK");
    // Host readings on both sides of GETDATE let the test pass even if midnight falls between
    // them.
    const time_t before = time(nullptr);
    uint16_t y, mo, dd, w;
    GETDATE(y, mo, dd, w);
    const time_t after = time(nullptr);
    struct tm a, b;
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    EXPECT_TRUE((y == a.tm_year + 1900 && dd == a.tm_mday) || (y == b.tm_year + 1900 && dd == b.tm_mday))
        << (bad ? bad : "unset");
    EXPECT_TRUE(w == a.tm_wday || w == b.tm_wday);
  }
}

TEST(DosEnv, ValuesComeInCp437) {
  // The two UTF-8 bytes C3 A9 become the single CP437 byte 82h.
  setenv("VX_TEST_VALUE", "caf\xc3\xa9", 1);
  EXPECT_EQ(GETENV("VX_TEST_VALUE"), "caf\x82");
  unsetenv("VX_TEST_VALUE");
  EXPECT_EQ(GETENV("VX_TEST_VALUE"), "");
}
