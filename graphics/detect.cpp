// Choosing the presentation once: DOS_GRAPHICS when it names one, else the
// terminal's answers to the questions its owner asks.
#include <cstdlib>
#include <string_view>

#include "console/terminal_owner.h"
#include "graphics/present.h"
#include "graphics/tty.h"

namespace graphics {
namespace {

using console::owner::Answers;

// KITTY adds the kitty graphics query to the cell size and sixel limit.
Answers ask(bool kitty) {
  using namespace console::owner;
  return console::owner::ask(kCellSize | kSixelLimit | (kitty ? kKitty : 0));
}

std::unique_ptr<Presentation> pixels(PixelProtocol protocol, const Answers& a) {
  return PIXELPRESENTATION(protocol, TerminalPixels{a.cellWidth, a.cellHeight, a.sixelWidth, a.sixelHeight});
}

}  // namespace

std::unique_ptr<Presentation> CHOOSEPRESENTATION() {
  const char* setting = std::getenv("DOS_GRAPHICS");
  const std::string_view want = setting ? setting : "";
  if (want.substr(0, 4) == "png:" && want.size() > 4) return PNGPRESENTATION(std::string(want.substr(4)));
  if (!tty::available()) return nullptr;
  if (want == "text") return TEXTPRESENTATION();
  if (want == "sixel" || want == "kitty" || want == "iterm") {
    const PixelProtocol p = want == "sixel" ? PixelProtocol::Sixel
                            : want == "kitty" ? PixelProtocol::Kitty
                                              : PixelProtocol::Iterm;
    return pixels(p, ask(false));
  }
  const Answers a = ask(true);
  const char* program = std::getenv("TERM_PROGRAM");
  if (a.kitty) return pixels(PixelProtocol::Kitty, a);
  if (program && std::string_view(program) == "iTerm.app") return pixels(PixelProtocol::Iterm, a);
  if (a.sixel) return pixels(PixelProtocol::Sixel, a);
  return TEXTPRESENTATION();
}

}  // namespace graphics
