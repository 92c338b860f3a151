// The block commands: marking, copying, moving and deleting the block with
// the tracked positions, block files read and written, and printing.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "console/headless.h"
#include "editor/binedwork.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace hl = console::headless;

struct Case {
  const char* name;
  std::string file;
  uint16_t start;           // cursor offset at the start
  uint16_t bs, be;          // the block at the start
  bool shown;               // and whether it is shown
  std::string keys;         // F10 is added
  std::string after;        // the text after the run
  uint16_t cursor;          // the cursor after the run
  uint16_t afterBs, afterBe;
};

class BlockTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    setenv("DOS_LPT1", (dir.path() / "printer.out").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DOS_LPT1");
    EditorTest::TearDown();
  }
  void start(const std::string& file, uint16_t cursor, uint16_t bs, uint16_t be, bool shown) {
    ASSERT_EQ(load(file), 0);
    ed.CURSORPOS = cursor;
    ed.BLOCKSTART = bs;
    ed.BLOCKEND = be;
    ed.OPTIONS = EDOPTINSERT + EDOPTINDENT + (shown ? EDOPTBLOCK : 0);
  }
  void check(const Case& c) {
    SCOPED_TRACE(c.name);
    start(c.file, c.start, c.bs, c.be, c.shown);
    EXPECT_EQ(edit(c.keys + "<F10>"), 2);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(ed.CURSORPOS, c.cursor);
    EXPECT_EQ(ed.BLOCKSTART, c.afterBs);
    EXPECT_EQ(ed.BLOCKEND, c.afterBe);
  }
  std::string printed() { return dir.exists("printer.out") ? dir.read("printer.out") : ""; }
};

std::string rights(int n) {
  std::string k;
  for (int i = 0; i < n; ++i) k += "<Right>";
  return k;
}

