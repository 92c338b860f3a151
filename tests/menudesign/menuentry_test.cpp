// Menu > Enter data for menu: the form, the ring of fields, "Save this
// data?" and the file it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/menudesign/menu_fixture.h"

using namespace menutest;
using vxtest::ENTRYATTR;

namespace {

class MenuEntry : public MenuScenario {};

// Keys that fill the title and rows 1-3, then leave the form.
const std::string THREEROWS =
    "My menu<Enter>1<Enter>Word<Enter>2<Enter>Games<Enter>3<Enter>Quit<Enter><Esc>";

}  // namespace

TEST_F(MenuEntry, FormAsDrawnWithTheFileTextsInLightGrey) {
  MENUDATAREC rec = RECORDOF("Tools", {{"1", "Editor"}});
  rec.FIELDS[27] = "14";  // row 14, after an empty row 2: shown all the same
  rec.FIELDS[28] = "Last";
  dir.write("VxMenu.dta", BYTESOF(rec));
  auto r = menu('E', "");
  EXPECT_NE(r.failure, "");  // waiting in the title field
  EXPECT_EQ(hl::text(19, 4, 43), " Data Entry for Customized Batch File Menu ");
  EXPECT_EQ(hl::attrAt(19, 4), ENTRYATTR(11));
  EXPECT_EQ(hl::charAt(2, 5), 0xBA);
  EXPECT_EQ(hl::charAt(79, 24), 0xBC);
  EXPECT_EQ(hl::text(6, 6, 8), "Title : ");
  EXPECT_EQ(hl::attrAt(6, 6) & 0x0F, 15);
  EXPECT_EQ(hl::text(6, 8, 30), "1   Key :  1    Item :  Editor");
  EXPECT_EQ(hl::text(6, 9, 24), "2   Key :       Item :  ");
  EXPECT_EQ(hl::text(3, 23, 76),
            "                          Press ESC when finished.                          ");
  EXPECT_EQ(hl::attrAt(3, 23), 0x78);
  EXPECT_EQ(hl::text(15, 6, 6), "Tools ");
  EXPECT_EQ(hl::attrAt(15, 6) & 0x0F, 7);
  EXPECT_EQ(hl::attrAt(30, 8) & 0x0F, 7);
  EXPECT_EQ(hl::text(6, 21, 33), "14  Key :  14   Item :  Last     ");
  EXPECT_EQ(hl::cursorCol(), 15);
  EXPECT_EQ(hl::cursorRow(), 6);
}

TEST_F(MenuEntry, TitleAndThreeRowsSavedAsOneWholeRecordWithHeightTwo) {
  auto r = menu('E', THREEROWS + "xY");  // keys other than Y and N wait
  EXPECT_EQ(r.failure, "");
  const std::string bytes = dir.read("VxMenu.dta");
  ASSERT_EQ(bytes.size(), MENUDATASIZE);
  EXPECT_EQ(bytes, BYTESOF(RECORDOF("My menu", {{"1", "Word"}, {"2", "Games"}, {"3", "Quit"}})));
  EXPECT_EQ(bytes[81 * 7], 0);  // field 8, the key of row 4
  EXPECT_EQ(bytes[2349], 2);
  EXPECT_EQ(bytes[2350], 0);
  // Back on the pull-down, and no temporary file left beside the data.
  EXPECT_EQ(hl::text(36, 3, 22), "Enter data for menu   ");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(MenuEntry, TheQuestionAsDrawn) {
  auto r = menu('E', "<Esc>");
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::text(54, 21, 20), " Save this data? Y/N");
  EXPECT_EQ(hl::attrAt(54, 21), ENTRYATTR(10));
  EXPECT_EQ(hl::attrAt(71, 21) & 0x0F, 15);
  EXPECT_EQ(hl::attrAt(72, 21) & 0x0F, 7);
  EXPECT_EQ(hl::attrAt(73, 21) & 0x0F, 15);
  EXPECT_EQ(hl::charAt(53, 20), 0xC9);
  EXPECT_EQ(hl::attrAt(53, 20), ENTRYATTR(11));
  EXPECT_FALSE(hl::cursorVisible());
}

