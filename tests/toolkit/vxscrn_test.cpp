// Screen slots and the screen file store.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "console/bios.h"
#include "toolkit/vxscrn.h"
#include "tests/shell/vxfixture.h"

using vxtest::hl::charAt;

namespace {

class ScreenStore : public vxtest::Scenario {};

// Fills the display with a pattern that differs per seed, every attribute
// value (blink bits included) among them.
void PAINT(int seed) {
  uint8_t* d = DISPLAYMEMORY();
  // The sum wraps modulo 256: seed 1 gives 1, 8, 15 and seed 2 gives 2, 9, 16, so screens painted
  // with these seeds differ in every byte.
  for (int i = 0; i < SCREENBYTES; ++i) d[i] = uint8_t(i * 7 + seed);
}

// The length is passed because the pattern contains zero bytes, which would end a C string early.
std::string DISPLAYBYTES() { return std::string(reinterpret_cast<const char*>(DISPLAYMEMORY()), SCREENBYTES); }

std::string RECORDOF(int seed) {
  PAINT(seed);
  return DISPLAYBYTES();
}

}  // namespace

TEST_F(ScreenStore, SlotsKeepTheDisplayByteForByteAndIndependently) {
  const std::string first = RECORDOF(1);
  SAVESCREEN(3);
  const std::string second = RECORDOF(2);
  SAVESCREEN(10);
  // A third pattern covers the display, so a match below can come only from the slot. The cursor
  // and TEXTATTR are set apart from the screen bytes and must survive both transfers.
  PAINT(9);
  const uint8_t cursorAttr = TEXTATTR;
  GOTOXY(7, 4);
  SHOWSCREEN(3);
  EXPECT_EQ(DISPLAYBYTES(), first);
  SHOWSCREEN(10);
  EXPECT_EQ(DISPLAYBYTES(), second);
  EXPECT_EQ(WHEREX(), 7);
  EXPECT_EQ(WHEREY(), 4);
  EXPECT_EQ(TEXTATTR, cursorAttr);
}

TEST_F(ScreenStore, SlotsOutsideOneToTenAreLeftAlone) {
  PAINT(4);
  const std::string before = DISPLAYBYTES();
  SAVESCREEN(0);
  SAVESCREEN(11);
  SHOWSCREEN(0);
  SHOWSCREEN(-1);
  EXPECT_EQ(DISPLAYBYTES(), before);
}

class MonoScreenStore : public vxtest::MonoScenario {};

TEST_F(MonoScreenStore, TransfersLocateTheMonochromeSegment) {
  SAVESCREEN(1);
  EXPECT_EQ(SCRADDR, 0xB000);
}

TEST_F(ScreenStore, TransfersLocateTheColourSegment) {
  SHOWSCREEN(1);
  EXPECT_EQ(SCRADDR, 0xB800);
}

TEST_F(ScreenStore, GetRecordsCountsWholeRecordsAfterTheTemplate) {
  struct Case {
    size_t bytes;
    int16_t screens;
  };
  // The result is the number of whole 4000-byte records less one for the template: 12100 bytes
  // hold three, which gives 2, while 3999 hold none, which gives -1.
  const Case cases[] = {{0, -1}, {4000, 0}, {12100, 2}, {3999, -1}, {8000, 1}};
  for (const Case& c : cases) {
    dir.write("S.SCR", std::string(c.bytes, 'x'));
    EXPECT_EQ(GETRECORDS("S.SCR"), c.screens) << c.bytes << " bytes";
    EXPECT_EQ(EDINT24RESULT(), 0);
  }
}

// A missing file gives 0, the same as a file holding only its template, whereas an empty file
// gives -1.
TEST_F(ScreenStore, GetRecordsOfAMissingFileIsZeroAndClearsTheError) {
  EXPECT_EQ(GETRECORDS("NOSUCH.SCR"), 0);
  EXPECT_EQ(EDINT24RESULT(), 0);
  EXPECT_EQ(GETRECORDS("NODIR\\X.SCR"), 0);
  EXPECT_EQ(EDINT24RESULT(), 0);
}

// Record 0 is the template and record n starts at n times SCREENBYTES, so record 1 lands directly
// behind it.
TEST_F(ScreenStore, RecordScreenWritesTheTemplateIntoAnEmptyFileThenAppends) {
  dir.write("NEW.SCR", "");
  const std::string templ = RECORDOF(5);
  RECORDSCREEN(0, "NEW.SCR");
  const std::string screen1 = RECORDOF(6);
  RECORDSCREEN(1, "NEW.SCR");
  EXPECT_EQ(EDINT24RESULT(), 0);
  EXPECT_EQ(dir.read("NEW.SCR"), templ + screen1);
  EXPECT_EQ(GETRECORDS("NEW.SCR"), 1);

  // Overwriting a record in the middle keeps the others.
  const std::string again = RECORDOF(7);
  RECORDSCREEN(0, "NEW.SCR");
  EXPECT_EQ(dir.read("NEW.SCR"), again + screen1);
}