// Fourteen lines "line01" ... "line14", eight bytes each with the line end.
std::string fourteen() {
  std::string t;
  for (int i = 1; i <= 14; ++i) t += std::string("line") + (i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return t;
}

TEST_F(BlockTest, MarkingAndHiding) {
  const std::string t = "abcdefghij\r\nxyz";
  const Case cases[] = {
      {"^K B beyond the line end starts behind its last character", t, 0, 0, 0, false,
       rights(29) + "^KB", t, 10, 10, 0},
      {"^K K and F7, F8", t, 2, 0, 0, false, "<F7><Right><Right><F8>", t, 4, 2, 4},
      {"^K T marks the word at the cursor", "echo hello world", 7, 0, 0, false, "^KT",
       "echo hello world", 5, 5, 10},
      {"^K T on blanks marks the next word", "echo   off", 5, 0, 0, false, "^KT", "echo   off", 7, 7, 10},
      {"^K H twice leaves the block shown", "abcdef", 0, 1, 3, true, "^KH^KH^KY", "adef", 0, 0, 0},
      {"a block end moves with typing before it in the line", "abcdef", 0, 0, 0, false,
       "<Right><Right><Right>^KK<Home>xx", "xxabcdef", 2, 0, 5},
  };
  for (const Case& c : cases) check(c);
  start("abc", 0, 0, 0, false);
  edit("^KB^KH<F10>");
  EXPECT_EQ(ed.OPTIONS & EDOPTBLOCK, 0);
  edit("^KK<F10>");
  EXPECT_NE(ed.OPTIONS & EDOPTBLOCK, 0);
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

TEST_F(BlockTest, CopyMoveDelete) {
  const std::string t = "one\r\ntwo\r\nthree\r\nfour";
  const std::string moved = "line01\r\nline10\r\nline11\r\nline12\r\n"
                            "line02\r\nline03\r\nline04\r\nline05\r\nline06\r\nline07\r\n"
                            "line08\r\nline09\r\nline13\r\nline14\r\n";
  const Case cases[] = {
      {"^K C inside the block does nothing", "abcdef", 2, 1, 4, true, "^KC", "abcdef", 2, 1, 4},
      {"^K C at its first character puts the copy in front", "abcdef", 1, 1, 4, true, "^KC",
       "abcdbcdef", 1, 1, 4},
      {"^K C behind it", "abcdef", 6, 1, 4, true, "^KC", "abcdefbcd", 6, 6, 9},
      {"^K C beyond the line end pads with blanks", "ab\r\nxy", 0, 4, 6, true,
       "<End><Right><Right>^KC", "ab  xy\r\nxy", 4, 4, 6},
      {"^K C of a hidden block does nothing", "abcdef", 0, 1, 4, false, "^KC", "abcdef", 0, 1, 4},
      {"^K V of lines 10-12 to line 2", fourteen(), 8, 72, 96, true, "^KV", moved, 8, 8, 32},
      {"^K V forwards", "abcXYZdef", 9, 3, 6, true, "^KV", "abcdefXYZ", 6, 6, 9},
      {"^K V of a hidden block does nothing", "abcXYZdef", 9, 3, 6, false, "^KV", "abcXYZdef", 9, 3, 6},
      {"^K C of a block the line's edit took away does nothing", "abcd", 2, 2, 4, true,
       "^G^G<Right><Right><Right><Right>^KC", "ab", 2, 2, 2},
      {"^K V of a block the line's edit took away does nothing", "abcd", 2, 2, 4, true,
       "^G^G<Right><Right><Right><Right>^KV", "ab", 2, 2, 2},
      {"^K Y of three lines", t, 17, 5, 17, true, "^KY", "one\r\nfour", 5, 5, 5},
      {"^K Y of a hidden block does nothing", t, 17, 5, 17, false, "^KY", t, 17, 5, 17},
  };
  for (const Case& c : cases) check(c);
}

// The block's end marked in the line being typed, the character before it
// taken away again (Ctrl-BS after an unknown ^K key), then the block moved:
// the move stores the line first, which moves the block's ends, and must
// take the block as it is then (it deleted by the length from before and
// ran past the text).
TEST_F(BlockTest, MoveRightAfterEditingTakesTheStoredBlock) {
  ASSERT_EQ(load(""), 0);
  EXPECT_EQ(edit("p<F8>^K<0x7f>^KV<F10>"), 2);
  EXPECT_EQ(text(), "");
  EXPECT_LE(ed.BLOCKSTART, ed.BLOCKEND);
  EXPECT_LE(ed.BLOCKEND, 1u);
}

TEST_F(BlockTest, MarkersBehindAndInsideADeletedBlockMove) {
  const std::string t = "one\r\ntwo\r\nthree\r\nfour";
  for (const auto& [marker, keys, cursor] :
       {std::tuple{8u, "^Q0", 5}, std::tuple{19u, "^Q0", 7}}) {
    start(t, 17, 5, 17, true);
    ed.DATAPTR->POS[bined::PMARK0] = marker;
    edit(std::string("^KY") + keys + "<F10>");
    EXPECT_EQ(text(), "one\r\nfour");
    EXPECT_EQ(ed.CURSORPOS, cursor) << "marker at " << marker;
    EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
  }
}

TEST_F(BlockTest, ReadBlockFromFile) {
  // 1999 bytes in lines of 40 characters, and a 1Ah behind them.
  std::string data;
  while (data.size() + 42 <= 1999) data += std::string(40, 'x') + "\r\n";
  data += std::string(1999 - data.size(), 'y');
  dir.write("blk.txt", data + "\x1A");
  start("ab\r\ncd", 4, 0, 0, false);
  edit("^KR^Ablk.txt<Enter><F10>");
  EXPECT_EQ(text(), "ab\r\n" + data + "cd");
  EXPECT_EQ(ed.BLOCKSTART, 4);
  EXPECT_EQ(ed.BLOCKEND, 4 + 1999);
  EXPECT_EQ(ed.CURSORPOS, 4);
  EXPECT_NE(ed.OPTIONS & EDOPTBLOCK, 0);
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));

  // A missing file is named and asked for again; an empty answer ends.
  start("ab", 0, 0, 0, false);
  edit("^KR^Anone.txt<Enter><Esc>^A<Enter><F10>");
  EXPECT_EQ(text(), "ab");

  // A file as large as the free space less 500 bytes does not fit.
  dir.write("big.txt", std::string(ed.BUFSIZE - 2 - 500, 'z'));
  start("ab", 0, 0, 0, false);
  edit("^KR^Abig.txt<Enter><Esc><F10>");
  EXPECT_EQ(text(), "ab");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));

  // A file that opens but fails to read (this process's memory from offset
  // 0 gives EIO) is named, and the text stays as it was.
  ASSERT_EQ(symlink("/proc/self/mem", (dir.path() / "mem.txt").c_str()), 0);
  start("ab", 0, 0, 0, false);
  hl::keys(script("^KR^Amem.txt<Enter>"));
  hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(row(2).substr(0, 42), "Error reading file D:\\mem.txt. Press <ESC>");
  start("ab", 0, 0, 0, false);
  edit("^KR^Amem.txt<Enter><Esc><F10>");
  EXPECT_EQ(text(), "ab");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
}