TEST_F(MenuEntry, EscOnTheTitleAndNLeaveTheFileUnchanged) {
  const std::string before = writeDataWithJunk(RECORDOF("Tools", {{"1", "Editor"}}, 5));
  auto r = menu('E', "<Esc>n");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("VxMenu.dta"), before);
  // Nothing is written for N even after edits.
  r = menu('E', "Changed<Esc>N");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("VxMenu.dta"), before);
}

TEST_F(MenuEntry, TheRingGoesFromItemFourteenBackToTheTitleAndEditsKeepOtherFields) {
  writeDataWithJunk(RECORDOF("Tools", {{"1", "Editor"}, {"2", "Mail"}}, 5));
  // 29 Enters go round once; the title then gets " 2" typed at its end.
  std::string keys;
  for (int i = 0; i < 29; ++i) keys += "<Enter>";
  auto r = menu('E', keys + "<End> 2<Down><End>X<Esc>y");
  EXPECT_EQ(r.failure, "");
  // Down ended the title's edit like Enter; the key of row 1 was then edited.
  EXPECT_EQ(DECODED(dir.read("VxMenu.dta")).FIELDS[0], "Tools 2");
  EXPECT_EQ(DECODED(dir.read("VxMenu.dta")).FIELDS[1], "1X");
  EXPECT_EQ(DECODED(dir.read("VxMenu.dta")).FIELDS[4], "Mail");
  EXPECT_EQ(DECODED(dir.read("VxMenu.dta")).TEXTHEIGHT, 2);
}

TEST_F(MenuEntry, FieldsStopAtTheirLengthLimits) {
  const std::string long50(50, 'a');
  auto r = menu('E', long50 + "<Enter>123<Enter>" + long50 + "<Esc>Y");
  EXPECT_EQ(r.failure, "");
  const MENUDATAREC rec = DECODED(dir.read("VxMenu.dta"));
  EXPECT_EQ(rec.FIELDS[0], std::string(35, 'a'));
  EXPECT_EQ(rec.FIELDS[1], "12");
  EXPECT_EQ(rec.FIELDS[2], std::string(40, 'a'));
}

TEST_F(MenuEntry, AFailedSaveSaysSoAndTheFormComesBackWithWhatWasTyped) {
  // A directory of the data file's name cannot be replaced, even by root.
  std::filesystem::create_directory(dir.path() / "VxMenu.dta");
  auto r = menu('E', THREEROWS + "Y");
  EXPECT_NE(r.failure, "");
  EXPECT_TRUE(onScreen(" Cannot save VxMenu.dta, hit any key to return to the form. "));
  EXPECT_FALSE(hl::tones().empty());
  r = menu('E', THREEROWS + "Y ");
  EXPECT_NE(r.failure, "");
  EXPECT_EQ(hl::text(15, 6, 8), "My menu ");
  EXPECT_EQ(hl::text(30, 10, 5), "Quit ");
  EXPECT_EQ(hl::cursorRow(), 6);  // editing the title again
  r = menu('E', THREEROWS + "Y <Esc>N");
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "VxMenu.dta"));
}

TEST_F(MenuEntry, AReadOnlyFileIsShownButNotReplaced) {
  const std::string before = BYTESOF(RECORDOF("Kept", {{"1", "x"}}, 5));
  dir.write("VxMenu.dta", before);
  std::filesystem::permissions(dir.path() / "VxMenu.dta", std::filesystem::perms::owner_read);
  auto r = menu('E', "<End> more<Esc>Y");
  EXPECT_NE(r.failure, "");
  EXPECT_TRUE(onScreen(" Cannot save VxMenu.dta, hit any key to return to the form. "));
  r = menu('E', "<End> more<Esc>Y <Esc>N");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(dir.read("VxMenu.dta"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(MenuEntry, ASaveThroughALinkReplacesTheFileItLeadsTo) {
  dir.write("menus/real.dta", BYTESOF(RECORDOF("Old", {{"1", "x"}})));
  std::filesystem::create_symlink("menus/real.dta", dir.path() / "VxMenu.dta");
  auto r = menu('E', "<Home>New<Esc>Y");
  EXPECT_EQ(r.failure, "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "VxMenu.dta"));
  EXPECT_EQ(DECODED(dir.read("menus/real.dta")).FIELDS[0], "NewOld");
}
