// Makes the example files with VORNAX itself: it starts build/vornax in a
// pseudo-terminal in a fresh directory and types what a user would type, then
// copies what VORNAX wrote into the examples directory.
//
//   MENUS.SCR   painted in the screen generator: a template (a blue page in a
//               double frame with a title) and screen 1 (the menu's choices)
//   VxMenu.dta  entered in Menu > Enter data for menu
//
//   paint_examples EXAMPLES-DIRECTORY
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;
using testsupport::PtyScreen;

namespace {

const std::string F10 = "\x1b[21~", DOWN = "\x1b[B", RIGHT = "\x1b[C", LEFT = "\x1b[D", HOME = "\x1b[H",
                  END = "\x1b[F", PGUP = "\x1b[5~", ENTER = "\r", ESC = "\x1b";

constexpr uint32_t BLUE = 0x0000AA;

std::string times(std::string_view key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// Fails the run with the screen as it is.
[[noreturn]] void fail(PtyScreen& s, std::string_view what) {
  std::cerr << "paint_examples: " << what << "\n" << s.screenText() << "\n";
  std::exit(1);
}

void expect(PtyScreen& s, std::string_view text) {
  if (!s.waitForText(text)) fail(s, std::string("no \"") + std::string(text) + "\"");
}

// F10 in the generator, then line `line` of its command menu.
void command(PtyScreen& s, int line) {
  s.send(F10);
  expect(s, "Quit screen generator");
  s.send(times(DOWN, line - 1) + ENTER);
}

// A colour from the generator's colour list (0 black ... 15 white), the
// command menu closed afterwards.
void colour(PtyScreen& s, bool background, int c) {
  command(s, background ? 2 : 1);
  expect(s, "LightMagenta");
  s.send(times(DOWN, c) + ENTER);
  expect(s, "Quit screen generator");
  s.send(ESC);
  if (!s.waitUntil([&] { return s.text(2, 2, 10).find("Change") == std::string::npos; })) fail(s, "menu stays");
}

// Moves the generator's cursor to (col, row) from wherever it is, with keys
// that write nothing.
void moveTo(PtyScreen& s, int col, int row) {
  s.send(HOME + PGUP + times(DOWN, row - 1) + times(RIGHT, col - 1 + (row - 1)));
  if (!s.waitUntil([&] { return s.cursorCol() == col && s.cursorRow() == row; })) fail(s, "the cursor went astray");
}

// Types text at (col, row).
void writeAt(PtyScreen& s, int col, int row, std::string_view text) {
  moveTo(s, col, row);
  s.send(text);
  if (!s.waitUntil([&] { return s.text(col, row, int(text.size())) == text; })) fail(s, "the text did not appear");
}

// The template: blanks in white on blue everywhere, a double frame from
// (3, 2) to (78, 24), the title.
void paintTemplate(PtyScreen& s) {
  colour(s, true, 1);
  colour(s, false, 15);
  for (int row = 1; row <= 25; ++row) {
    moveTo(s, 1, row);
    s.send(std::string(80, ' '));
    if (!s.waitUntil([&] { return s.cell(80, row).bg.rgb == BLUE; })) fail(s, "the row was not painted");
  }
  command(s, 7);  // box mode on
  expect(s, "Quit screen generator");
  s.send(ESC);
  if (!s.waitUntil([&] { return s.text(2, 2, 10).find("Change") == std::string::npos; })) fail(s, "menu stays");
  command(s, 8);  // double lines
  s.send(ESC);
  if (!s.waitUntil([&] { return s.text(2, 2, 10).find("Change") == std::string::npos; })) fail(s, "menu stays");
  moveTo(s, 3, 2);
  s.send("W" + std::string(74, 'R') + "E");
  for (int row = 3; row <= 23; ++row) {
    moveTo(s, 3, row);
    s.send("F");
    moveTo(s, 78, row);
    s.send("F");
  }
  moveTo(s, 3, 24);
  s.send("S" + std::string(74, 'R') + "D");
  if (!s.waitUntil([&] { return s.text(78, 24, 1) == "╝"; })) fail(s, "the frame is not closed");
  command(s, 7);  // box mode off
  s.send(ESC);
  if (!s.waitUntil([&] { return s.text(2, 2, 10).find("Change") == std::string::npos; })) fail(s, "menu stays");
  colour(s, false, 14);
  writeAt(s, 28, 4, "The VORNAX example menus");
  colour(s, false, 11);
  writeAt(s, 5, 22, "Made with the screen generator of VORNAX");
}

// Screen 1: the template with the menu's choices.
void paintChoices(PtyScreen& s) {
  command(s, 4);  // load the template
  expect(s, "The VORNAX example menus");
  colour(s, true, 1);
  colour(s, false, 15);
  const char* lines[] = {"1   Show the welcome screen", "2   List this directory", "3   Show HELLO.BAT",
                         "4   Say which DOS this is"};
  for (int k = 0; k < 4; ++k) writeAt(s, 26, 9 + 2 * k, lines[k]);
  colour(s, false, 14);
  writeAt(s, 26, 18, "Type a number and Enter; Enter alone ends.");
}

// Saves the design and leaves the generator.
void saveAndQuit(PtyScreen& s) {
  command(s, 5);
  if (!s.waitUntil([&] { return s.text(2, 2, 10).find("Change") == std::string::npos; })) fail(s, "not saved");
  command(s, 10);
  expect(s, "ESC-Cancel");
}

// Adds a screen to the file in use through Screens > Add.
void addScreen(PtyScreen& s) {
  s.send(HOME + RIGHT);
  expect(s, "Add a new screen to the file");
  s.send("A");
  if (!s.waitUntil([&] { return s.text(1, 25, 3) != "ESC" && s.text(3, 10, 4) != "Quit"; })) fail(s, "no generator");
  if (!s.waitUntil([&] { return s.screenText().find("Formatting") == std::string::npos; })) fail(s, "still formatting");
}

void enterMenuData(PtyScreen& s) {
  s.send(HOME + RIGHT + RIGHT + RIGHT);
  expect(s, "Run personalized menu");
  s.send("E");
  expect(s, "Data Entry for Customized Batch File Menu");
  const char* fields[] = {"VORNAX example menu", "1",  "Show the welcome screen", "2", "List this directory",
                          "3",                   "Show HELLO.BAT", "4",         "Say which DOS this is"};
  for (const char* f : fields) {
    s.send(std::string(f) + ENTER);
    if (!s.waitForText(f)) fail(s, std::string("field ") + f);
  }
  s.send(ESC);
  expect(s, "Save this data?");
  s.send("Y");
  expect(s, "ESC-Cancel");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: paint_examples EXAMPLES-DIRECTORY\n";
    return 2;
  }
  const fs::path examples = argv[1];
  testsupport::TempDir dir;
  testsupport::PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", "color"}, {"COLORTERM", "truecolor"}, {"DOS_SOUND", "off"}};
  PtyScreen s(testsupport::buildDir() / "vornax", o);
  expect(s, "V O R N A X   v. I");
  s.send("x");
  expect(s, "ESC-Cancel");

  s.send("F");
  expect(s, "New file");
  s.send("N");
  expect(s, "File to start");
  s.send(std::string("MENUS.SCR") + ENTER);
  expect(s, "ESC-Cancel");

  addScreen(s);
  paintTemplate(s);
  saveAndQuit(s);
  addScreen(s);
  paintChoices(s);
  saveAndQuit(s);
  enterMenuData(s);

  s.send("\x1bq");  // Alt-Q
  if (!s.waitForExit()) fail(s, "VORNAX did not end");
  for (const char* name : {"MENUS.SCR", "VxMenu.dta"}) {
    fs::copy_file(dir.path() / name, examples / name, fs::copy_options::overwrite_existing);
    std::cout << "wrote " << (examples / name).string() << "\n";
  }
  return 0;
}
