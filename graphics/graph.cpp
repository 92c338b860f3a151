// The graphics state: registered drivers and fonts, the last result, the
// frame with the drawing kept as texts and boxes for the text rendition, and
// the presentation chosen at the first initialisation.
#include "graphics/graph.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "graphics/present.h"
#include "graphics/text.h"

namespace {

using graphics::Box;
using graphics::FrameBuffer;
using graphics::Presentation;
using graphics::TextItem;
using graphics::TextStyle;

// The number is also the index into the registration arrays of State, which end at PC3270 (10) and
// GOTHICFONT (4); an entry with a higher number needs a longer array.
struct Named {
  std::string_view name;
  int number;
};

// The drivers and fonts linked into the program.
constexpr std::array<Named, 5> kDrivers = {
    {{"CGA", CGA}, {"EGA/VGA", EGAVGA}, {"Herc", HERCMONO}, {"AT&T", ATT400}, {"PC 3270", PC3270}}};
constexpr std::array<Named, 4> kFonts = {
    {{"Triplex", TRIPLEXFONT}, {"Small", SMALLFONT}, {"SansSerif", SANSSERIFFONT}, {"Gothic", GOTHICFONT}}};

struct State {
  std::array<bool, 11> driverRegistered{};
  std::array<bool, 5> fontRegistered{true};  // the default font is always there
  int result = GROK;
  // Kept apart from the pointer because a null presentation is a valid outcome too: it is
  // remembered, and the terminal is not asked again.
  bool chosen = false;
  std::unique_ptr<Presentation> presentation;
  bool open = false;
  FrameBuffer frame;
  std::vector<TextItem> texts;
  std::vector<Box> boxes;
  TextStyle style;
  std::map<int, std::string> clickAnswers;  // by the height of the texts clicked
};

State& state() {
  static State s;
  return s;
}

// The guard of the operations that need graphics on; when it is off they do nothing but leave
// GRNOINITGRAPH for GRAPHRESULT.
bool usable() {
  if (state().open) return true;
  state().result = GRNOINITGRAPH;
  return false;
}

}  // namespace

// The name must match exactly, case included. Success leaves an earlier error in the result
// untouched.
int REGISTERDRIVER(std::string_view NAME) {
  for (const Named& d : kDrivers) {
    if (d.name == NAME) {
      state().driverRegistered[size_t(d.number)] = true;
      return d.number;
    }
  }
  state().result = GRINVALIDDRIVER;
  return GRINVALIDDRIVER;
}

int REGISTERFONT(std::string_view NAME) {
  for (const Named& f : kFonts) {
    if (f.name == NAME) {
      state().fontRegistered[size_t(f.number)] = true;
      return f.number;
    }
  }
  state().result = GRINVALIDFONT;
  return GRINVALIDFONT;
}

// All checks come before the clearing, so a failed call while graphics is on keeps the frame, the
// texts and the style.
void INITGRAPH(int& DRIVER, int& MODE, std::string_view) {
  State& s = state();
  auto fail = [&](int code) {
    s.result = code;
    DRIVER = code;
  };
  if (!s.chosen) {
    s.presentation = graphics::CHOOSEPRESENTATION();
    s.chosen = true;
  }
  // DETECT (0) comes back as driver 9 and mode 2. A number outside 0..10 is invalid, while a known
  // driver other than EGAVGA, such as CGA, counts as not detected.
  if (DRIVER == DETECT) {
    if (!s.presentation) return fail(GRNOTDETECTED);
    DRIVER = EGAVGA;
    MODE = VGAHI;
  } else if (DRIVER < 0 || DRIVER >= int(s.driverRegistered.size())) {
    return fail(GRINVALIDDRIVER);
  } else if (DRIVER != EGAVGA || !s.presentation) {
    return fail(GRNOTDETECTED);
  } else if (MODE != VGAHI) {
    return fail(GRINVALIDMODE);
  }
  // Detection does not register the driver: without an earlier REGISTERDRIVER("EGA/VGA") even
  // DETECT ends here, with DRIVER overwritten by -3.
  if (!s.driverRegistered[size_t(EGAVGA)]) return fail(GRFILENOTFOUND);
  // A second call while graphics is on reuses the screen already taken and only resets the
  // drawing.
  if (!s.open && !s.presentation->open()) return fail(GRNOTDETECTED);
  s.open = true;
  s.frame.clear();
  s.texts.clear();
  s.boxes.clear();
  s.clickAnswers.clear();
  s.style = TextStyle{};
  s.result = GROK;
}

int GRAPHRESULT() {
  const int r = state().result;
  state().result = GROK;
  return r;
}

std::string GRAPHERRORMSG(int CODE) {
  switch (CODE) {
    case GROK: return "No error";
    case GRNOINITGRAPH: return "Graphics not initialized";
    case GRNOTDETECTED: return "Graphics hardware not detected";
    case GRFILENOTFOUND: return "Device driver not linked in";
    case GRINVALIDDRIVER: return "Invalid device driver";
    case GRFONTNOTFOUND: return "Font not linked in";
    case GRINVALIDMODE: return "Invalid graphics mode for the driver";
    case GRERROR: return "Graphics error";
    case GRIOERROR: return "Graphics I/O error";
    case GRINVALIDFONT: return "Invalid font";
    case GRINVALIDFONTNUM: return "Invalid font number";
    default: return "Graphics error (" + std::to_string(CODE) + ")";
  }
}

