// Find, Find and replace and Find next, typed at their prompts: the text and
// the cursor after the run tell what the search found and replaced.
#include <iterator>
#include <random>
#include <string>

#include "console/headless.h"
#include "editor/binedwork.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace hl = console::headless;

// The keys of ^Q F and ^Q A with their answers; ^A first empties each
// prompt's default, so every answer is exactly what is written.
std::string find(const std::string& what, const std::string& options) {
  // The answers are read as key script, not as plain text, so an answer may itself hold keys such
  // as ^P^M.
  return "^QF^A" + what + "<Enter>^A" + options + "<Enter>";
}
std::string replace(const std::string& what, const std::string& with, const std::string& options) {
  return "^QA^A" + what + "<Enter>^A" + with + "<Enter>^A" + options + "<Enter>";
}
// Needed wherever the message is expected, since the editor waits for this key before it takes the
// next one.
const std::string NOTFOUND = "<Esc>";  // answers "Search string not found. Press <ESC>"

using Case = KEYCASE;
using FindTest = EditorTest;

// A forward match leaves the cursor behind its last character, a backward one on its first. With G
// the search covers the whole text from any cursor position and the count is ignored: "12GU" ends
// at 11, behind the last ECHO.
TEST_F(FindTest, Find) {
  // The a's stand at 0, 3, 6 and 9. From 1 the second one ahead is at 6, so the cursor ends at 7;
  // from 11 the third one back is at 3. The options "u0b3" collect the digits 0 and 3 into the
  // count 3.
  const std::string t = "a1 a2 a3 a4";
  const Case cases[] = {
      {"U finds ECHO", "rem ECHO x", 0, find("echo", "U"), "rem ECHO x", 8},
      {"without U it does not", "rem ECHO x", 0, find("echo", "") + NOTFOUND, "rem ECHO x", 0},
      {"W skips echoes", "echoes echo", 0, find("echo", "W"), "echoes echo", 11},
      {"W: a digit is a word character too", "echo1 echo", 0, find("echo", "w"), "echo1 echo", 10},
      {"the count 2 finds the second after the cursor", t, 1, find("a", "2"), t, 7},
      {"b3 finds the third before it", t, 11, find("a", "b3"), t, 3},
      {"0 counts as 1", t, 1, find("a", "0"), t, 4},
      {"digits between the letters", t, 11, find("a", "u0b3"), t, 3},
      {"G goes to the last match", "x echo ECHO y", 7, find("echo", "12GU"), "x echo ECHO y", 11},
      {"G12U is the same", "x echo ECHO y", 7, find("echo", "G12U"), "x echo ECHO y", 11},
      {"backwards to the match start", "ab ab", 5, find("ab", "b"), "ab ab", 3},
      {"a match past the range end is not found", "ab", 0, find("abc", "") + NOTFOUND, "ab", 0},
      {"not found leaves the cursor behind the last match", t, 0, find("a", "9") + NOTFOUND, t, 10},
      {"L with no block finds nothing and says nothing", t, 4, find("a", "L"), t, 0},
      {"the empty find string leaves the cursor", t, 4, find("", ""), t, 4},
      {"Smyth finds Smith with S", "Mr Smith here", 0, find("Smyth", "S"), "Mr Smith here", 8},
      {"S keeps the whole-word test", "Smithers", 0, find("Smyth", "S") + NOTFOUND, "Smithers", 0},
      {"sound codes drop repeats: Ashcraft", "x Ashcroft", 0, find("Ashcraft", "S"), "x Ashcroft", 10},
      {"without S Smyth is not Smith", "Mr Smith", 0, find("Smyth", "") + NOTFOUND, "Mr Smith", 0},
      {"letters outside the list are ignored", "rem ECHO", 0, find("echo", "XU"), "rem ECHO", 8},
      {"the search starts at the line end beyond it", "ab  \r\nab", 0,
       "<End><Right><Right>" + find("ab", ""), "ab\r\nab", 6},
      {"Find next repeats the search", t, 0, find("a", "") + "^L^L", t, 7},
      {"^U at a prompt abandons", t, 0, "^QF^U<Esc>", t, 0},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(FindTest, Replace) {
  const Case cases[] = {
      {"a by bb with GN gives six b", "aaa", 0, replace("a", "bb", "GN"), "bbbbbb", 6},
      {"backwards too", "aaa", 3, replace("a", "bb", "BGN"), "bbbbbb", 0},
      {"replace with nothing", "a-b-c", 0, replace("-", "", "gn"), "abc", 2},
      {"line ends typed with ^P join the lines", "a\r\nb\r\nc", 6, replace("^P^M^P^J", " ", "GN"),
       "a b c", 4},
      {"the count without G", "a a a a", 0, replace("a", "b", "2n"), "b b a a", 3},
      {"asked: Y, N, ^Y", "a a a", 0, replace("a", "b", "G") + "yn<Ctrl-Y>", "b a b", 5},
      {"asked: a replacement is not searched again", "aa", 0, replace("a", "aa", "G") + "yy",
       "aaaa", 4},
      {"Find next after replace asks again", "a a", 0, replace("a", "b", "") + "y^Ly", "b b", 3},
      {"^U at the question keeps what was replaced", "a a a", 0,
       replace("a", "b", "g") + "y<Ctrl-U><Esc>", "b a a", 3},
      {"W on the text as replaced", "--", 0, replace("-", "x", "GWN"), "x-", 1},
      {"backwards, W on the text as replaced", "--", 2, replace("-", "x", "BGWN"), "-x", 1},
      {"backwards: what a replacement left is searched on", "aaa", 3, replace("aa", "b", "BGN"),
       "ab", 1},
      // A sound-alike replacement takes out the match, whatever its length
      // beside the find string's: never the line end and what follows.
      {"a sound-alike match shorter than the find string", "Smith\r\nnext line", 0,
       replace("Smaaaath", "J", "SGN"), "J\r\nnext line", 1},
      {"the same, asked", "Smith\r\nnext line", 0, replace("Smaaaath", "J", "S") + "y",
       "J\r\nnext line", 1},
      {"a sound-alike match longer than the find string", "Smaaaath x", 0,
       replace("Smith", "J", "SN"), "J x", 1},
      {"L replaces inside the block only", "a a a", 0,
       "<Right><Right>^KB<Right>^KK" + replace("a", "b", "LN"), "a b a", 3},
      {"N: not found after the last", "ab", 0, replace("a", "b", "3N") + NOTFOUND, "bb", 1},
  };
  for (const Case& c : cases) check(c);
}

// Replace-all over random texts of a few letters, after a change in their
// middle (so that the text's free room lies there), forwards and backwards,
// against the same replacing done on a string; one ^U then gives the text
// back as it was before the replace-all.
TEST_F(FindTest, ReplacingAllAgreesWithReplacingOnAString) {
  // No blanks: a line the cursor leaves would lose those at its end.
  const char* const pieces[] = {"a", "b", "ab", "\r\n"};
  const char* const patterns[] = {"a", "ab", "ba", "aa", "bab"};
  const char* const replacements[] = {"", "x", "ab", "bab", "aaaa"};
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::string t;
    for (int i = 0; i < 200; ++i) t += pieces[pick(int(std::size(pieces)))];
    t += "end";
    const std::string pat = patterns[pick(int(std::size(patterns)))];
    const std::string with = replacements[pick(int(std::size(replacements)))];
    const bool back = pick(2) == 1;
    // Two letters typed on a line in the middle and stored by the move to
    // the top, in the run that replaces: what they make is read from a run
    // of its own.
    std::string before = "^QR";
    for (int i = pick(20); i > 0; --i) before += "<Down>";
    before += "ab^QR";
    ASSERT_EQ(load(t), 0);
    ed.CURSORPOS = 0;
    ASSERT_EQ(edit(before + "<F10>"), 2);
    const std::string typed = text();
    std::string want = typed;
    if (back) {
      for (size_t pos = want.size(); pos > 0;) {
        size_t p = pos;
        while (p > 0 && want.compare(p - 1, pat.size(), pat) != 0) --p;
        if (p == 0) break;
        want.replace(p - 1, pat.size(), with);
        pos = p - 1;
      }
    } else {
      for (size_t p = want.find(pat); p != std::string::npos; p = want.find(pat, p + with.size()))
        want.replace(p, pat.size(), with);
    }
    const std::string keys = before + (back ? "^QC" : "^QR") + replace(pat, with, back ? "BGN" : "GN");
    ASSERT_EQ(load(t), 0);
    ed.CURSORPOS = 0;
    ASSERT_EQ(edit(keys + "<F10>"), 2) << pat << " by " << with;
    EXPECT_EQ(text(), want) << pat << " by " << with << (back ? " backwards" : "");
    // A replace-all that changed nothing is no step: ^U takes the typing back.
    ASSERT_EQ(edit("^U<F10>"), 2);
    EXPECT_EQ(text(), want == typed ? t : typed) << pat << " by " << with << (back ? " backwards" : "");
  }
}

// Each of the three replacements adds two characters before the second line, so everything there
// moves by 6: the marker from 12 to 18, the block from 10 and 13 to 16 and 19.
TEST_F(FindTest, ReplacingAllMovesMarkersAndTheBlockWithTheText) {
  ASSERT_EQ(load("a1 a2 a3\r\nend"), 0);
  ed.CURSORPOS = 12;
  // Marker 0 behind every match; the block is the second line.
  EXPECT_EQ(edit("^K0<Home>^KB<End>^KK^QR" + replace("a", "xyz", "GN") + "^Q0<F10>"), 2);
  EXPECT_EQ(text(), "xyz1 xyz2 xyz3\r\nend");
  EXPECT_EQ(ed.CURSORPOS, 18);
  EXPECT_EQ(ed.BLOCKSTART, 16);
  EXPECT_EQ(ed.BLOCKEND, 19);
  EXPECT_TRUE(MODIFIEDFILEBINARYEDITOR(ed));
}

TEST_F(FindTest, ReplacingStopsWhenTheSpaceRunsOut) {
  // Ten bytes free: ten replacements of a by aa fit, the eleventh not.
  std::string file;
  while (file.size() + 52 <= size_t(ed.BUFSIZE - 10)) file += std::string(50, 'a') + "\r\n";
  // The loop stops with fewer than 52 bytes to go, so this count cannot be negative, and the file
  // ends up exactly ten bytes short of the buffer.
  file += std::string(ed.BUFSIZE - 10 - file.size(), 'a');
  ASSERT_EQ(load(file), 0);
  ed.CURSORPOS = 0;
  // Esc answers the message that comes when the eleventh replacement does not fit; F10 then ends
  // the run.
  edit(replace("a", "aa", "GN") + "<Esc><F10>");
  ASSERT_EQ(ed.EOTEXT, ed.BUFSIZE);
  // Ten of the first line's 50 a's became two each, which makes 60; from the old offset 52 on, the
  // text must be unchanged.
  EXPECT_EQ(text().substr(0, 62), std::string(60, 'a') + "\r\n");
  EXPECT_EQ(text().substr(62), file.substr(52));
}

TEST_F(FindTest, ThePromptsKeepTheirValues) {
  ASSERT_EQ(load("one two one"), 0);
  // The second ^Q F takes "one" and "2" as they are offered; Right brings
  // the old answer back a character at a time.
  EXPECT_EQ(edit(find("one", "") + "^QR^QF<Enter>2<Enter>^QR^QF<Right><Right><Enter><Enter><F10>"), 2);
  // The last search is for "on" with the kept count 2: the second "on" starts at 8, so the cursor
  // ends at 10.
  EXPECT_EQ(ed.CURSORPOS, 10);
  EXPECT_EQ(ed.DATAPTR->FINDSTR, "on");
  EXPECT_EQ(ed.DATAPTR->OPTSTR, "2");
}

TEST_F(FindTest, TheQuestionAndTheMessagesOnTheStatusLine) {
  ASSERT_EQ(load("x a"), 0);
  // The script holds neither an answer nor an exit key, so the run stops at the question and
  // leaves it on the screen to be inspected.
  hl::keys(script(replace("a", "b", "")));
  hl::RunResult r = hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_NE(r.failure, "");  // waits for the answer
  EXPECT_EQ(hl::text(1, 2, 16), "Replace (Y/N):  ");
  // Column 10 is the Y of "(Y/N)", shown in the text attribute, unlike the start of the line.
  EXPECT_EQ(hl::attrAt(10, 2), ed.DATAPTR->ATTR.TEXT);
  EXPECT_EQ(hl::attrAt(1, 2), ed.DATAPTR->ATTR.STATUS);
  // The cursor has been at the match and on the status line by turns.
  EXPECT_TRUE((hl::cursorRow() == 2 && hl::cursorCol() == 16) ||
              (hl::cursorRow() == 3 && hl::cursorCol() == 4));

  ASSERT_EQ(load("x"), 0);
  hl::keys(script(find("zz", "")));
  r = hl::run([&] { USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(hl::text(1, 2, 37), "Search string not found. Press <ESC> ");
  EXPECT_EQ(hl::attrAt(1, 2), ed.DATAPTR->ATTR.MESSAGE);
}

// An exit key at a prompt closes the prompt and the editor together and returns its usual code.
// The x was an answer to the find prompt, so it must not appear in the text.
TEST_F(FindTest, AnExitKeyAtAPromptEndsTheEditor) {
  ASSERT_EQ(load("ab"), 0);
  EXPECT_EQ(edit("^QF<F10>"), 2);
  ASSERT_EQ(load("ab"), 0);
  EXPECT_EQ(edit("^QAx<Enter><Alt-Q>"), 3);
  EXPECT_EQ(text(), "ab");
}

}  // namespace
