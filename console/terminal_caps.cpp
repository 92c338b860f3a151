// The terminal database, read once at start. The curses headers define many
// lower-case macros, so they stay in this one file.
#include "console/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string_view>

namespace console::terminal {
namespace {

// Padding ("$<5>") is for terminals that need time after a control; a
// terminal today takes the bytes at once, so it is dropped.
std::string withoutPadding(std::string s) {
  for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
    const size_t close = s.find('>', at);
    if (close == std::string::npos) break;
    s.erase(at, close + 1 - at);
  }
  return s;
}

std::string stringCap(const char* name, const char* fallback = "") {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return fallback;
  return withoutPadding(s);
}

bool flagCap(const char* name) { return tigetflag(name) > 0; }

// The strings of an ANSI terminal of the xterm kind, for a terminal without
// an entry.
ScreenStrings ansiScreenStrings() {
  ScreenStrings s;
  s.cup = "\x1b[%i%p1%d;%p2%dH";
  s.home = "\x1b[H";
  s.cr = "\r";
  s.cuf1 = "\x1b[C";
  s.cub1 = "\b";
  s.cud1 = "\n";
  s.cuu1 = "\x1b[A";
  s.cuf = "\x1b[%p1%dC";
  s.cub = "\x1b[%p1%dD";
  s.cud = "\x1b[%p1%dB";
  s.cuu = "\x1b[%p1%dA";
  s.el = "\x1b[K";
  s.sgrOff = false;
  return s;
}

ScreenStrings screenStringsOfEntry(int colours) {
  ScreenStrings s;
  s.cup = stringCap("cup");
  s.home = stringCap("home");
  s.cr = stringCap("cr", "\r");
  s.cuf1 = stringCap("cuf1");
  s.cub1 = stringCap("cub1");
  s.cud1 = stringCap("cud1");
  s.cuu1 = stringCap("cuu1");
  s.cuf = stringCap("cuf");
  s.cub = stringCap("cub");
  s.cud = stringCap("cud");
  s.cuu = stringCap("cuu");
  s.hpa = stringCap("hpa");
  s.csr = stringCap("csr");
  s.ind = stringCap("ind");
  s.ri = stringCap("ri");
  s.indn = stringCap("indn");
  s.rin = stringCap("rin");
  s.il1 = stringCap("il1");
  s.dl1 = stringCap("dl1");
  s.il = stringCap("il");
  s.dl = stringCap("dl");
  s.ich1 = stringCap("ich1");
  s.dch1 = stringCap("dch1");
  s.ich = stringCap("ich");
  s.dch = stringCap("dch");
  s.el = stringCap("el");
  s.sc = stringCap("sc");
  s.rc = stringCap("rc");
  s.bce = flagCap("bce");
  s.autoMargin = flagCap("am");
  s.lateWrap = flagCap("xenl");
  // Terminals with colours speak ECMA-48's SGR in full; a VT100 knows only
  // the reset and the four attributes.
  s.sgrOff = colours >= 8;
  return s;
}

// The keys whose plain sequences the entry gives; modified forms are decoded
// from their xterm, Linux console and rxvt shapes.
struct KeyCap {
  const char* name;
  uint16_t key;
};
constexpr KeyCap kKeyCaps[] = {
    {"kf1", 0x3B00}, {"kf2", 0x3C00}, {"kf3", 0x3D00}, {"kf4", 0x3E00}, {"kf5", 0x3F00},
    {"kf6", 0x4000}, {"kf7", 0x4100}, {"kf8", 0x4200}, {"kf9", 0x4300}, {"kf10", 0x4400},
    {"kf11", 0x8500}, {"kf12", 0x8600}, {"khome", 0x4700}, {"kend", 0x4F00},
    {"kpp", 0x4900}, {"knp", 0x5100}, {"kich1", 0x5200}, {"kdch1", 0x5300},
    {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00},
    {"kcbt", 0x0F00},
};

bool directColourWanted() {
  const char* c = std::getenv("COLORTERM");
  if (c == nullptr) return false;
  const std::string_view v(c);
  return v == "truecolor" || v == "24bit";
}

}  // namespace

TerminalCaps loadTerminalCaps(int fd, const char* term) {
  TerminalCaps caps;
  caps.charset = charsetFromEnvironment();
  int err = 0;
  const bool haveEntry = setupterm(term, fd, &err) == OK;
  if (!haveEntry) {
    caps.enterFullScreen = "\x1b[?1049h";
    caps.leaveFullScreen = "\x1b[?1049l";
    caps.resetAttributes = "\x1b[0m";
    caps.cursor = {"\x1b[?25l", "\x1b[?25h", "", ""};
    caps.bellString = "\a";
    caps.screen = ansiScreenStrings();
    caps.enterAcs = "\x1b(0";
    caps.exitAcs = "\x1b(B";
    caps.acsChars = "``aaffggjjkkllmmnnooqqssttuuvvwwxxyyzz{{||}}~~";
    caps.depth = directColourWanted() ? ColourDepth::Direct : ColourDepth::Eight;
    return caps;
  }
  caps.enterFullScreen = stringCap("smcup");
  caps.leaveFullScreen = stringCap("rmcup");
  caps.resetAttributes = stringCap("sgr0", "\x1b[0m");
  caps.bellString = stringCap("bel", "\a");
  caps.cursor.hide = stringCap("civis");
  caps.cursor.show = stringCap("cnorm");
  // The cursor shape: DECSCUSR where the entry has it (blinking underline 3,
  // blinking block 1, like the PC's cursor), else the entry's normal and very
  // visible cursors, which the Linux console draws as underline and block.
  const std::string ss = stringCap("Ss");
  if (!ss.empty()) {
    caps.cursor.underline = tiparm(ss.c_str(), 3);
    caps.cursor.block = tiparm(ss.c_str(), 1);
    caps.cursorShapeReset = stringCap("Se", "\x1b[0 q");
  } else {
    caps.cursor.underline = caps.cursor.show;
    caps.cursor.block = stringCap("cvvis", caps.cursor.show.c_str());
  }
  const int colours = tigetnum("colors");
  caps.colours = colours > 0 ? colours : 0;
  if (directColourWanted() || tigetflag("RGB") > 0 || caps.colours >= 0x1000000) {
    caps.depth = ColourDepth::Direct;
  } else if (caps.colours >= 16) {
    caps.depth = ColourDepth::Sixteen;
  } else {
    caps.depth = ColourDepth::Eight;
  }
  caps.screen = screenStringsOfEntry(caps.colours);
  caps.mouse = !stringCap("kmous").empty();
  caps.enterAcs = stringCap("smacs");
  caps.exitAcs = stringCap("rmacs");
  caps.acsChars = stringCap("acsc");
  for (const KeyCap& k : kKeyCaps) {
    std::string seq = stringCap(k.name);
    if (!seq.empty()) caps.keys.emplace_back(std::move(seq), k.key);
  }
  del_curterm(cur_term);
  return caps;
}

std::string expandCap(const std::string& format, int p1, int p2) {
  if (format.empty()) return {};
  const char* s = tiparm(format.c_str(), p1, p2);
  return s ? withoutPadding(s) : std::string();
}

}  // namespace console::terminal
