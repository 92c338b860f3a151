// Choosing the presentation once: DOS_GRAPHICS when it names one, else the
// terminal's answers. The queries go out together, followed by a request for
// the device attributes, which every terminal answers: once that answer is
// in, the others have come or never will.
#include <chrono>
#include <cstdlib>
#include <string_view>

#include "console/backend.h"
#include "graphics/present.h"
#include "graphics/tty.h"

namespace graphics {
namespace {

using Clock = std::chrono::steady_clock;

// A terminal that answers nothing at all is given this long.
constexpr auto kAnswerTime = std::chrono::milliseconds(500);

struct Answers {
  bool kitty = false;  // the kitty graphics query came back OK
  bool sixel = false;  // the device attributes include 4 (sixel graphics)
  int cellWidth = 0, cellHeight = 0;
};

// The parameters of the device attributes answer "ESC [ ? P ; P ... c".
bool hasSixel(std::string_view params) {
  size_t start = 0;
  while (start <= params.size()) {
    const size_t end = std::min(params.find(';', start), params.size());
    if (params.substr(start, end - start) == "4") return true;
    start = end + 1;
  }
  return false;
}

void parseAnswers(std::string_view in, Answers& a, bool& done) {
  for (size_t i = in.find('\x1b'); i != std::string_view::npos; i = in.find('\x1b', i + 1)) {
    std::string_view rest = in.substr(i);
    if (rest.substr(0, 3) == "\x1b_G") {
      const size_t end = rest.find("\x1b\\");
      if (end != std::string_view::npos && rest.substr(0, end).find(";OK") != std::string_view::npos) a.kitty = true;
    } else if (rest.substr(0, 3) == "\x1b[?") {
      const size_t end = rest.find('c');
      if (end != std::string_view::npos && rest.substr(3, end - 3).find_first_not_of("0123456789;") == std::string_view::npos) {
        a.sixel = hasSixel(rest.substr(3, end - 3));
        done = true;
      }
    } else if (rest.substr(0, 4) == "\x1b[6;") {
      // The cell size: "ESC [ 6 ; height ; width t".
      const size_t end = rest.find('t');
      if (end == std::string_view::npos) continue;
      const std::string body(rest.substr(4, end - 4));
      const size_t semi = body.find(';');
      if (semi == std::string::npos) continue;
      a.cellHeight = std::atoi(body.c_str());
      a.cellWidth = std::atoi(body.c_str() + semi + 1);
    }
  }
}

// Asks the terminal (handed over by the console meanwhile); KITTY adds the
// kitty graphics query to the cell size and device attribute requests.
Answers ask(bool kitty) {
  Answers a;
  if (console::hasBackend()) console::backend().suspend();
  tty::enterRaw("");
  std::string query;
  if (kitty) query += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  query += "\x1b[16t\x1b[c";
  tty::writeAll(query);
  std::string in;
  bool done = false;
  const auto until = Clock::now() + kAnswerTime;
  while (!done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    const int b = tty::readByte(int(left));
    if (b < 0) break;
    in += char(b);
    if (b == 'c' || b == '\\' || b == 't') parseAnswers(in, a, done);
  }
  tty::leaveRaw();
  if (console::hasBackend()) console::backend().resume();
  return a;
}

std::unique_ptr<Presentation> pixels(PixelProtocol protocol, const Answers& a) {
  return PIXELPRESENTATION(protocol, a.cellWidth, a.cellHeight);
}

bool windowKnowsPixels() {
  int cols = 0, rows = 0, width = 0, height = 0;
  tty::windowSize(cols, rows, width, height);
  return width > 0 && height > 0;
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
    return pixels(p, windowKnowsPixels() ? Answers{} : ask(false));
  }
  const Answers a = ask(true);
  const char* program = std::getenv("TERM_PROGRAM");
  if (a.kitty) return pixels(PixelProtocol::Kitty, a);
  if (program && std::string_view(program) == "iTerm.app") return pixels(PixelProtocol::Iterm, a);
  if (a.sixel) return pixels(PixelProtocol::Sixel, a);
  return TEXTPRESENTATION();
}

}  // namespace graphics