int GETMAXX() { return graphics::FRAMEWIDTH - 1; }
int GETMAXY() { return graphics::FRAMEHEIGHT - 1; }

void RECTANGLE(int X1, int Y1, int X2, int Y2) {
  if (!usable()) return;
  State& s = state();
  const uint8_t c = s.style.colour;
  s.frame.line(X1, Y1, X2, Y1, c);
  s.frame.line(X2, Y1, X2, Y2, c);
  s.frame.line(X2, Y2, X1, Y2, c);
  s.frame.line(X1, Y2, X1, Y1, c);
  s.boxes.push_back({X1, Y1, X2, Y2, c});
}

// Both values are set or neither. INITGRAPH puts the style back, so this and SETTEXTSTYLE have to
// follow it to last.
void SETTEXTJUSTIFY(int HORIZ, int VERT) {
  if (HORIZ < LEFTTEXT || HORIZ > RIGHTTEXT || VERT < BOTTOMTEXT || VERT > TOPTEXT) {
    state().result = GRERROR;
    return;
  }
  state().style.horizontal = HORIZ;
  state().style.vertical = VERT;
}

void SETTEXTSTYLE(int FONT, int DIRECTION, int SIZE) {
  State& s = state();
  // This range check must precede the lookup below, which uses FONT as an index.
  if (FONT < DEFAULTFONT || FONT > GOTHICFONT) {
    s.result = GRINVALIDFONTNUM;
    return;
  }
  if (DIRECTION != HORIZDIR) s.result = GRERROR;  // only horizontal text is drawn
  if (!s.fontRegistered[size_t(FONT)]) {
    s.result = GRFONTNOTFOUND;
    FONT = DEFAULTFONT;
  }
  s.style.font = FONT;
  s.style.size = std::clamp(SIZE, 1, 10);
}

void OUTTEXTXY(int X, int Y, std::string_view TEXT) {
  if (!usable()) return;
  State& s = state();
  graphics::DRAWTEXT(s.frame, s.style, X, Y, TEXT);
  // The style is copied with the text, so later style changes do not alter texts already drawn.
  s.texts.push_back({X, Y, s.style, std::string(TEXT)});
}

void SETCLICKANSWER(int Y, std::string_view ANSWER) {
  if (!usable()) return;
  state().clickAnswers[Y] = std::string(ANSWER);
}

// The presentation object stays, so a later INITGRAPH opens it again without a new choice.
void CLOSEGRAPH() {
  State& s = state();
  if (!s.open) return;
  s.presentation->close();
  s.open = false;
}

int GRAPHREADLN(int X, int Y, size_t CAPACITY, std::string& LINE) {
  LINE.clear();
  if (!usable()) return 0;
  State& s = state();
  Presentation& p = *s.presentation;
  // A copy takes the echo, so the typed line never becomes part of the frame and each showing
  // starts from the clean drawing.
  FrameBuffer shown;
  TextItem echo{X, Y, s.style, {}};
  // The frame with the line typed so far and a cursor mark after it, in
  // more than one line where it is wider than the frame.
  auto show = [&] {
    shown = s.frame;
    graphics::DRAWTEXTWITHIN(shown, s.style, X, Y, LINE + "_");
    echo.text = LINE;
    // A failed showing is only noted in the result; reading goes on.
    if (!p.show({&shown, &s.texts, &s.boxes, &echo})) s.result = GRIOERROR;
  };
  show();
  for (;;) {
    const int key = p.readKey();
    if (key == graphics::KEYFAILED) return 100;
    if (key == graphics::KEYEND || key == graphics::KEYENTER) break;
    if (key == graphics::KEYRESIZED) {
      show();
      continue;
    }
    if (key == graphics::KEYCLICK) {
      const auto answer = s.clickAnswers.find(p.clickedHeight());
      if (answer == s.clickAnswers.end()) continue;
      // The answer obeys the same limit as typing: with CAPACITY 2, "ABC" gives "AB".
      LINE = answer->second.substr(0, CAPACITY);
      show();
      break;
    }
    if (key == graphics::KEYINTERRUPT) {
      LINE.clear();
      break;
    }
    if (key == graphics::KEYCLEAR) {
      if (LINE.empty()) continue;
      LINE.clear();
    } else if (key == graphics::KEYBACKSPACE) {
      if (LINE.empty()) continue;
      // CP437 has one byte per character, so this takes back exactly one.
      LINE.pop_back();
    } else if (key == graphics::KEYIGNORED || LINE.size() >= CAPACITY) {
      continue;
    } else {
      LINE += char(key);
    }
    if (p.interactive()) show();
  }
  // Input from a file or pipe is not echoed key by key; the finished line is shown once here.
  if (!p.interactive()) show();
  return 0;
}

std::string GRAPHPRESENTATION() {
  const State& s = state();
  return s.presentation ? s.presentation->name() : std::string();
}
