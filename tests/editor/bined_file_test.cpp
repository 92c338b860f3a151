// Loading, saving, backups, full paths and the rescue file of the engine.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/shutdown.h"
#include "dos/dos.h"
#include "tests/editor/editor_fixture.h"

namespace {

using FileTest = EditorTest;

TEST_F(FileTest, UnchangedTextSavesAsItCameWithOneEndMark) {
  struct Case {
    const char* name;
    std::string file, keys, saved;
  };
  std::string tail600;
  while (tail600.size() < 600) tail600 += std::string(58, 'z') + "\r\n";
  const Case cases[] = {
      {"plain", "a\r\nb\r\n", "<F10>", "a\r\nb\r\n\x1A"},
      {"ends in 1Ah", "a\r\nb\x1A", "<F10>", "a\r\nb\x1A"},
      {"1Ah early stays", "x\x1Ay\r\n" + tail600, "<F10>", "x\x1Ay\r\n" + tail600 + "\x1A"},
      {"1Ah late ends the text", tail600 + "\x1Ajunk", "<F10>", tail600 + "\x1A"},
      {"visited line loses blanks", "a  \r\nb  \r\nc  ", "<Down><F10>", "a\r\nb\r\nc  \x1A"},
      {"empty", "", "<F10>", "\x1A"},
      {"LF alone stays", "a\nb\n", "<F10>", "a\nb\n"},
      {"LF alone, edited", "ab\ncd\n", "<Right><Enter><F10>", "a\nb\ncd\n"},
      {"NUL bytes kept", std::string("a\0b\r\n", 5), "<End>x<F10>", std::string("a\0bx\r\n\x1A", 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load(c.file), 0);
    ed.CURSORPOS = 0;
    edit(c.keys);
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
    EXPECT_EQ(dir.read("X.BAT"), c.saved);
    EXPECT_FALSE(dir.exists("X.$$$"));
    EXPECT_FALSE(dir.exists("X.BAK"));
  }
}

TEST_F(FileTest, VisitingBlankEndedLinesDoesNotMarkTheTextModified) {
  load("a   \r\nb\r\n");
  edit("<Down><Up><F10>");
  EXPECT_EQ(text(), "a\r\nb\r\n");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

TEST_F(FileTest, BufferSizeIsTheLimit) {
  EXPECT_EQ(ed.BUFSIZE, 57758);
  std::string big(57758, 'a');
  for (size_t i = 70; i < big.size(); i += 72) big.replace(i, 2, "\r\n");
  EXPECT_EQ(load(big), 0);
  EXPECT_EQ(ed.EOTEXT, 57758);
  ASSERT_EQ(load("small"), 0);
  EXPECT_EQ(load(big + "b"), 2);
  EXPECT_EQ(text(), "small");
  EXPECT_EQ(FILENAMEBINARYEDITOR(ed), "D:\\X.BAT");
}

TEST_F(FileTest, MissingFileGivesOneEmptyLineAndSavingCreatesIt) {
  EXPECT_EQ(READFILEBINARYEDITOR(ed, "new"), 1);
  RESETBINARYEDITOR(ed);
  edit("hi<F10>");
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, true), 0);
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
  EXPECT_EQ(dir.read("NEW.BAT"), "hi\x1A");
  EXPECT_FALSE(dir.exists("NEW.BAK"));
}

TEST_F(FileTest, BackupKeepsTheOldFileAndReplacesAnOldBackup) {
  struct Case {
    const char* full;    // the editor's file name
    const char* file;    // where it lies in the directory
    const char* backup;
  };
  const Case cases[] = {
      {"D:\\BAT\\X.BAT", "BAT/X.BAT", "BAT/X.BAK"},
      {"D:\\V.1\\X", "V.1/X", "V.1/X.BAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    dir.write(c.backup, "ancient");
    dir.write(c.file, "old\r\n");
    ASSERT_EQ(load("old\r\n"), 0);
    ed.CURSORPOS = 0;
    std::strcpy(ed.FILESTR, c.full);
    edit("new <F10>");
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, true), 0);
    EXPECT_EQ(dir.read(c.file), "new old\r\n\x1A");
    EXPECT_EQ(dir.read(c.backup), "old\r\n");
  }
}

TEST_F(FileTest, ABackupKeepsTheHostsSpellingOfTheFileName) {
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup);
    dir.write("low.bat", "old\r\n");
    ASSERT_EQ(READFILEBINARYEDITOR(ed, "low"), 0);
    RESETBINARYEDITOR(ed);
    ed.CURSORPOS = 0;
    edit("new <F10>");
    ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, backup), 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected =
        backup ? std::vector<std::string>{"low.BAK", "low.bat"} : std::vector<std::string>{"low.bat"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(dir.read("low.bat"), "new old\r\n\x1A");
    if (backup) {
      EXPECT_EQ(dir.read("low.BAK"), "old\r\n");
    }
    std::filesystem::remove(dir.path() / "low.BAK");
  }
}

