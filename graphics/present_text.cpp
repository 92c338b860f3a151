// The text rendition: where no pixel protocol answers, the same drawing is
// laid out in the 80x25 console. Each text goes to the row and column of its
// place in the 640x480 frame; texts at different heights never share a row
// (a row lower down moves down), and a left-justified text never writes over
// one drawn before it on its row (it starts after it). Rectangles become
// frames of line characters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "console/backend.h"
#include "console/crt.h"
#include "console/mouse.h"
#include "console/video.h"
#include "graphics/present.h"

namespace graphics {
namespace {

int rowOfPixel(int y) { return int(std::lround(y * double(SCREENROWS) / FRAMEHEIGHT)); }
int colOfPixel(int x) { return int(std::lround(x * double(SCREENCOLS) / FRAMEWIDTH)); }

struct Cells {
  uint8_t* bytes;
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    if (col < 0 || row < 0 || col >= SCREENCOLS || row >= SCREENROWS) return;
    bytes[2 * (row * SCREENCOLS + col)] = ch;
    bytes[2 * (row * SCREENCOLS + col) + 1] = attr;
  }
};

void drawBox(Cells& cells, const Box& b) {
  const int c1 = std::clamp(b.x1 * SCREENCOLS / FRAMEWIDTH, 0, SCREENCOLS - 1);
  const int c2 = std::clamp(b.x2 * SCREENCOLS / FRAMEWIDTH, 0, SCREENCOLS - 1);
  const int r1 = std::clamp(b.y1 * SCREENROWS / FRAMEHEIGHT, 0, SCREENROWS - 1);
  const int r2 = std::clamp(b.y2 * SCREENROWS / FRAMEHEIGHT, 0, SCREENROWS - 1);
  const uint8_t attr = b.colour & 0x0F;
  for (int c = c1 + 1; c < c2; ++c) {
    cells.put(c, r1, 0xC4, attr);
    cells.put(c, r2, 0xC4, attr);
  }
  for (int r = r1 + 1; r < r2; ++r) {
    cells.put(c1, r, 0xB3, attr);
    cells.put(c2, r, 0xB3, attr);
  }
  cells.put(c1, r1, 0xDA, attr);
  cells.put(c2, r1, 0xBF, attr);
  cells.put(c1, r2, 0xC0, attr);
  cells.put(c2, r2, 0xD9, attr);
}

// The line being typed, from START on ROW, wrapped inside the frame's side
// borders (columns 2-79): what does not fit goes on in the rows below from
// column 2. The cursor goes after it.
void putEcho(Cells& cells, const TextItem& echo, int start, int row, int& cursorCol, int& cursorRow) {
  constexpr int kFirstInside = 1, kLastInside = SCREENCOLS - 2, kLastRowInside = SCREENROWS - 2;
  int col = std::clamp(start, kFirstInside, kLastInside);
  for (const char ch : echo.text) {
    if (col > kLastInside && row < kLastRowInside) {
      col = kFirstInside;
      ++row;
    }
    cells.put(col++, row, uint8_t(ch), echo.style.colour & 0x0F);
  }
  if (col > kLastInside && row < kLastRowInside) {
    col = kFirstInside;
    ++row;
  }
  cursorCol = std::min(col, kLastInside);
  cursorRow = row;
}

// Lays the scene out in display memory; the cursor goes after the echo.
// ROWHEIGHTS gets the frame height of the texts each row shows (-1: none).
void render(const Scene& scene, uint8_t* bytes, int& cursorCol, int& cursorRow,
            std::array<int, SCREENROWS>& rowHeights) {
  rowHeights.fill(-1);
  for (int i = 0; i < SCREENCOLS * SCREENROWS; ++i) {
    bytes[2 * i] = ' ';
    bytes[2 * i + 1] = 0x07;
  }
  Cells cells{bytes};
  for (const Box& b : *scene.boxes) drawBox(cells, b);

  std::vector<const TextItem*> items;
  for (const TextItem& t : *scene.texts) items.push_back(&t);
  if (scene.echo) items.push_back(scene.echo);

  // Distinct heights in order, each on a row of its own.
  std::vector<int> heights;
  for (const TextItem* t : items) heights.push_back(t->y);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  std::map<int, int> rowOf;
  int last = -1;
  for (const int y : heights) {
    last = std::min(std::max(rowOfPixel(y), last + 1), SCREENROWS - 1);
    rowOf[y] = last;
    if (rowHeights[size_t(last)] < 0) rowHeights[size_t(last)] = y;
  }

  std::array<std::vector<std::pair<int, int>>, SCREENROWS> taken;  // [start, end) per row
  for (const TextItem* t : items) {
    const int row = rowOf[t->y];
    const int len = int(t->text.size());
    int start = colOfPixel(t->x);
    if (t->style.horizontal == CENTERTEXT) start = int(std::lround(t->x * double(SCREENCOLS) / FRAMEWIDTH - len / 2.0));
    else if (t->style.horizontal == RIGHTTEXT) start -= len;
    else {
      for (const auto& [s, e] : taken[size_t(row)]) {
        if (start >= s && start < e) start = e;
      }
    }
    if (t == scene.echo) {
      putEcho(cells, *t, start, row, cursorCol, cursorRow);
      continue;
    }
    for (int i = 0; i < len; ++i) cells.put(start + i, row, uint8_t(t->text[size_t(i)]), t->style.colour & 0x0F);
    taken[size_t(row)].push_back({start, start + len});
  }
}

// Display memory while graphics is on, and the text screen kept for closing.
class TextPresentation final : public Presentation {
 public:
  std::string name() const override { return "text"; }

