// The bash completion of each program (completion/NAME), run by bash as it
// completes a word: the words offered for a command line in a directory of
// real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The words the completion of `words`[0] offers for word `index` of the
// command line, sorted, one a line.
std::string offered(const testsupport::TempDir& dir, const std::vector<std::string>& words, int index) {
  // The first word picks both the script and the function called below, so it must be the name of
  // a file in completion/.
  const fs::path script = testsupport::sourceDir() / "completion" / words[0];
  std::string line;
  // Single quotes keep an empty word as an element of its own, so `index` still counts right:
  // {"vxshow", "", "ONE.PIC"} becomes 'vxshow' '' 'ONE.PIC'. A word must not hold a single quote
  // itself.
  for (const std::string& w : words) line += " '" + w + "'";
  // Sets by hand what bash sets when Tab is pressed, calls the function and prints the array it
  // fills. The exit status is that of sort, the end of the pipe, so a function that fails can show
  // only in what it writes to standard error. Sorting by bytes puts capitals before small letters,
  // as the wanted strings have them.
  const std::string program = "source '" + script.string() + "'; COMP_WORDS=(" + line + "); COMP_CWORD=" +
                              std::to_string(index) + "; _vornax_" + words[0] +
                              "; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
  const auto r = testsupport::runProgram("/bin/bash", {"--norc", "-c", program}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // printf runs its format once even for an empty array, so a lone newline means that no word was
  // offered.
  return r.out == "\n" ? "" : r.out;
}

}  // namespace

TEST(Completion, OffersScreenNumbersFileNamesAndOptions) {
  testsupport::TempDir dir;
  dir.write("MYSCRNS.SCR", std::string(3 * 4000, ' '));  // the template and screens 1 and 2
  dir.write("ONE.PIC", std::string(4000, ' '));
  dir.write("NOTES.TXT", "not a screen file\n");
  dir.write("MENU.BAT", "@ECHO OFF\r\n");
  dir.write("screens/OLD.SCR", std::string(8000, ' '));
  struct Case {
    std::vector<std::string> words;
    int index;
    std::string want;
  };
  // `index` counts the program as word 0. Words after the completed one matter too: word 1 of
  // "vxshow '' ONE.PIC" is offered 0 because of the file in word 2, which holds 4000 bytes, one
  // screen.
  const std::vector<Case> cases = {
      {{"vxshow", "", "MYSCRNS.SCR"}, 1, "0\n1\n2\n"},
      {{"vxshow", "1", "MYSCRNS.SCR"}, 1, "1\n"},
      {{"vxshow", "", "ONE.PIC"}, 1, "0\n"},
      {{"vxshow", "", "MISSING.SCR"}, 1, ""},
      {{"vxshow", "", "NOTES.TXT"}, 1, ""},
      {{"vxshow", "3", ""}, 2, "MYSCRNS.SCR\nONE.PIC\nscreens\n"},
      {{"vxshow", "3", "screens/"}, 2, "screens/OLD.SCR\n"},
      {{"vxshow", "--"}, 1, "--export\n--help\n--import\n--version\n"},
      {{"vxshow", "--import", "N"}, 2, "NOTES.TXT\n"},
      {{"vxshow", "--import", "LOGO.ANS", ""}, 3, "MYSCRNS.SCR\nONE.PIC\nscreens\n"},
      {{"vxshow", "--export", ""}, 2, "ans\nbin\nxb\n"},
      {{"vxshow", "--export", "ans", "--"}, 3, "--author\n--group\n--ice\n--title\n"},
      {{"vxshow", "--export", "ans", "--title", ""}, 4, ""},
      {{"vxshow", "--export", "bin", "2", "M"}, 4, "MYSCRNS.SCR\n"},
      {{"vornax", "M"}, 1, "MENU.BAT\nMYSCRNS.SCR\n"},
      {{"vornax", "--"}, 1, "--\n--help\n--version\n"},
      {{"vxcmd", "/C"}, 1, "/C\n/CHECK\n"},
      {{"vxcmd", "/CHECK", "ME"}, 2, "MENU.BAT\n"},
      {{"vxcmd", "N"}, 1, "NOTES.TXT\n"},
      {{"qnt", "-"}, 1, "--data\n--export-csv\n--export-vcard\n--help\n--import\n--version\n-h\n"},
      {{"qnt", "--data", "scr"}, 2, "screens\n"},
      {{"qnt", "--import", "N"}, 2, "NOTES.TXT\n"},
      {{"qnt", "--data", "screens", "--"}, 3, "--data\n--export-csv\n--export-vcard\n--import\n"},
      {{"vxmenu", "--v"}, 1, "--version\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    SCOPED_TRACE(shown + "word " + std::to_string(c.index));
    EXPECT_EQ(offered(dir, c.words, c.index), c.want);
  }
}
