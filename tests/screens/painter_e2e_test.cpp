// The screen generator in build/vornax on a real pseudo-terminal, ended from
// outside (SIGHUP, SIGTERM) while a painted screen is unsaved: the design is
// kept in a rescue screen file of a new name beside the file in use, which
// itself is left as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;

// Two 4000-byte records: the template of 'T's and screen 1 of 'S's.
std::string screenFile() {
  std::string s;
  for (const char c : {'T', 'S'})
    for (int i = 0; i < 2000; ++i) s += std::string{c, '\x07'};
  return s;
}

TEST(PainterEndToEnd, ASignalKeepsTheUnsavedDesignInARescueFile) {
  for (const int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    testsupport::TempDir dir;
    dir.write("MY.SCR", screenFile());
    dir.write("MY.RSC", "an older rescue");
    PtyScreen s(testsupport::buildDir() / "vornax", testsupport::vornaxOptions(dir));
    ASSERT_TRUE(testsupport::pastBanner(s));
    s.send("\x1b[C" "a");  // Screens > Add a new screen
    ASSERT_TRUE(s.waitForText(" File to load ")) << s.screenText();
    s.send("MY.SCR\r");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 1, 3) == "   "; })) << s.screenText();
    s.send("painted");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 1, 7) == "painted"; })) << s.screenText();
    s.signal(sig);
    ASSERT_TRUE(s.waitForExit()) << s.screenText();
    EXPECT_EQ(s.termSignal(), sig);
    EXPECT_FALSE(s.altScreen()) << "the terminal is given back";
    EXPECT_EQ(dir.read("MY.SCR"), screenFile());
    EXPECT_EQ(dir.read("MY.RSC"), "an older rescue") << "never over a file";
    const std::string rescued = dir.read("MY.RS1");
    ASSERT_EQ(rescued.size(), 8000u);
    EXPECT_EQ(rescued.substr(0, 4000), screenFile().substr(0, 4000)) << "the file's template first";
    EXPECT_EQ(rescued.substr(4000, 14), std::string("p\x0F" "a\x0F" "i\x0F" "n\x0F" "t\x0F" "e\x0F" "d\x0F"));
  }
}

}  // namespace
