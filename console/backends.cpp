// The current back-end, and the display presented through it.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/backend.h"
#include "console/bios.h"
#include "console/crt.h"
#include "console/mouse.h"
#include "console/textmode.h"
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
  if (TEXTCOLS() != SCREENCOLS || TEXTROWS() != SCREENROWS) {
    // A larger text mode: its cells row by row, the top-left 80x25 from
    // display memory.
    static std::vector<uint8_t> whole;
    f.cols = TEXTCOLS();
    f.rows = TEXTROWS();
    whole.resize(size_t(f.cols) * size_t(f.rows) * 2);
    for (int r = 0; r < f.rows; ++r)
      for (int c = 0; c < f.cols; ++c) {
        const uint8_t* cell = TEXTCELL(c, r);
        whole[(size_t(r) * size_t(f.cols) + size_t(c)) * 2] = cell[0];
        whole[(size_t(r) * size_t(f.cols) + size_t(c)) * 2 + 1] = cell[1];
      }
    f.cells = whole.data();
  }
  gBackend->present(f);
  gLastShownMs = gBackend->elapsedMs();
}

void markShown() {
  if (gBackend) gLastShownMs = gBackend->elapsedMs();
}

uint64_t msSinceShown() { return gBackend ? gBackend->elapsedMs() - gLastShownMs : 0; }

}  // namespace console
