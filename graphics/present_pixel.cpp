// Sixel, kitty and iTerm2 images of the frame, encoded by libchafa, on the
// terminal that the console hands over while graphics is on.
#include <chafa.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/backend.h"
#include "graphics/present.h"
#include "graphics/raster.h"
#include "graphics/tty.h"

namespace graphics {
namespace {

// Leaving graphics: the cursor back, the alternate screen of the graphics
// left; also what a signal that ends the program writes.
constexpr std::string_view kLeave = "\x1b[?25h\x1b[?1049l";
// Taking the screen: the alternate screen, cleared, the cursor hidden.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr std::string_view kDeleteKittyImages = "\x1b_Ga=d\x1b\\";
// The kitty image of the answer's band: its id, and deleting it (data too).
constexpr std::string_view kKittyBandId = "i=7001,q=2,";
constexpr std::string_view kDeleteKittyBand = "\x1b_Ga=d,d=I,i=7001,q=2\x1b\\";

ChafaPixelMode chafaMode(PixelProtocol protocol) {
  switch (protocol) {
    case PixelProtocol::Sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case PixelProtocol::Kitty: return CHAFA_PIXEL_MODE_KITTY;
    case PixelProtocol::Iterm: return CHAFA_PIXEL_MODE_ITERM2;
  }
  return CHAFA_PIXEL_MODE_SIXELS;
}

// Where the frame goes: WIDE x HIGH cells of CELLWIDTH x CELLHEIGHT device
// pixels, the largest 4:3 image inside COLS x ROWS cells.
struct Fit {
  int wide = 0, high = 0, cellWidth = 0, cellHeight = 0;
  int width() const { return wide * cellWidth; }
  int height() const { return high * cellHeight; }
  bool operator==(const Fit&) const = default;
};

// A sixel image is drawn in bands of six pixel rows; an image of another
// height is cut by libchafa after scaling, which greys its lines.
constexpr int kSixelBand = 6;

// The cells of an image whose height in pixels is whole sixel bands.
bool wholeBands(PixelProtocol protocol, int cells, int cellHeight) {
  return protocol != PixelProtocol::Sixel || (cells * cellHeight) % kSixelBand == 0;
}

Fit fitOf(PixelProtocol protocol, int cols, int rows, int cellWidth, int cellHeight) {
  // An unknown cell size: cells of 8x16 make an image of 640x480 pixels.
  if (cellWidth <= 0 || cellHeight <= 0) {
    cellWidth = 8;
    cellHeight = 16;
    cols = FRAMEWIDTH / cellWidth;
    rows = FRAMEHEIGHT / cellHeight;
  }
  const double scale = std::min(double(cols * cellWidth) / FRAMEWIDTH, double(rows * cellHeight) / FRAMEHEIGHT);
  Fit f{std::max(1, int(FRAMEWIDTH * scale) / cellWidth), std::max(1, int(FRAMEHEIGHT * scale) / cellHeight),
        cellWidth, cellHeight};
  while (f.high > 1 && !wholeBands(protocol, f.high, cellHeight)) --f.high;
  // Kept at 4:3 when that took rows away.
  f.wide = std::max(1, std::min(f.wide, f.high * cellHeight * FRAMEWIDTH / FRAMEHEIGHT / cellWidth));
  return f;
}

// RGBA pixels of WIDE x HIGH cells as one image of the protocol (libchafa).
std::string encode(const uint8_t* rgba, PixelProtocol protocol, const Fit& f, int high) {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(config, chafaMode(protocol));
  chafa_canvas_config_set_geometry(config, f.wide, high);
  chafa_canvas_config_set_cell_geometry(config, f.cellWidth, f.cellHeight);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba, f.width(), high * f.cellHeight,
                               f.width() * 4);
  // The fallback terminal of libchafa knows the sequences of all three protocols.
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  GString* printed = chafa_canvas_print(canvas, info);
  std::string out(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return out;
}

class PixelPresentation final : public Presentation {
 public:
  // The cell size as the terminal answered it (0 when it did not); the
  // window is measured again for every frame, so a resize is followed.
  PixelPresentation(PixelProtocol protocol, const TerminalPixels& t)
      : protocol_(protocol),
        cellWidth_(t.cellWidth),
        cellHeight_(t.cellHeight),
        sixelWidth_(t.sixelWidth),
        sixelHeight_(t.sixelHeight) {}

  std::string name() const override {
    return protocol_ == PixelProtocol::Sixel ? "sixel" : protocol_ == PixelProtocol::Kitty ? "kitty" : "iterm";
  }

  bool open() override {
    if (!tty::available()) return false;
    if (console::hasBackend()) console::backend().suspend();
    tty::enterRaw(kEnter, kLeave);
    shownWhole_ = false;
    return true;
  }

