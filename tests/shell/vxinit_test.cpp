// Start values, the settings and pick files byte for byte, the pick-list
// rules, the end of the program and the Options pull-down.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "shell/menubar.h"
#include "shell/vxinit.h"
#include "tests/shell/vxfixture.h"

namespace hl = console::headless;

namespace {

class Settings : public vxtest::Scenario {};
// Starts the back-end on the monochrome adapter before GLOBALINITIALIZATION runs, and that order
// is what gives the mono colour table below.
class MonoSettings : public vxtest::MonoScenario {};

// Stores the low byte first, as the records keep their numbers: 300 becomes 2C 01 and -4 becomes
// FC FF. It overwrites in place, so the record must already reach at + 1.
void PUT16(std::string& rec, size_t at, int v) {
  rec[at] = char(v & 0xFF);
  rec[at + 1] = char((v >> 8) & 0xFF);
}

// A length byte, then the characters. The same number of bytes is replaced as written, so the
// record keeps its size and whatever followed a short string stays. The length byte limits s to
// 255 characters.
void PUTSTR(std::string& rec, size_t at, const std::string& s) {
  rec[at] = char(s.size());
  rec.replace(at + 1, s.size(), s);
}

// A settings record built by hand: the four flags, then 15 colour pairs.
std::string SETTINGSRECORD(bool savepick, bool backup, bool edwin, bool sound, int colourBase) {
  // 4 flag bytes and 15 pairs of 4 bytes make 64.
  std::string rec(64, '\0');
  rec[0] = savepick;
  rec[1] = backup;
  rec[2] = edwin;
  rec[3] = sound;
  // Pair i starts at 4 + 4 * (i - 1), foreground first and background two bytes on, so pair 15
  // fills bytes 60 to 63. The remainder by 18 keeps each number within 0 to 17, where loading does
  // not clamp it.
  for (int i = 1; i <= 15; ++i) {
    PUT16(rec, 4 + 4 * (i - 1), (colourBase + i) % 18);
    PUT16(rec, 6 + 4 * (i - 1), (colourBase + 2 * i) % 18);
  }
  return rec;
}

// A pick record built by hand; bytes past the strings hold a filler.
std::string PICKRECORD(const std::vector<std::string>& recent, int pick,
                       const std::vector<std::string>& bats, int count) {
  // Ten screen names of 81 bytes, the pick number at 810, ten batch names of 256 bytes from 812
  // and the count at 3372 add up to 3374. Callers may pass at most ten names for each list, or the
  // numbers behind them are overwritten.
  std::string rec(3374, '\x5A');
  for (size_t i = 0; i < recent.size(); ++i) PUTSTR(rec, 81 * i, recent[i]);
  PUT16(rec, 810, pick);
  for (size_t i = 0; i < bats.size(); ++i) PUTSTR(rec, 812 + 256 * i, bats[i]);
  PUT16(rec, 3372, count);
  return rec;
}

}  // namespace

TEST_F(Settings, StartValuesAndColourDefaults) {
  EXPECT_EQ(PLACE, BARPLACE::A);
  EXPECT_EQ(INUSE, "NONAME.SCR");
  EXPECT_EQ(BATFILE, "NONAME.BAT");
  EXPECT_FALSE(SAVEPICK);
  EXPECT_TRUE(MAKEBACKUP);
  EXPECT_FALSE(EDWIN);
  EXPECT_TRUE(WARNSOUND);
  EXPECT_EQ(PICK, 0);
  EXPECT_EQ(RECBATSCOUNT, 0);
  EXPECT_EQ(BATADDNO, 0);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_TRUE(FIRSTS[n]);
    EXPECT_EQ(LINE[n], 1);
  }
  // Row 0 only fills the place, so that the row numbers match the colour entries, which are
  // checked from 1.
  const int colour[16][2] = {{0, 0}, {14, 12}, {9, 8}, {11, 12}, {12, 9}, {10, 8}, {2, 8}, {12, 8},
                             {8, 8}, {9, 8},   {10, 8}, {9, 8},  {12, 9}, {10, 8}, {12, 8}, {11, 9}};
  for (int i = 1; i <= 15; ++i) {
    EXPECT_EQ(COLORARRAY[i].FORE, colour[i][0]) << i;
    EXPECT_EQ(COLORARRAY[i].BACK, colour[i][1]) << i;
  }
}

