// Sixel, kitty and iTerm2 images of the frame, encoded by libchafa, on the
// terminal that the console hands over while graphics is on.
#include <chafa.h>

#include <algorithm>
#include <vector>

#include "console/backend.h"
#include "graphics/present.h"
#include "graphics/tty.h"

namespace graphics {
namespace {

// Leaving graphics: the cursor back, the alternate screen of the graphics
// left; also what a signal that ends the program writes.
constexpr std::string_view kLeave = "\x1b[?25h\x1b[?1049l";
// Taking the screen: the alternate screen, cleared, the cursor hidden.
constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr std::string_view kDeleteKittyImages = "\x1b_Ga=d\x1b\\";

ChafaPixelMode chafaMode(PixelProtocol protocol) {
  switch (protocol) {
    case PixelProtocol::Sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case PixelProtocol::Kitty: return CHAFA_PIXEL_MODE_KITTY;
    case PixelProtocol::Iterm: return CHAFA_PIXEL_MODE_ITERM2;
  }
  return CHAFA_PIXEL_MODE_SIXELS;
}

class PixelPresentation final : public Presentation {
 public:
  // The cell size as the terminal answered it (0 when it did not); the
  // window is measured again for every frame, so a resize is followed.
  PixelPresentation(PixelProtocol protocol, int cellWidth, int cellHeight)
      : protocol_(protocol), cellWidth_(cellWidth), cellHeight_(cellHeight) {}

  std::string name() const override {
    return protocol_ == PixelProtocol::Sixel ? "sixel" : protocol_ == PixelProtocol::Kitty ? "kitty" : "iterm";
  }

  bool open() override {
    if (!tty::available()) return false;
    if (console::hasBackend()) console::backend().suspend();
    tty::enterRaw(kEnter, kLeave);
    return true;
  }

  bool show(const Scene& scene) override {
    int cols = 0, rows = 0, width = 0, height = 0;
    tty::windowSize(cols, rows, width, height);
    const int cellWidth = width > 0 ? width / cols : cellWidth_;
    const int cellHeight = height > 0 ? height / rows : cellHeight_;
    std::string out;
    if (protocol_ == PixelProtocol::Kitty) out += kDeleteKittyImages;
    // A window of another size may still hold the last image's edges.
    if (cols != shownCols_ || rows != shownRows_) out += "\x1b[2J";
    shownCols_ = cols;
    shownRows_ = rows;
    out += "\x1b[H";
    out += ENCODEFRAME(*scene.frame, protocol_, cols, rows, cellWidth, cellHeight);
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

  int readKey() override { return tty::readKey(true); }
  bool interactive() const override { return true; }

 private:
  PixelProtocol protocol_;
  int cellWidth_, cellHeight_;
  int shownCols_ = 0, shownRows_ = 0;
};

}  // namespace

std::string ENCODEFRAME(const FrameBuffer& frame, PixelProtocol protocol, int cols, int rows, int cellWidth,
                        int cellHeight) {
  // An unknown cell size: cells of 8x16 make an image of 640x480 pixels.
  if (cellWidth <= 0 || cellHeight <= 0) {
    cellWidth = 8;
    cellHeight = 16;
    cols = FRAMEWIDTH / cellWidth;
    rows = FRAMEHEIGHT / cellHeight;
  }
  const double fit = std::min(double(cols * cellWidth) / FRAMEWIDTH, double(rows * cellHeight) / FRAMEHEIGHT);
  const int wide = std::max(1, int(FRAMEWIDTH * fit) / cellWidth);
  const int high = std::max(1, int(FRAMEHEIGHT * fit) / cellHeight);

  std::vector<uint8_t> rgba(size_t(FRAMEWIDTH) * FRAMEHEIGHT * 4);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t rgb = PALETTERGB(frame.pixels[i]);
    rgba[4 * i] = uint8_t(rgb >> 16);
    rgba[4 * i + 1] = uint8_t(rgb >> 8);
    rgba[4 * i + 2] = uint8_t(rgb);
    rgba[4 * i + 3] = 0xFF;
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(config, chafaMode(protocol));
  chafa_canvas_config_set_geometry(config, wide, high);
  chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), FRAMEWIDTH, FRAMEHEIGHT,
                               FRAMEWIDTH * 4);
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

std::unique_ptr<Presentation> PIXELPRESENTATION(PixelProtocol protocol, int cellWidth, int cellHeight) {
  return std::make_unique<PixelPresentation>(protocol, cellWidth, cellHeight);
}

}  // namespace graphics