  // The whole image once; after that only the band of cell rows whose
  // pixels changed (the answer line as it is typed) is sent, over the image.
  bool show(const Scene& scene) override {
    int cols = 0, rows = 0, width = 0, height = 0;
    tty::windowSize(cols, rows, width, height);
    const int cellWidth = width > 0 ? width / cols : cellWidth_;
    const int cellHeight = height > 0 ? height / rows : cellHeight_;
    // The image never reaches the last text row: the cursor ends under an
    // image, and at the bottom that would scroll its top away.
    int fitCols = cols, fitRows = std::max(rows - 1, 1);
    if (protocol_ == PixelProtocol::Sixel && cellWidth > 0 && cellHeight > 0) {
      // The largest sixel image the terminal draws (xterm: 1000x1000 by
      // default); a larger one is not drawn at all.
      if (sixelWidth_ > 0) fitCols = std::min(fitCols, sixelWidth_ / cellWidth);
      if (sixelHeight_ > 0) fitRows = std::min(fitRows, sixelHeight_ / cellHeight);
    }
    const Fit fit = fitOf(protocol_, fitCols, fitRows, cellWidth, cellHeight);
    const bool whole = !shownWhole_ || !(fit == shownFit_) || cols != shownCols_ || rows != shownRows_;
    int firstRow = 0, endRow = fit.high;
    if (!whole && !changedRows(*scene.frame, fit, firstRow, endRow)) return true;
    const std::vector<uint8_t> rgba = RASTERIZE(scene, fit.width(), fit.height());
    std::string out;
    if (whole) {
      if (protocol_ == PixelProtocol::Kitty) out += kDeleteKittyImages;
      // A window of another size may still hold the last image's edges.
      if (cols != shownCols_ || rows != shownRows_) out += "\x1b[2J";
      out += "\x1b[H";
      out += encode(rgba.data(), protocol_, fit, fit.high);
    } else {
      out += "\x1b[" + std::to_string(firstRow + 1) + ";1H";
      std::string band = encode(rgba.data() + size_t(firstRow) * size_t(fit.cellHeight) * size_t(fit.width()) * 4,
                                protocol_, fit, endRow - firstRow);
      if (protocol_ == PixelProtocol::Kitty) {
        // The band is an image of its own, replaced at each key; quietly,
        // so that no answer comes back as typed input.
        out += kDeleteKittyBand;
        const size_t at = band.find("\x1b_G");
        if (at != std::string::npos) band.insert(at + 3, kKittyBandId);
      }
      out += band;
    }
    shownWhole_ = true;
    shownFit_ = fit;
    shownCols_ = cols;
    shownRows_ = rows;
    std::copy(scene.frame->pixels.begin(), scene.frame->pixels.end(), shownPixels_.begin());
    tty::writeAll(out);
    return true;
  }

  void close() override {
    std::string out;
    if (protocol_ == PixelProtocol::Kitty) out += kDeleteKittyImages;
    out += "\x1b[H\x1b[2J";
    tty::writeAll(out);
    tty::leaveRaw();
    if (console::hasBackend()) console::backend().resume();
  }

  int readKey() override {
    // After a resize or a stop the screen holds nothing of the image.
    const int key = tty::readKey(true);
    if (key == KEYRESIZED) shownWhole_ = false;
    return key;
  }
  bool interactive() const override { return true; }

 private:
  // The cell rows [FIRST, END) of the image that show frame pixels changed
  // since the last frame shown; false when none changed.
  bool changedRows(const FrameBuffer& frame, const Fit& fit, int& first, int& end) const {
    int top = -1, bottom = -1;
    for (int y = 0; y < FRAMEHEIGHT; ++y) {
      const auto row = frame.pixels.begin() + y * FRAMEWIDTH;
      if (!std::equal(row, row + FRAMEWIDTH, shownPixels_.begin() + y * FRAMEWIDTH)) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    if (top < 0) return false;
    // The device rows that take those frame rows, one more each way for the
    // rounding of the scale.
    const int height = fit.height();
    const int deviceTop = std::max(0, top * height / FRAMEHEIGHT - 1);
    const int deviceEnd = std::min(height, (bottom + 1) * height / FRAMEHEIGHT + 2);
    first = deviceTop / fit.cellHeight;
    end = std::min(fit.high, (deviceEnd + fit.cellHeight - 1) / fit.cellHeight);
    // Whole sixel bands: the image's height is, so growing gets there.
    while (!wholeBands(protocol_, end - first, fit.cellHeight)) {
      if (end < fit.high) ++end;
      else --first;
    }
    return true;
  }

  PixelProtocol protocol_;
  int cellWidth_, cellHeight_;
  int sixelWidth_, sixelHeight_;
  bool shownWhole_ = false;
  Fit shownFit_;
  int shownCols_ = 0, shownRows_ = 0;
  std::array<uint8_t, FRAMEWIDTH * FRAMEHEIGHT> shownPixels_{};
};

}  // namespace

std::unique_ptr<Presentation> PIXELPRESENTATION(PixelProtocol protocol, const TerminalPixels& terminal) {
  return std::make_unique<PixelPresentation>(protocol, terminal);
}

}  // namespace graphics
