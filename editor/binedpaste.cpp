// A paste from the terminal: its characters are text, taken in one piece and
// put into the text at once, never typed key by key (so no auto-indent, and
// no byte of it runs a command).
#include <string>

#include "console/crt.h"
#include "editor/binedwork.h"

namespace bined {

std::string READPASTE(WORK& w) {
  const std::string term = w.LFONLY ? "\n" : "\r\n";
  std::string bytes;
  bool afterCr = false;
  for (const char c : ::READPASTE()) {
    const uint8_t b = uint8_t(c);
    if (b == LF && afterCr) {
      afterCr = false;
      continue;
    }
    afterCr = b == CR;
    if (b == CR || b == LF) bytes += term;
    else bytes += char(b);
  }
  return bytes;
}

void PASTECOMMAND(WORK& w) {
  const std::string bytes = READPASTE(w);
  uint32_t at = 0;
  if (bytes.empty() || !INSERTATCURSOR(w, bytes, at)) return;
  GOTOOFFSET(w, at + uint32_t(bytes.size()));
}

}  // namespace bined
