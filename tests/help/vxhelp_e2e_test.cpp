// Help in build/vornax on a pseudo-terminal: the three help keys as an xterm
// sends them reach their topics, and Esc gives the menu bar back.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

using testsupport::PtyScreen;

TEST(HelpEndToEnd, TheHelpKeysOpenTheirTopicsAndEscGivesTheBarBack) {
  testsupport::TempDir dir;
  PtyScreen s(testsupport::buildDir() / "vornax", testsupport::vornaxOptions(dir, "color"));
  ASSERT_TRUE(testsupport::pastBanner(s));
  const std::string bar = s.screenText();
  struct KEY {
    const char* bytes;
    const char* title;
  };
  const KEY keys[] = {{"\x1bOP", " Main Menu Help "},
                      {"\x1b[1;5P", " File Help "},
                      {"\x1b[1;3P", " Load A Screen File Help "}};
  for (const KEY& k : keys) {
    SCOPED_TRACE(k.title);
    s.send(k.bytes);
    ASSERT_TRUE(s.waitForText(k.title)) << s.screenText();
    EXPECT_EQ(s.text(15, 22, 3), "╚══");
    s.send("\x1b");
    ASSERT_TRUE(s.waitUntil([&] { return s.screenText() == bar; })) << s.screenText();
  }
  s.send("q");
  ASSERT_TRUE(s.waitForExit()) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}