  bool open() override {
    if (!console::hasBackend()) return false;
    std::memcpy(saved_.data(), DISPLAYMEMORY(), SCREENBYTES);
    savedCursor_ = console::cursor();
    return true;
  }

  bool show(const Scene& scene) override {
    int col = 0, row = SCREENROWS - 1;
    render(scene, DISPLAYMEMORY(), col, row, rowHeights_);
    console::cursor().col = col;
    console::cursor().row = row;
    console::presentDisplay();
    return true;
  }

  void close() override {
    std::memcpy(DISPLAYMEMORY(), saved_.data(), SCREENBYTES);
    console::cursor() = savedCursor_;
    console::presentDisplay();
  }

  int readKey() override {
    const int key = CONSOLELINEKEY();
    if (key != KEYMOUSE) return key;
    MOUSEEVENT e;
    if (!MOUSEREAD(e) || e.KIND != MOUSEKIND::PRESS || e.BUTTON != MOUSEBUTTON::LEFT) return KEYIGNORED;
    clicked_ = rowHeights_[size_t(e.ROW - 1)];
    return clicked_ < 0 ? KEYIGNORED : KEYCLICK;
  }

  bool interactive() const override { return true; }

  int clickedHeight() const override { return clicked_; }

 private:
  std::array<int, SCREENROWS> rowHeights_{};
  int clicked_ = -1;
  std::array<uint8_t, SCREENBYTES> saved_{};
  console::Cursor savedCursor_;
};

}  // namespace

int lineKeyOfControl(uint8_t c) {
  constexpr uint8_t kCtrlC = 0x03, kCtrlU = 0x15, kEsc = 0x1B, kDel = 0x7F;
  switch (c) {
    case '\r':
    case '\n': return KEYENTER;
    case '\b':
    case kDel: return KEYBACKSPACE;
    case kCtrlU:
    case kEsc: return KEYCLEAR;
    case kCtrlC: return KEYINTERRUPT;
    default: return c >= 0x20 ? c : KEYIGNORED;
  }
}

int CONSOLELINEKEY() {
  const uint8_t c = uint8_t(READKEY());
  if (c == 0) {
    // The scan code of an extended key, which a line has no use for, or
    // the mouse's.
    return uint8_t(READKEY()) == (MOUSEKEYWORD >> 8) ? KEYMOUSE : KEYIGNORED;
  }
  return lineKeyOfControl(c);
}

std::unique_ptr<Presentation> TEXTPRESENTATION() { return std::make_unique<TextPresentation>(); }

}  // namespace graphics
