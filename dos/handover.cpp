// The terminal handed over to child programs and to the console they talk
// to, and Ctrl-C kept from ending this program meanwhile.
#include <signal.h>

#include "console/backend.h"
#include "dos/exec.h"

namespace dos {

namespace {

volatile sig_atomic_t gInterrupted = 0;

int gHandoverDepth = 0;
bool gTerminalHandedOver = false;  // a real terminal, not the tests' headless one
struct sigaction gOldInt, gOldQuit;

void onInterrupt(int) { gInterrupted = 1; }

}  // namespace

void beginHandover() {
  if (gHandoverDepth++ > 0) return;
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a key wait ends on Ctrl-C
  sigaction(SIGINT, &sa, &gOldInt);
  sigaction(SIGQUIT, &sa, &gOldQuit);
  gInterrupted = 0;
  // A back-end without a terminal (the tests' headless one) has none to
  // give: keys then come from its own input.
  gTerminalHandedOver = !console::hasBackend() || console::backend().hasTerminal();
  if (console::hasBackend()) console::backend().suspend();
}

void endHandover() {
  if (gHandoverDepth == 0 || --gHandoverDepth > 0) return;
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGQUIT, &gOldQuit, nullptr);
  if (console::hasBackend()) console::backend().resume();
}

bool takeInterrupt() noexcept {
  const bool was = gInterrupted != 0;
  gInterrupted = 0;
  return was;
}

bool handoverActive() noexcept { return gHandoverDepth > 0; }
bool terminalHandedOver() noexcept { return gTerminalHandedOver; }
bool interruptPending() noexcept { return gInterrupted != 0; }

}  // namespace dos
