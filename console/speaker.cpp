// The speaker, DELAY and HALT, through the current back-end.
#include <cstdio>
#include <cstdlib>

#include "console/backend.h"
#include "console/crt.h"

void SOUND(unsigned hz) {
  // A pitch of 18 or less is ignored, so SOUND(0) leaves a sounding tone on; NOSOUND ends it.
  if (hz <= 18 || !console::hasBackend()) return;
  console::backend().sound(hz);
}

void NOSOUND() {
  if (console::hasBackend()) console::backend().noSound();
}

void DELAY(unsigned ms) {
  if (!console::hasBackend()) return;
  // Shown before the wait, so that what was drawn is visible during the pause.
  console::presentDisplay();
  console::backend().delay(ms);
  console::markShown();
}

void HALT(int code) {
  if (console::hasBackend()) {
    console::presentDisplay();
    // The terminal back-end gives the terminal back and exits in here; the exit below serves a run
    // without a back-end.
    console::backend().halt(code);
  }
  std::fflush(stdout);
  std::exit(code);
}