TEST_F(MonoSettings, MonochromeDefaultsAllHaveBackgroundSeven) {
  const int fore[16] = {0, 8, 7, 8, 7, 9, 9, 7, 8, 7, 7, 9, 8, 7, 9, 9};
  for (int i = 1; i <= 15; ++i) {
    EXPECT_EQ(COLORARRAY[i].BACK, 7) << i;
    EXPECT_EQ(COLORARRAY[i].FORE, fore[i]) << i;
  }
}

TEST_F(Settings, ASavedSettingsRecordIsExactAndReadsBackIdentically) {
  SAVEPICK = true;
  MAKEBACKUP = false;
  EDWIN = true;
  WARNSOUND = false;
  // The formula of SETTINGSRECORD with base 3; the two must change together.
  for (int i = 1; i <= 15; ++i) COLORARRAY[i] = {int16_t((3 + i) % 18), int16_t((3 + 2 * i) % 18)};
  ASSERT_TRUE(SAVESETTINGS());
  const std::string written = dir.read("VORNAX.DTA");
  EXPECT_EQ(written, SETTINGSRECORD(true, false, true, false, 3));
  EXPECT_FALSE(dir.exists("VORNAX.$$$"));

  // Every flag was set to the opposite of its start value, so the values checked next can only
  // come from the file.
  GLOBALINITIALIZATION();
  EXPECT_TRUE(SAVEPICK);
  EXPECT_FALSE(MAKEBACKUP);
  EXPECT_TRUE(EDWIN);
  EXPECT_FALSE(WARNSOUND);
  // For entry 15 the foreground is (3 + 15) % 18 = 0 and the background (3 + 30) % 18 = 15.
  EXPECT_EQ(COLORARRAY[15].FORE, 0);
  EXPECT_EQ(COLORARRAY[15].BACK, 15);
  ASSERT_TRUE(SAVESETTINGS());
  EXPECT_EQ(dir.read("VORNAX.DTA"), written);
}

TEST_F(Settings, SavingReplacesAnOldFileOfAnyCase) {
  dir.write("vornax.dta", SETTINGSRECORD(false, false, false, false, 0));
  ASSERT_TRUE(SAVESETTINGS());
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(std::filesystem::file_size(e.path()), 64u) << e.path();
  }
  // A second file, whether an upper-case twin or a left-over temporary one, would raise the count.
  EXPECT_EQ(files, 1);
}

// A file of the user's that carries the temporary name is left alone.
TEST_F(Settings, SavingLeavesAFileOfTheTemporaryNameAlone) {
  dir.write("VORNAX.DT$", "mine");
  ASSERT_TRUE(SAVESETTINGS());
  EXPECT_EQ(dir.read("VORNAX.DT$"), "mine");
  EXPECT_EQ(dir.read("VORNAX.DTA").size(), 64u);
  EXPECT_FALSE(dir.exists("VORNAX.DT0"));
}

// A settings or pick file that cannot be written says so, and the old file
// stays as it was.
TEST_F(Settings, AFailedSaveSaysSoAndLeavesTheOldFile) {
  const std::string old = SETTINGSRECORD(true, true, true, true, 5);
  for (const char* name : {"VORNAX.DTA", "VORNAX.PCK"}) {
    SCOPED_TRACE(name);
    // The pick file gets settings bytes as well; they are only compared afterwards and not loaded.
    dir.write(name, old);
    chmod((dir.path() / name).c_str(), 0444);  // read-only, for root too
    hl::keys("x");
    // Starts as true, so that false can only be the answer of the save itself.
    bool saved = true;
    const hl::RunResult r =
        hl::run([&] { saved = std::string(name) == "VORNAX.DTA" ? SAVESETTINGS() : SAVEPICKFILE(); });
    EXPECT_EQ(r.failure, "");
    EXPECT_FALSE(saved);
    EXPECT_NE(hl::rowText(11).find(std::string(" Cannot write ") + name + ": "), std::string::npos)
        << hl::rowText(11);
    EXPECT_EQ(dir.read(name), old);
    EXPECT_FALSE(dir.exists("VORNAX.$$$"));
    EXPECT_EQ(EDINT24RESULT(), 0);
  }
}

