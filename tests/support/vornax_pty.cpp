/*
 * Sets up a VORNAX session and brings it past the start-up banner, so that a test can begin at the
 * menu bar.
 */
#include "tests/support/vornax_pty.h"

namespace testsupport {

PtyOptions vornaxOptions(const TempDir& dir, const char* display) {
  PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", display}, {"COLORTERM", "truecolor"}, {"DOS_SOUND", "off"}};
  return o;
}

::testing::AssertionResult pastBanner(PtyScreen& s) {
  if (!s.waitForText("V O R N A X   v. I")) return ::testing::AssertionFailure() << "no banner\n" << s.screenText();
  s.send("x");
  // Waiting for both texts avoids going on with a half-drawn screen.
  if (!s.waitUntil([&] { return s.text(3, 10, 4) == "Quit" && s.text(1, 25, 3) == "ESC"; }))
    return ::testing::AssertionFailure() << "no menu bar\n" << s.screenText();
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
