// The editor's one-line input on the status line, used by find, replace and
// the block files, and its yes/no questions. Keys are recognised as commands,
// so the editing keys bring back or erase the answer and an exit key ends the
// editor even here.
#include <string>

#include "console/crt.h"
#include "editor/binedwork.h"

namespace bined {

namespace {

constexpr uint8_t CTRLU = 0x15;

// The commands that act at a prompt, by what they do there.
constexpr uint16_t ACCEPT = NEWLINE, ERASELAST = CHARLEFT, NEXTCHAR = CHARRIGHT, ERASEALL = WORDLEFT,
                   ALLBACK = WORDRIGHT, ALLBACKR = PAGEUP, BACKSPACE = DELETELEFT, LITERALNEXT = LITERAL;

void showInput(WORK& w, const std::string& head, const std::string& input) {
  BLANKSTATUS(w, w.ATTR.TEXT);
  STATUSWRITE(w, 0, head, w.ATTR.STATUS);
  // A long answer shows its end, where the typing goes on.
  std::string shown = SHOWNBYTES(input);
  const int room = w.WIDTH - int(head.size());
  if (room > 0 && int(shown.size()) > room) shown = shown.substr(shown.size() - size_t(room));
  STATUSWRITE(w, int(head.size()), shown, w.ATTR.STATUS);
  STATUSCURSOR(w, int(head.size() + shown.size()));
}

}  // namespace

std::string SHOWNBYTES(const std::string& bytes) {
  std::string s;
  for (const char ch : bytes) {
    const uint8_t c = uint8_t(ch);
    if (c < 0x20) {
      s += '^';
      s += char(c + 0x40);
    } else {
      s += ch;
    }
  }
  return s;
}

bool PROMPT(WORK& w, const std::string& text, std::string& value, size_t max) {
  const std::string head = text + ": ";
  const std::string previous = value;
  std::string input = value;
  // Until the first key the default stands; a typed character replaces it.
  bool fresh = true;
  w.STATUSDRAWN = false;
  w.PREFIXCELLS = 0;
  auto append = [&](uint8_t c) {
    if (fresh) input.clear();
    fresh = false;
    if (input.size() < max) input += char(c);
  };
  for (;;) {
    showInput(w, head, input);
    const uint8_t first = READBYTE(w);
    if (first == CTRLU) {
      NOTICE(w, "*** INTERRUPTED");
      return false;
    }
    UNREADBYTE(w, first);
    const KEYRESULT key = READKEYSEQUENCE(w);
    if (key.KIND == KEYRESULT::EXIT) {
      w.EXITREQUEST = key.VALUE;
      return false;
    }
    if (key.KIND == KEYRESULT::CHAR) {
      append(uint8_t(key.VALUE));
      continue;
    }
    if (key.KIND == KEYRESULT::PASTE) {
      for (const char c : PASTEDLINE(::READPASTE())) append(uint8_t(c));
      continue;
    }
    if (key.KIND != KEYRESULT::COMMAND) continue;
    switch (key.VALUE) {
      case ACCEPT:
        value = input;
        w.STATUSDRAWN = false;
        return true;
      case NEXTCHAR:
        if (fresh) input.clear();
        if (input.size() < previous.size() && input.size() < max) input += previous[input.size()];
        break;
      case ALLBACK:
      case ALLBACKR:
        input = previous.substr(0, max);
        break;
      case ERASEALL:
        input.clear();
        break;
      case ERASELAST:
      case BACKSPACE:
      case BEGINBLOCK:
        if (!input.empty()) input.pop_back();
        break;
      case LITERALNEXT:
        append(READBYTE(w));
        break;
      default:
        // Every other control key is ignored; Esc does not cancel.
        continue;
    }
    fresh = false;
  }
}

bool ASKYESNO(WORK& w, const std::string& question) {
  const std::string text = question + " (Y/N)? ";
  BLANKSTATUS(w, w.ATTR.TEXT);
  STATUSWRITE(w, 0, text, w.ATTR.STATUS);
  STATUSCURSOR(w, int(text.size()));
  w.STATUSDRAWN = false;
  w.PREFIXCELLS = 0;
  for (;;) {
    uint8_t b = READBYTE(w);
    if (b == 0) {
      const bool mouse = w.MOUSEKEY;
      const bool paste = w.PASTEKEY;
      w.MOUSEKEY = w.PASTEKEY = false;
      READBYTE(w);  // the scan code of an extended key
      // A paste answers nothing: its letters are not typed keys.
      if (paste) ::READPASTE();
      if (!mouse) continue;
      b = CLICKEDLETTER();
    }
    const uint8_t up = (b >= 'a' && b <= 'z') ? uint8_t(b - 'a' + 'A') : b;
    if (up == 'Y' || up == 'N') {
      STATUSWRITE(w, int(text.size()), std::string(1, char(up)), w.ATTR.STATUS);
      return up == 'Y';
    }
  }
}

}  // namespace bined
