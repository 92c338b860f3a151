// The stream console: display memory shown on standard output in one write.
#include "console/stream.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/ansi.h"
#include "console/backend.h"
#include "console/bios.h"
#include "console/blinkmode.h"
#include "console/crt.h"
#include "console/video.h"

namespace console {
int terminfoColours(int fd);  // stream_terminfo.cpp
}

void STARTSTREAMCONSOLE() {
  console::resetVideo();
  // A stream that is not a terminal (a file being made) gets colours unless
  // the user asked for the monochrome rendition. The terminal's entry is read
  // only when the environment leaves the choice to it.
  const int decided = console::adapterFromEnvironment();
  if (decided >= 0) {
    console::setAdapter(decided == 1);
    return;
  }
  const int colours = isatty(STDOUT_FILENO) ? console::terminfoColours(STDOUT_FILENO) : 256;
  console::setAdapter(colours >= 8);
}

namespace {

bool writeStdout(const std::string& out) {
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// What fits on standard output: a terminal's own size, a file all of it.
console::ScreenFit fitOfStdout() {
  console::ScreenFit fit;
  struct winsize ws {};
  if (isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    fit.cols = ws.ws_col;
    fit.rows = ws.ws_row;
    fit.charset = console::charsetFromEnvironment();
  }
  return fit;
}

}  // namespace

bool PRESENTTOSTDOUT() {
  return writeStdout(
      console::renderScreen(DISPLAYMEMORY(), MONOCHROMEADAPTER(), fitOfStdout(), console::brightBackgrounds()));
}

bool PRESENTANSISYS(std::string_view date) {
  const bool terminal = isatty(STDOUT_FILENO);
  std::string out = console::renderAnsiSys(DISPLAYMEMORY(), terminal, fitOfStdout(), terminal);
  if (!terminal) out += console::sauceRecord(out.size(), date, console::brightBackgrounds());
  return writeStdout(out);
}
