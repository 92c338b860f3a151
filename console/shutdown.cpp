// The shutdown hook.
#include "console/shutdown.h"

namespace {
void (*gHook)() = nullptr;
}

void SETSHUTDOWNHOOK(void (*hook)()) noexcept { gHook = hook; }

void RUNSHUTDOWNHOOK() noexcept {
  void (*hook)() = gHook;
  gHook = nullptr;
  if (hook) hook();
}
