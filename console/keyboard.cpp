// The keyboard buffer: READKEY's two reads, BIOSREADKEY, a paste, and the
// BIOS words of ASCII keys.
#include <deque>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/crt.h"

namespace console {
namespace {

// BIOS words, scan code high and character low, oldest first. Back-ends add to it through pushKey
// while they are polled.
std::deque<uint16_t> gKeys;
int gPendingScan = -1;  // the second half of an extended key READKEY owes
// KEYPRESSED presents the display once the program has been busy longer than
// this since it was last presented or a wait ended.
constexpr uint64_t kBusyMs = 100;

// US keyboard scan codes of the printable ASCII characters from 20h on.
constexpr uint8_t kScan[0x60] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};

// The display is presented first so that the user sees what the program is asking. A poll may
// return without a key, hence the loop, and markShown keeps the wait from counting as busy time.
void waitForKey() {
  presentDisplay();
  while (gKeys.empty()) backend().pollKeys(-1);
  markShown();
}

}  // namespace

// Both go together, or the owed half of an old key would be read as a new one.
void resetKeyboard() {
  gKeys.clear();
  gPendingScan = -1;
}

void pushKey(uint16_t biosKey) { gKeys.push_back(biosKey); }

// The character's scan code goes above it: a gives 0x1E61 and code 3 gives 0x2E03. Code 0 and
// codes from 80h on have scan code 0.
uint16_t biosKeyForAscii(uint8_t ascii) noexcept {
  uint8_t scan = 0;
  if (ascii >= 0x20 && ascii < 0x80) {
    scan = kScan[ascii - 0x20];
  } else if (ascii >= 1 && ascii <= 26) {
    switch (ascii) {
      case 8: scan = 0x0E; break;
      case 9: scan = 0x0F; break;
      case 10: case 13: scan = 0x1C; break;
      // Ctrl with a letter shares that letter's scan code; 8, 9, 10 and 13 are taken by keys of
      // their own.
      default: scan = kScan['a' + ascii - 1 - 0x20];
    }
  } else {
    switch (ascii) {
      case 0x1B: scan = 0x01; break;
      case 0x1C: scan = 0x2B; break;
      case 0x1D: scan = 0x1B; break;
      case 0x1E: scan = 0x07; break;
      case 0x1F: scan = 0x0C; break;
    }
  }
  return uint16_t(scan << 8 | ascii);
}

}  // namespace console

using console::gKeys;
using console::gPendingScan;

bool KEYPRESSED() {
  // The owed half counts as a key, so a loop that reads while KEYPRESSED is true gets both halves.
  if (gPendingScan >= 0) return true;
  if (!console::hasBackend()) return false;
  if (console::msSinceShown() > console::kBusyMs) console::presentDisplay();
  if (gKeys.empty()) console::backend().pollKeys(0);
  return !gKeys.empty();
}

bool KEYWAIT(unsigned ms) {
  if (gPendingScan >= 0 || !gKeys.empty()) return true;
  if (!console::hasBackend()) return false;
  console::presentDisplay();
  // A fixed deadline, so polls that return early without a key don't lengthen the wait.
  const uint64_t until = console::backend().elapsedMs() + ms;
  while (gKeys.empty()) {
    const uint64_t now = console::backend().elapsedMs();
    if (now >= until) {
      // One last look without waiting; it also makes KEYWAIT(0) poll once.
      console::backend().pollKeys(0);
      break;
    }
    console::backend().pollKeys(int(until - now));
  }
  console::markShown();
  return !gKeys.empty();
}

char READKEY() {
  if (gPendingScan >= 0) {
    char c = char(gPendingScan);
    gPendingScan = -1;
    return c;
  }
  console::waitForKey();
  uint16_t w = gKeys.front();
  gKeys.pop_front();
  // An extended key takes two calls: Up, 0x4800, returns 0 now and 0x48 next time. Testing for -1
  // and not 0 matters, as Ctrl-Break owes a 0.
  if ((w & 0xFF) == 0) gPendingScan = w >> 8;
  return char(w & 0xFF);
}

uint16_t BIOSREADKEY() {
  // If READKEY has taken the first half, the rest comes back as a whole word, 0x48 as 0x4800.
  if (gPendingScan >= 0) {
    uint16_t w = uint16_t(gPendingScan << 8);
    gPendingScan = -1;
    return w;
  }
  console::waitForKey();
  uint16_t w = gKeys.front();
  gKeys.pop_front();
  return w;
}

bool BIOSKEYAVAILABLE() { return KEYPRESSED(); }

// Collects characters until the end mark or until a second passes without a key. Keys with a zero
// character are dropped, and the mark is tested before that.
std::string READPASTE() {
  // A terminal that never ends its paste: after this long without a byte.
  constexpr unsigned PASTEGAPMS = 1000;
  std::string bytes;
  while (KEYPRESSED() || KEYWAIT(PASTEGAPMS)) {
    const uint16_t key = BIOSREADKEY();
    if (key == KEYPASTEEND) break;
    if ((key & 0xFF) != 0) bytes += char(key & 0xFF);
  }
  return bytes;
}

std::string PASTEDLINE(std::string_view pasted) {
  while (!pasted.empty() && (pasted.back() == '\r' || pasted.back() == '\n')) pasted.remove_suffix(1);
  std::string line;
  for (size_t i = 0; i < pasted.size(); ++i) {
    // Skips the CR of a CR LF pair so that the pair gives one space: after the trailing line end
    // is stripped, a CR LF b CR LF becomes "a b".
    if (pasted[i] == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') continue;
    line += pasted[i] == '\r' || pasted[i] == '\n' ? ' ' : pasted[i];
  }
  return line;
}

// Reports no modifier as held, so INT 16h function 02h returns 0 in AL.
uint8_t BIOSSHIFTSTATE() noexcept { return 0; }