TEST_F(BlockTest, WriteBlockToFile) {
  dir.write("out.txt", "old");
  start("abcdef", 0, 1, 4, true);
  // N asks for a name again; the new file ends with 1Ah.
  edit("^KW^Aout.txt<Enter>n^Anew.txt<Enter><F10>");
  EXPECT_EQ(dir.read("out.txt"), "old");
  EXPECT_EQ(dir.read("new.txt"), "bcd\x1A");
  edit("^KWout.txt<Enter>y<F10>");
  EXPECT_EQ(dir.read("out.txt"), "bcd\x1A");
  // The default extension, the name's own case.
  edit("^KW^Ablock<Enter><F10>");
  EXPECT_EQ(dir.read("block.BAT"), "bcd\x1A");
  // A name that cannot be created is named and asked for again.
  edit("^KW^Anodir\\x.txt<Enter><Esc>^A<Enter><F10>");
  EXPECT_FALSE(dir.exists("nodir"));
  EXPECT_EQ(text(), "abcdef");
  EXPECT_FALSE(MODIFIEDFILEBINARYEDITOR(ed));
  // A read-only file is not replaced: the name is asked for again.
  dir.write("out.txt", "ro");
  chmod((dir.path() / "out.txt").c_str(), 0444);
  edit("^KW^Aout.txt<Enter>y<Esc>^A<Enter><F10>");
  EXPECT_EQ(dir.read("out.txt"), "ro");
  // Nothing to write from a hidden block: no prompt comes.
  start("abcdef", 0, 1, 4, false);
  edit("^KW<F10>");
}

// A write that fails (here at a file-size limit, as on a full disk) says
// "Disk full" and goes back to editing; the old file stays as it was.
TEST_F(BlockTest, AFailedWriteLeavesTheOldFile) {
  dir.write("out.txt", "old");
  start("abcdef", 0, 1, 4, true);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = 2;
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(2);
    hl::keys(script("^KW^Aout.txt<Enter>y<Esc>z<F10>"));
    hl::run([&] { USEBINARYEDITOR(ed, ""); });
    _exit(text() == "zabcdef" && hl::keysLeft() == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read("out.txt"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // X.BAT, out.txt
}

TEST_F(BlockTest, PrintBlock) {
  start("ab\r\ncd", 0, 1, 4, false);
  edit("^KP<F10>");
  EXPECT_EQ(printed(), "ab\r\ncd\r");
  std::filesystem::remove(dir.path() / "printer.out");
  start("ab\r\ncd", 0, 1, 4, true);
  edit("^KP<F10>");
  EXPECT_EQ(printed(), "b\r\n");
  std::filesystem::remove(dir.path() / "printer.out");
  // A key waiting stops the printing and is taken.
  start("ab\r\ncd", 0, 0, 0, false);
  edit("^KPx<F10>", 0);
  EXPECT_EQ(printed(), "a");
  EXPECT_EQ(text(), "ab\r\ncd");
}

}  // namespace

// Undoing a line break typed into an empty text takes the text's closing line
// end with it: the block's end, marked on the new line, stays inside the
// text (a move of the block read and wrote past its end).
TEST_F(BlockTest, AnUndoneLineBreakLeavesNoMarkerPastTheEnd) {
  load("");
  edit("<Enter>^K^K^UV^KV<F10>");
  EXPECT_EQ(text(), "V");
  EXPECT_LE(ed.BLOCKEND, ed.EOTEXT);
  EXPECT_LE(ed.BLOCKSTART, ed.BLOCKEND);
}