// With no room for a temporary file beside it, the file is written in place.
TEST_F(Settings, WithTheTemporaryNamesTakenTheFileIsWrittenInPlace) {
  dir.write("VORNAX.DTA", SETTINGSRECORD(true, true, true, true, 5));
  std::filesystem::create_directory(dir.path() / "VORNAX.$$$");
  // With the ten digits, eleven names are taken by directories, which a file cannot replace.
  for (char c = '0'; c <= '9'; ++c)
    std::filesystem::create_directory(dir.path() / (std::string("VORNAX.$$") + c));
  EXPECT_TRUE(SAVESETTINGS());
  EXPECT_EQ(dir.read("VORNAX.DTA").size(), 64u);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "VORNAX.$$$"));
}

TEST_F(Settings, DamagedFilesLeaveTheDefaults) {
  // Both files are shorter than a full record. Had the bytes been used as far as they go, the
  // flags would be on and the pick number would be 0x0707, 1799, clamped to 10.
  dir.write("VORNAX.DTA", std::string(10, '\1'));
  dir.write("VORNAX.PCK", std::string(3000, '\7'));
  GLOBALINITIALIZATION();
  EXPECT_FALSE(SAVEPICK);
  EXPECT_FALSE(EDWIN);
  EXPECT_EQ(COLORARRAY[1].FORE, 14);
  EXPECT_EQ(PICK, 0);
  EXPECT_EQ(EDINT24RESULT(), 0);
}

TEST_F(Settings, ColourNumbersOutsideTheRangeAreClamped) {
  std::string rec = SETTINGSRECORD(false, true, false, true, 0);
  PUT16(rec, 4, 300);
  // Offsets 4 and 6 are the two halves of pair 1. The -4 also shows that the number is read as
  // signed: FC FF taken as 65532 would end at 17, not 0.
  PUT16(rec, 6, -4);
  dir.write("VORNAX.DTA", rec);
  GLOBALINITIALIZATION();
  EXPECT_EQ(COLORARRAY[1].FORE, 17);
  EXPECT_EQ(COLORARRAY[1].BACK, 0);
}

TEST_F(Settings, APickFileIsLoadedAndWrittenBackByteForByte) {
  const std::string rec = PICKRECORD({"C:\\A\\ONE.SCR", "C:\\TWO.SCR"}, 2, {"X.BAT", "C:\\B\\Y.BAT", "Z.BAT"}, 3);
  dir.write("vornax.pck", rec);
  GLOBALINITIALIZATION();
  EXPECT_EQ(PICK, 2);
  EXPECT_EQ(RECENT[1], "C:\\A\\ONE.SCR");
  EXPECT_EQ(RECENT[2], "C:\\TWO.SCR");
  EXPECT_EQ(RECBATSCOUNT, 3);
  EXPECT_EQ(RECBATS[2], "C:\\B\\Y.BAT");
  EXPECT_EQ(BATADDNO, 3);
  ASSERT_TRUE(SAVEPICKFILE());
  // The filler behind each string and in the unused entries must survive too, so loading and
  // saving have to carry those bytes along.
  EXPECT_EQ(dir.read("vornax.pck"), rec);
}

