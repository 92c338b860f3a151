// The shutdown hook.
#include "console/shutdown.h"

namespace {
// Read by a signal handler, hence volatile.
void (*volatile gHook)() = nullptr;
}

void SETSHUTDOWNHOOK(void (*hook)()) noexcept { gHook = hook; }

void (*SHUTDOWNHOOK() noexcept)() { return gHook; }

bool SHUTDOWNHOOKSET() noexcept { return gHook != nullptr; }

void RUNSHUTDOWNHOOK() noexcept {
  void (*hook)() = gHook;
  gHook = nullptr;
  if (hook) hook();
}
