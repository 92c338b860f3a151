/*
 * Gives an editor test a fresh console and its own drive D:, then turns bytes and key strings into
 * runs of the editor. Text goes in through a real file, and the outcome is read from the control
 * block's buffer or from the screen. The block keeps its state between runs, so a second edit goes
 * on where the first ended unless load comes between.
 */
#include "tests/editor/editor_fixture.h"

#include <cctype>
#include <cstdlib>

#include "dos/dos.h"
#include "dos/dospath.h"

namespace hl = console::headless;

void EditorTest::SetUp() {
  hl::start();
  // CHDIR finds the temporary directory through this variable, so it is set first.
  setenv("DOS_DRIVE_D", dir.path().c_str(), 1);
  dos::resetDosState();
  CHDIR("D:\\");
  ASSERT_EQ(IORESULT(), 0);
  ASSERT_EQ(INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 80, 24, true, EDOPTINSERT + EDOPTINDENT,
                             ".BAT", EXITCOMMANDS, nullptr, initCalled),
            0);
}

void EditorTest::TearDown() {
  RELEASEBINARYEDITORHEAP(ed);
  unsetenv("DOS_DRIVE_D");
  dos::resetDosState();
}

uint16_t EditorTest::load(const std::string& bytes, const std::string& name) {
  dir.write(name, bytes);
  const uint16_t r = READFILEBINARYEDITOR(ed, name);
  RESETBINARYEDITOR(ed);
  return r;
}

std::string EditorTest::script(const std::string& keys) {
  std::string s;
  for (size_t i = 0; i < keys.size(); ++i) {
    // A caret counts only before a letter: ^k becomes <Ctrl-K>, while ^1 or a caret at the end
    // stays as typed.
    if (keys[i] == '^' && i + 1 < keys.size() && std::isalpha(uint8_t(keys[i + 1]))) {
      s += std::string("<Ctrl-") + char(std::toupper(uint8_t(keys[i + 1]))) + ">";
      ++i;
    } else {
      s += keys[i];
    }
  }
  return s;
}

uint16_t EditorTest::edit(const std::string& keys, unsigned gapMs) {
  hl::keys(script(keys), gapMs);
  // This value remains if the run stops before the editor returns, and so cannot pass for the 2
  // that check expects.
  uint16_t code = 0xEEEE;
  const hl::RunResult r = hl::run([&] { code = USEBINARYEDITOR(ed, ""); });
  EXPECT_EQ(r.failure, "");
  // Keys left over mean that the editor ended too early, which an empty failure text does not
  // show.
  EXPECT_EQ(hl::keysLeft(), 0u);
  return code;
}

std::string EditorTest::text() const {
  return std::string(reinterpret_cast<const char*>(ed.BUFFER), ed.EOTEXT);
}

std::string EditorTest::row(int r) const { return hl::rowText(r); }

void EditorTest::check(const KEYCASE& c) {
  SCOPED_TRACE(c.name);
  ASSERT_EQ(load(c.file), 0);
  ed.CURSORPOS = c.start;
  ed.OPTIONS = EDOPTINSERT + EDOPTINDENT;
  EXPECT_EQ(edit(c.keys + "<F10>"), 2);
  EXPECT_EQ(text(), c.after);
  EXPECT_EQ(ed.CURSORPOS, c.cursor);
}