// An entry longer than its field would be stored cut, naming another file
// or none: it is left out of the file and stays in memory for this run.
TEST_F(Settings, ThePickFileStoresOnlyEntriesThatFitWhole) {
  const std::string longScreen = "C:\\" + std::string(77, 's') + ".SCR";  // 83 characters
  // 3 + 300 + 4 = 307 characters, while a field of 256 bytes holds a length byte and 255.
  const std::string longBatch = "C:\\" + std::string(300, 'b') + ".BAT";
  const std::string fitsScreen = "C:\\" + std::string(72, 'f') + ".SCR";  // 80 characters
  PICK = 3;
  RECENT[1] = "C:\\ONE.SCR";
  RECENT[2] = longScreen;
  RECENT[3] = fitsScreen;
  RECBATSCOUNT = 2;
  RECBATS[1] = longBatch;
  RECBATS[2] = "X.BAT";
  ASSERT_TRUE(SAVEPICKFILE());
  EXPECT_EQ(dir.read("VORNAX.PCK").size(), 3374u);
  EXPECT_EQ(RECENT[2], longScreen);
  EXPECT_EQ(RECBATS[1], longBatch);
  GLOBALINITIALIZATION();
  // The entries that fit close up: the third screen moves to place 2 and the second batch file to
  // place 1, and both counts go down with them.
  EXPECT_EQ(PICK, 2);
  EXPECT_EQ(RECENT[1], "C:\\ONE.SCR");
  EXPECT_EQ(RECENT[2], fitsScreen);
  EXPECT_EQ(RECBATSCOUNT, 1);
  EXPECT_EQ(RECBATS[1], "X.BAT");
}

TEST_F(Settings, PickCountsOutsideZeroToTenAreClamped) {
  struct Case {
    int pick, count;
    int wantPick, wantCount, wantAddNo;
  };
  // The pick number is read as signed, so -3 gives 0, but the count as unsigned, so 0xFFFF gives
  // 10. The add position equals the count, except that a full list of 10 puts it at 1.
  const Case cases[] = {{25, 11, 10, 10, 1}, {-3, 0xFFFF, 0, 10, 1}, {10, 10, 10, 10, 1}, {0, 4, 0, 4, 4}};
  std::vector<std::string> ten(10, "C:\\S.SCR");
  for (const Case& c : cases) {
    std::string rec = PICKRECORD(ten, c.pick, ten, c.count);
    rec[0] = char(200);  // a length beyond the capacity of 80
    dir.write("VORNAX.PCK", rec);
    GLOBALINITIALIZATION();
    EXPECT_EQ(PICK, c.wantPick) << c.pick;
    EXPECT_EQ(RECBATSCOUNT, c.wantCount) << c.count;
    EXPECT_EQ(BATADDNO, c.wantAddNo) << c.count;
    if (PICK > 0) {
      // The length of 200 is cut to 80, so the entry is the name followed by filler.
      EXPECT_EQ(RECENT[1].size(), 80u);
    }
  }
}

TEST_F(Settings, ThePickRulesForBothLists) {
  for (int i = 1; i <= 10; ++i) ADDSCREENPICK("S" + std::to_string(i));
  EXPECT_EQ(PICK, 10);
  PICKCOUNTRULE();
  // A full list falls back to a count of 1, so the next name goes to place 2 and the first entry
  // is kept.
  EXPECT_EQ(PICK, 1);
  ADDSCREENPICK("NEXT");
  EXPECT_EQ(RECENT[2], "NEXT");

  // The eleventh name wraps round to place 1 and the twelfth to place 2. The count stays at 10
  // while BATADDNO names the place written last.
  for (int i = 1; i <= 12; ++i) ADDBATCHPICK("B" + std::to_string(i));
  EXPECT_EQ(RECBATSCOUNT, 10);
  EXPECT_EQ(BATADDNO, 2);
  EXPECT_EQ(RECBATS[1], "B11");
  EXPECT_EQ(RECBATS[2], "B12");
  PICKCOUNTRULE();
  EXPECT_EQ(RECBATSCOUNT, 1);
}

// ==== The end and the Options pull-down, driven from the menu bar ====

namespace {

// An empty result means the program ended by itself. A script without a quit gives a non-empty
// one, and the screen and globals can then be examined as they stood.
std::string RUN(const std::string& keys) {
  hl::keys(keys);
  return hl::run([] { VORNAXMAIN(); }).failure;
}

}  // namespace