TEST_F(FileTest, SaveWithoutBackupReplacesTheFileInOneStep) {
  load("one\r\n");
  edit("<Del><Del><Del>two<F10>");
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
  EXPECT_EQ(dir.read("X.BAT"), "two\r\n\x1A");
  EXPECT_FALSE(dir.exists("X.$$$"));
}

// A file of the user's that carries the temporary name is left alone.
TEST_F(FileTest, SavingLeavesAFileOfTheTemporaryNameAlone) {
  dir.write("X.$$$", "mine");
  load("one\r\n");
  edit("<Del><Del><Del>two<F10>");
  ASSERT_EQ(SAVEFILEBINARYEDITOR(ed, false), 0);
  EXPECT_EQ(dir.read("X.BAT"), "two\r\n\x1A");
  EXPECT_EQ(dir.read("X.$$$"), "mine");
  EXPECT_FALSE(dir.exists("X.$$0"));
}

TEST_F(FileTest, FailedSaveLeavesTheOldFileWhole) {
  load("keep\r\n");
  edit("x<F10>");
  // Directories on every temporary name: no temporary file can be created.
  std::filesystem::create_directory(dir.path() / "X.$$$");
  for (char c = '0'; c <= '9'; ++c)
    std::filesystem::create_directory(dir.path() / (std::string("X.$$") + c));
  EXPECT_EQ(SAVEFILEBINARYEDITOR(ed, false), 1);
  EXPECT_EQ(dir.read("X.BAT"), "keep\r\n");
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
}

TEST_F(FileTest, ExpandPathGivesFullUpperCaseNames) {
  std::filesystem::create_directory(dir.path() / "bat");
  CHDIR("D:\\bat");
  ASSERT_EQ(IORESULT(), 0);
  struct Case {
    const char* name;
    const char* full;
    bool stopped;
  };
  const Case cases[] = {
      {"x", "D:\\BAT\\X.BAT", false},
      {"A:\\y.", "A:\\Y.", false},
      {"d:\\sub\\z.txt", "D:\\SUB\\Z.TXT", false},
      {"..\\w", "D:\\BAT\\..\\W.BAT", false},
      {"v.1\\x", "D:\\BAT\\V.1\\X.BAT", false},
      {"a b", "D:\\BAT\\A.BAT", true},
      {"c+d.bat", "D:\\BAT\\C.BAT", true},
      {"D:\\my dir+1\\x y", "D:\\MY DIR+1\\X.BAT", true},
  };
  for (const Case& c : cases) {
    bool stopped = !c.stopped;
    EXPECT_EQ(EXPANDPATH(c.name, ".BAT", &stopped), c.full) << c.name;
    EXPECT_EQ(stopped, c.stopped) << c.name;
  }
  CHDIR("D:\\");
  EXPECT_EQ(EXPANDPATH("x", ".BAT"), "D:\\X.BAT");
}

TEST_F(FileTest, ANameTooLongToKeepIsNoNameAndIsNeverSaved) {
  EXPECT_EQ(READFILEBINARYEDITOR(ed, "D:\\" + std::string(300, 'd') + "\\X.BAT"), 1);
  EXPECT_EQ(FILENAMEBINARYEDITOR(ed), "");
  RESETBINARYEDITOR(ed);
  edit("x<F10>");
  EXPECT_EQ(SAVEFILEBINARYEDITOR(ed, false), 1);
}

TEST_F(FileTest, ReplaceExtensionFollowsTheLastDotOfTheName) {
  EXPECT_EQ(REPLACEEXTENSION("C:\\BAT\\X.BAT", "BAK"), "C:\\BAT\\X.BAK");
  EXPECT_EQ(REPLACEEXTENSION("C:\\V.1\\X", "BAK"), "C:\\V.1\\X.BAK");
  EXPECT_EQ(REPLACEEXTENSION("C:X", "SAV"), "C:X.SAV");
}

TEST_F(FileTest, ShutdownWritesTheModifiedTextBesideItsFile) {
  load("first\r\n");
  // Unmodified: nothing is written.
  edit("<F10>");
  RUNSHUTDOWNHOOK();
  EXPECT_FALSE(dir.exists("X.SAV"));
  // Modified, the line being typed included, an older .SAV replaced.
  dir.write("X.SAV", "older and longer");
  ASSERT_EQ(INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 80, 24, true, EDOPTINSERT, ".BAT",
                             EXITCOMMANDS, nullptr, initCalled),
            0);
  load("first\r\n");
  console::headless::keys("ab<Enter>cd");
  console::headless::run([&] { USEBINARYEDITOR(ed, ""); });
  RUNSHUTDOWNHOOK();
  EXPECT_EQ(dir.read("X.SAV"), "ab\r\ncdfirst\r\n\x1A");
  EXPECT_EQ(dir.read("X.BAT"), "first\r\n");
}

}  // namespace
