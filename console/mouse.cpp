// The mouse driver: the state INT 33h reports and the queue of events the
// back-end delivers while a program has reset the mouse.
#include "console/mouse.h"

#include <cstdlib>
#include <deque>
#include <string_view>

#include "console/backend.h"
#include "console/crt.h"
#include "console/textmode.h"

namespace {

// A second press of the same button on the same cell within this time is a
// double click, as desktop settings usually have it.
constexpr uint64_t kDoubleClickMs = 500;
// Events kept while the program is busy; later ones are dropped.
constexpr size_t kQueueLimit = 64;
constexpr int kButtons = 3;

struct MouseState {
  bool active = false;
  int shown = -1;  // the driver's cursor count: visible at 0 and above
  uint8_t wake = MOUSEWAKEDEFAULT;
  int col = 1;
  int row = 1;
  uint8_t buttons = 0;
  std::deque<MOUSEEVENT> queue;
  MOUSEBUTTON lastPress = MOUSEBUTTON::NONE;
  int lastCol = 0;
  int lastRow = 0;
  uint64_t lastPressMs = 0;
  bool lastWasDouble = false;
};

MouseState gMouse;

bool disabledByEnvironment() {
  const char* v = std::getenv("DOS_MOUSE");
  return v && std::string_view(v) == "off";
}

uint8_t wakeBit(MOUSEKIND kind) {
  switch (kind) {
    case MOUSEKIND::PRESS: return MOUSEWAKEPRESS;
    case MOUSEKIND::RELEASE: return MOUSEWAKERELEASE;
    case MOUSEKIND::MOTION: return MOUSEWAKEMOTION;
    case MOUSEKIND::WHEELUP:
    case MOUSEKIND::WHEELDOWN: return MOUSEWAKEWHEEL;
  }
  return 0;
}

uint8_t buttonBit(MOUSEBUTTON b) { return b == MOUSEBUTTON::NONE ? 0 : uint8_t(1u << unsigned(b)); }

}  // namespace

bool MOUSERESET(int& BUTTONS) {
  gMouse.queue.clear();
  gMouse.shown = -1;
  gMouse.wake = MOUSEWAKEDEFAULT;
  gMouse.buttons = 0;
  gMouse.lastPress = MOUSEBUTTON::NONE;
  const bool there = console::hasBackend() && !disabledByEnvironment() && console::backend().hasMouse();
  if (there && !gMouse.active) console::backend().reportMouse(true);
  gMouse.active = there;
  BUTTONS = there ? kButtons : 0;
  return there;
}

bool MOUSEACTIVE() noexcept { return gMouse.active; }

void MOUSEOFF() {
  if (gMouse.active && console::hasBackend()) console::backend().reportMouse(false);
  gMouse.active = false;
  gMouse.queue.clear();
  gMouse.buttons = 0;
}

void MOUSESHOW() noexcept { ++gMouse.shown; }
void MOUSEHIDE() noexcept { --gMouse.shown; }

void MOUSESTATUS(int& COL, int& ROW, uint8_t& BUTTONS) noexcept {
  COL = gMouse.col;
  ROW = gMouse.row;
  BUTTONS = gMouse.buttons;
}

void MOUSEWAKE(uint8_t MASK) noexcept { gMouse.wake = MASK; }

bool MOUSEREAD(MOUSEEVENT& EVENT) {
  if (gMouse.queue.empty()) return false;
  EVENT = gMouse.queue.front();
  gMouse.queue.pop_front();
  return true;
}

bool ISMOUSEKEY(uint16_t WORD) noexcept { return WORD == MOUSEKEYWORD; }

namespace console {

void pushMouseEvent(MOUSEKIND kind, MOUSEBUTTON button, int col, int row) {
  if (!gMouse.active) return;
  if (col < 1) col = 1;
  if (col > TEXTCOLS()) col = TEXTCOLS();
  if (row < 1) row = 1;
  if (row > TEXTROWS()) row = TEXTROWS();
  gMouse.col = col;
  gMouse.row = row;
  int clicks = 1;
  if (kind == MOUSEKIND::PRESS) {
    const uint64_t now = hasBackend() ? backend().elapsedMs() : 0;
    const bool again = button == gMouse.lastPress && col == gMouse.lastCol && row == gMouse.lastRow &&
                       now - gMouse.lastPressMs <= kDoubleClickMs && !gMouse.lastWasDouble;
    clicks = again ? 2 : 1;
    gMouse.lastWasDouble = again;
    gMouse.lastPress = button;
    gMouse.lastCol = col;
    gMouse.lastRow = row;
    gMouse.lastPressMs = now;
    gMouse.buttons |= buttonBit(button);
  } else if (kind == MOUSEKIND::RELEASE) {
    gMouse.buttons &= uint8_t(~buttonBit(button));
  }
  // Only the kinds the program waits for are kept, each with its key word,
  // so every MOUSEKEYWORD read finds its event.
  if (!(gMouse.wake & wakeBit(kind)) || gMouse.queue.size() >= kQueueLimit) return;
  gMouse.queue.push_back({kind, button, col, row, clicks});
  pushKey(MOUSEKEYWORD);
}

void resetMouse() noexcept { gMouse = MouseState{}; }

}  // namespace console