TEST_F(Settings, APickFileIsLeftAloneWhenSavePickIsOff) {
  const std::string rec = PICKRECORD({"C:\\ONE.SCR"}, 1, {}, 0);
  dir.write("VORNAX.PCK", rec);
  // Comparing the contents alone would miss a rewrite with the same bytes.
  const auto stamp = std::filesystem::last_write_time(dir.path() / "VORNAX.PCK");
  EXPECT_EQ(RUN("x<Alt-Q>"), "");
  // The file was written after SetUp, so this entry was loaded by VORNAXMAIN itself.
  EXPECT_EQ(PICK, 1);
  EXPECT_EQ(dir.read("VORNAX.PCK"), rec);
  EXPECT_EQ(std::filesystem::last_write_time(dir.path() / "VORNAX.PCK"), stamp);
}

TEST_F(Settings, TenLoadsAndQuitWritesAPickFileWithOneEntry) {
  dir.write("VORNAX.DTA", SETTINGSRECORD(true, true, false, true, 0));
  dir.write("S.SCR", std::string(4000, 's'));
  std::string keys = "x";
  for (int i = 0; i < 10; ++i) keys += "ls.scr<Enter>";
  EXPECT_EQ(RUN(keys + "<Alt-Q>"), "");
  EXPECT_EQ(PICK, 1);
  const std::string pck = dir.read("VORNAX.PCK");
  ASSERT_EQ(pck.size(), 3374u);
  EXPECT_EQ(pck[810], 1);
  EXPECT_EQ(pck[811], 0);
  // Byte 0 is the length of the first entry. The bare name is stored with its directory and in the
  // case typed, not that of the file on disk.
  EXPECT_EQ(pck.substr(1, size_t(pck[0])), dosDir() + "\\s.scr");
}

TEST_F(Settings, OptionsTogglesShowAtOnceAndSaveSetUpWritesThem) {
  // Enter toggles the editor window mode; Down opens on Auto back-up, Enter toggles it.
  EXPECT_NE(RUN("x<End><Enter><Down><Enter>"), "");
  EXPECT_TRUE(EDWIN);
  EXPECT_FALSE(MAKEBACKUP);
  EXPECT_EQ(hl::text(64, 3, 5), "  ON ");
  EXPECT_EQ(hl::text(64, 4, 5), " OFF ");
  EXPECT_EQ(hl::attrAt(64, 4), vxtest::ENTRYATTR(3));
  // Toggling changes only the globals; the file waits for Save set up.
  EXPECT_FALSE(dir.exists("VORNAX.DTA"));

  hl::start(false);
  EXPECT_NE(RUN("x<End>ews"), "");
  // The first run left this on, so one toggle gives true only because VORNAXMAIN sets the start
  // values again.
  EXPECT_TRUE(EDWIN);
  EXPECT_FALSE(WARNSOUND);
  ASSERT_TRUE(dir.exists("VORNAX.DTA"));
  // The flags, then the default colour pairs.
  std::string want = {0, 1, 1, 0};
  const int colour[15][2] = {{14, 12}, {9, 8}, {11, 12}, {12, 9}, {10, 8}, {2, 8}, {12, 8}, {8, 8},
                             {9, 8},   {10, 8}, {9, 8},  {12, 9}, {10, 8}, {12, 8}, {11, 9}};
  // All these colours are below 256, so each high byte is 0: the first pair is 14, 0, 12, 0.
  for (const auto& pair : colour) want += {char(pair[0]), 0, char(pair[1]), 0};
  EXPECT_EQ(dir.read("VORNAX.DTA"), want);
}

TEST_F(Settings, AStartWithTheEditorWindowFramesTheDesktop) {
  dir.write("VORNAX.DTA", SETTINGSRECORD(false, true, true, true, 0));
  // The script has no quit, so the result is not checked and the desktop stays up for the tests
  // below.
  RUN("x<Right>");
  EXPECT_EQ(hl::text(1, 24, 11), "└NONAME.BAT");
  EXPECT_EQ(hl::text(80, 24, 1), "┘");
  EXPECT_EQ(hl::text(1, 12, 1), "│");
  EXPECT_EQ(hl::attrAt(1, 12), vxtest::ENTRYATTR(9));
  EXPECT_EQ(hl::attrAt(2, 24), vxtest::ENTRYATTR(8));
  // The status text starts at (2, 3); the Screens pull-down covers all but its end.
  EXPECT_EQ(hl::text(46, 3, 11), "NONAME.BAT ");
}
