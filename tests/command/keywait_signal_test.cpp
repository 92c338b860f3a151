// SIGTERM and SIGHUP while the interpreter waits for a key (PAUSE, CHOICE)
// in VORNAX's Os shell end the program at once, and the editor's unsaved text
// is rescued beside its file, as at the menu bar.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;

TEST(KeyWaitSignals, EndTheWaitAndTheUnsavedTextIsKept) {
  struct Wait {
    const char* batch;
    const char* prompt;
    int sig;
  };
  const Wait waits[] = {
      {"@ECHO OFF\r\nPAUSE\r\n", "Press any key to continue", SIGTERM},
      {"@ECHO OFF\r\nCHOICE /C:YN Go on\r\n", "Go on [Y,N]?", SIGHUP},
  };
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.batch);
    testsupport::TempDir dir;
    dir.write("WAIT.BAT", w.batch);
    PtyScreen s(testsupport::buildDir() / "vornax", testsupport::vornaxOptions(dir));
    ASSERT_TRUE(testsupport::pastBanner(s));
    s.send("\x1b");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "F10"; })) << s.screenText();
    s.send("kept");
    ASSERT_TRUE(s.waitUntil([&] { return s.text(7, 2, 18) == "Line 1    Col 5   "; })) << s.screenText();
    s.send("\x1b[21~");  // F10: at the bar, the text unsaved
    ASSERT_TRUE(s.waitUntil([&] { return s.text(1, 25, 3) == "ESC"; })) << s.screenText();
    s.send("fo");  // File > Os shell
    ASSERT_TRUE(s.waitForText("Dos Command")) << s.screenText();
    s.send("WAIT\r");
    ASSERT_TRUE(s.waitForText(w.prompt)) << s.screenText();
    s.signal(w.sig);
    ASSERT_TRUE(s.waitForExit()) << s.screenText();
    EXPECT_EQ(s.termSignal(), w.sig);
    EXPECT_NE(dir.read("NONAME.SAV").find("kept"), std::string::npos);
  }
}

}  // namespace