TEST_F(ScreenStore, ReadScreenPutsTheRecordOnTheDisplay) {
  const std::string r0 = RECORDOF(11), r1 = RECORDOF(12), r2 = RECORDOF(13);
  // The 100 extra bytes are no whole record and must not disturb reading record 2, which ends just
  // before them.
  dir.write("THREE.SCR", r0 + r1 + r2 + std::string(100, 'z'));
  PAINT(0);
  READSCREEN(2, "THREE.SCR");
  EXPECT_EQ(DISPLAYBYTES(), r2);
  // SCRNS keeps a copy of the record just read.
  EXPECT_EQ(std::memcmp(SCRNS.data(), r2.data(), SCREENBYTES), 0);
  READSCREEN(1, "THREE.SCR");
  EXPECT_EQ(DISPLAYBYTES(), r1);
  EXPECT_EQ(EDINT24RESULT(), 0);
}

// Names are whole: long ones, blanks, CP437 letters (é is 82h), and never
// the file whose name is the first twelve characters of the one asked for.
TEST_F(ScreenStore, NamesAreWhole) {
  // This name is the first twelve characters of the one asked for, so a shortened lookup would
  // find it and change its content.
  dir.write("longscreenfi", "notes");
  EXPECT_EQ(GETRECORDS("longscreenfile.scr"), 0);
  EXPECT_NE(RECORDSCREEN(1, "longscreenfile.scr"), 0);
  EXPECT_EQ(dir.read("longscreenfi"), "notes");
  // Each pair is the name passed to the store and the name the file has on the host, where the
  // CP437 byte 82h becomes the two UTF-8 bytes of the letter.
  const std::string names[][2] = {
      {"longscreenfile.scr", "longscreenfile.scr"},
      {std::string(40, 'f') + ".scr", std::string(40, 'f') + ".scr"},
      {std::string(200, 'g'), std::string(200, 'g')},
      {"my screens.scr", "my screens.scr"},
      {"caf\x82.scr", "caf\xc3\xa9.scr"},
  };
  for (const auto& [dos, host] : names) {
    SCOPED_TRACE(host);
    const std::string r0 = RECORDOF(1);
    dir.write(host, r0);
    const std::string r1 = RECORDOF(2);
    EXPECT_EQ(RECORDSCREEN(1, dos), 0);
    EXPECT_EQ(GETRECORDS(dos), 1);
    EXPECT_EQ(dir.read(host), r0 + r1);
    PAINT(5);
    READSCREEN(1, dos);
    EXPECT_EQ(DISPLAYBYTES(), r1);
  }
  EXPECT_EQ(dir.read("longscreenfi"), "notes");
}

TEST_F(ScreenStore, RecordScreenNeverCreatesAFile) {
  EXPECT_NE(RECORDSCREEN(0, "ABSENT.SCR"), 0);
  // The failure is reported by the return value alone; no I/O result stays pending for the next
  // caller.
  EXPECT_EQ(EDINT24RESULT(), 0);
  EXPECT_FALSE(dir.exists("ABSENT.SCR"));
}

// A record that cannot be written whole leaves the file exactly as it was:
// no fragment of a record at its end, the record overwritten put back.
TEST_F(ScreenStore, AFailedWriteLeavesTheFileAsItWas) {
  const std::string old = RECORDOF(1) + RECORDOF(2) + std::string(100, 't');
  dir.write("FULL.SCR", old);
  struct Case {
    const char* name;
    int16_t record;
    rlim_t limit;  // the file-size limit that makes the write fail
  };
  // The file is 8100 bytes long. Record 2 would run from 8000 to 12000, over the 100-byte tail,
  // and stops at 8400; record 1 runs from 4000 to 8000 and stops at 6000. Both writes therefore
  // fail after some bytes have gone out, when there is something to undo.
  const Case cases[] = {
      {"append", 2, 8400},
      {"overwrite of the last record", 1, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PAINT(7);
    std::fflush(nullptr);
    // The lowered limit applies only to the child, so the test program can still write its own
    // files.
    const pid_t pid = fork();
    if (pid == 0) {
      // By default this signal ends the process; when it is ignored, the write returns an error
      // that RECORDSCREEN can handle.
      signal(SIGXFSZ, SIG_IGN);
      rlimit lim{};
      getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = c.limit;
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
      // The exit status carries the outcome to the parent: 0 for the expected result 101, 1 for
      // another result, 2 when the limit could not be set.
      _exit(RECORDSCREEN(c.record, "FULL.SCR") == 101 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("FULL.SCR"), old);
  }
}
