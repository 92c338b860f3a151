// The current back-end, and the display presented through it.
#include <cstdio>
#include <cstdlib>

#include "console/backend.h"
#include "console/bios.h"
#include "console/crt.h"
#include "console/mouse.h"
#include "console/video.h"

namespace console {
namespace {

std::unique_ptr<Backend> gBackend;
// When the display was last presented or a wait ended.
uint64_t gLastShownMs = 0;

Backend& requireBackend() {
  if (!gBackend) {
    std::fputs("console: no back-end installed\n", stderr);
    std::abort();
  }
  return *gBackend;
}

}  // namespace

void installBackend(std::unique_ptr<Backend> backend) {
  gBackend = std::move(backend);
  resetKeyboard();
  gLastShownMs = 0;
  resetMouse();
  resetVideo();
  setAdapter(gBackend->hasColour());
}

Backend& backend() { return requireBackend(); }
bool hasBackend() noexcept { return gBackend != nullptr; }
void removeBackend() { gBackend.reset(); }

void presentDisplay() {
  if (!gBackend) return;
  Frame f{DISPLAYMEMORY(), cursor().col, cursor().row, cursorVisible(), cursorBlock(), MONOCHROMEADAPTER()};
  gBackend->present(f);
  gLastShownMs = gBackend->elapsedMs();
}

void markShown() {
  if (gBackend) gLastShownMs = gBackend->elapsedMs();
}

uint64_t msSinceShown() { return gBackend ? gBackend->elapsedMs() - gLastShownMs : 0; }

}  // namespace console
