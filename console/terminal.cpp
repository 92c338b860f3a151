// The terminal back-end: raw mode on the alternate screen, frames drawn by
// the screen writer in one write each, keys decoded from the terminal's
// sequences, the bell for the speaker, and the terminal put back on every way
// out: a normal end, HALT, a signal from outside and a crash.
#include "console/shutdown.h"
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "console/backend.h"
#include "console/crt.h"
#include "console/fdwrite.h"
#include "console/mouse.h"
#include "console/terminal_caps.h"
#include "console/terminal_keys.h"
#include "console/terminal_owner.h"
#include "console/terminal_screen.h"
#include "console/textmode.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
using terminal::Decoded;
using terminal::Parse;

// The fewest rows that show the display: 24 of its 25 (a terminal's usual
// size), following the cursor to the last row.
constexpr int kFewestRows = SCREENROWS - 1;
// The keys that end the program while the terminal is too small.
constexpr uint16_t kAltQ = 0x1000;
constexpr uint16_t kCtrlC = 0x2E03;

// A check for keys without waiting made this soon after one that found none
// answers at once, without asking the system: a program that checks between
// the rows it draws would otherwise make a system call a row.
constexpr auto kRecheckGap = std::chrono::microseconds(500);

// Tones closer together than this ring the bell once.
constexpr auto kBurstGap = std::chrono::milliseconds(150);

// TEXT broken into lines of at most WIDTH columns, at blanks where it can
// be, joined by CR LF (output processing is off).
std::string wrapped(std::string_view text, int width) {
  const size_t w = size_t(std::max(width, 1));
  std::string out;
  while (text.size() > w) {
    size_t cut = text.rfind(' ', w);
    const bool atBlank = cut != std::string_view::npos && cut > 0;
    if (!atBlank) cut = w;
    out.append(text.substr(0, cut));
    out += "\r\n";
    text.remove_prefix(atBlank ? cut + 1 : cut);
  }
  out.append(text);
  return out;
}

// ==== The back-end ====

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(int inFd, int outFd, terminal::TerminalCaps caps)
      : caps_(std::move(caps)),
        decoder_(caps_.keys, caps_.charset),
        writer_(caps_),
        start_(Clock::now()),
        escapeDelay_(owner::escapeDelayMs()),
        loneEscAtOnce_(owner::localTerminal()) {
    owner::take(inFd, outFd);
    // Without an alternate screen (the Linux console) the image would stay
    // behind on the user's screen, so leaving clears it instead.
    const std::string leave = caps_.leaveFullScreen.empty() ? "\x1b[H\x1b[2J" : caps_.leaveFullScreen;
    restoreBaseWithoutMouse_ =
        kPasteOff + caps_.resetAttributes + caps_.cursor.show + caps_.cursorShapeReset + leave;
    restoreBase_ = restoreBaseWithoutMouse_;
    const char* s = std::getenv("DOS_SOUND");
    soundOn_ = !(s && std::string_view(s) == "off");
    enter();
    readSize();
  }

  ~TerminalBackend() override {
    leave();
    owner::release();
  }

  void present(const Frame& frame) override {
    takeWakeUps();
    if (tooSmall_) {
      showNotice();
      return;
    }
    out_.clear();
    shownTop_ = terminal::firstShownRow(frame, rows_);
    writer_.render(terminal::shownPart(frame, rows_), out_);
    if (!out_.empty()) writeAll(owner::outFd(), out_.data(), out_.size());
  }

  void pollKeys(int timeoutMs) override {
    const bool wait = timeoutMs != 0;
    const auto now = Clock::now();
    if (!wait && !delivered_ && pending_.empty() && now - lastEmptyCheck_ < kRecheckGap) return;
    const auto until = now + std::chrono::milliseconds(timeoutMs);
    auto msTo = [](Clock::time_point t) {
      return std::max(int(std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count()) + 1, 0);
    };
    for (;;) {
      if (takeWakeUps() && !tooSmall_) return;
      if (!tooSmall_ && decodePending()) return;
      int timeout = timeoutMs < 0 ? -1 : timeoutMs == 0 ? 0 : msTo(until);
      if (!tooSmall_ && !pending_.empty()) {
        // An unfinished sequence: wait for its rest until the escape delay ends.
        const int ms = msTo(pendingSince_ + escapeDelay_);
        timeout = !wait ? 0 : timeout < 0 ? ms : std::min(ms, timeout);
      }
      const int ready = owner::waitInput(timeout);
      if (ready & owner::kInput) {
        readInput();
        continue;
      }
      if (ready) continue;  // a wake-up: taken at the top
      if (!tooSmall_ && !pending_.empty() && Clock::now() >= pendingSince_ + escapeDelay_) {
        decodeFinal();
        return;
      }
      if (!wait) {
        lastEmptyCheck_ = Clock::now();
        return;
      }
      if (timeoutMs > 0 && Clock::now() >= until) return;
    }
  }

  void sound(unsigned) override {
    const auto now = Clock::now();
    if (soundOn_ && !toneOn_ && (!hadTone_ || now - lastToneEnd_ > kBurstGap)) {
      writeAll(owner::outFd(), caps_.bellString.data(), caps_.bellString.size());
    }
    toneOn_ = true;
  }

  void noSound() override {
    if (!toneOn_) return;
    toneOn_ = false;
    hadTone_ = true;
    lastToneEnd_ = Clock::now();
  }

  void delay(unsigned ms) override {
    struct timespec until;
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += long(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
      until.tv_sec += 1;
      until.tv_nsec -= 1000000000L;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    owner::endIfSignalled();
  }

  uint64_t elapsedMs() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
  }

  void suspend() override {
    owner::settleAnswers();
    leave();
    suspended_ = true;
    owner::setHandedOver(true);
  }

  void resume() override {
    // Resizes and stops while the terminal was away are covered by the
    // full repaint below.
    owner::takeEvents();
    owner::setHandedOver(false);
    suspended_ = false;
    enter();
    readSize();
    writer_.invalidate();
    noticeShown_ = false;
    presentDisplay();
  }

  [[noreturn]] void halt(int code) override {
    owner::settleAnswers();
    leave();
    std::fflush(stdout);
    std::exit(code);
  }

  bool hasColour() override { return colourFromEnvironment(caps_.colours); }
  void terminalSize(int& cols, int& rows) override {
    cols = cols_;
    rows = rows_;
  }

  bool hasTerminal() const override { return true; }

  // Terminals that know the mouse name its key in the database (kmous);
  // the Linux console and dumb terminals do not.
  bool hasMouse() override { return caps_.mouse; }

  void reportMouse(bool on) override {
    if (on == mouseOn_) return;
    mouseOn_ = on;
    restoreBase_ = restoreBaseWithoutMouse_ + (on ? std::string(kMouseReportsOff) : std::string());
    setRestore(restoreAfter_);
    if (!owner::raw() || suspended_) return;
    const char* seq = on ? kMouseReportsOn : kMouseReportsOff;
    writeAll(owner::outFd(), seq, std::strlen(seq));
  }

 private:
  // Button presses and releases (1000), motion while a button is held (1002),
  // in the SGR form that has no limit of 223 columns (1006). Shift with a
  // click still reaches the terminal's own selection in xterm and its kin.
  static constexpr const char* kMouseReportsOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
  static constexpr const char* kMouseReportsOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
  // Bracketed paste: a paste comes marked, so that its bytes are text and
  // never keys (terminals that lack it ignore the request).
  static inline const std::string kPasteOn = "\x1b[?2004h";
  static inline const std::string kPasteOff = "\x1b[?2004l";

  // What giving the terminal back writes: the base, then AFTER (the cursor
  // put back where the main screen had it), then the cursor shown once more:
  // a terminal whose alternate screen shares the saved cursor of the
  // writer's saves brings back, on leaving, the visibility of the last save.
  void setRestore(const std::string& after) {
    restoreAfter_ = after;
    owner::setRestore(restoreBase_ + after + caps_.cursor.show);
  }

  // Some terminals keep one saved cursor for both the alternate screen's
  // return and the screen writer's saves, so leaving would put the cursor
  // where the writer last saved it. The terminal is asked where its cursor
  // stands before the alternate screen, and leaving moves it back there.
  void rememberMainCursor() {
    setRestore("");
    if (caps_.enterFullScreen.empty() || caps_.screen.sc.empty()) return;
    const owner::Answers a = owner::ask(owner::kCursor);
    if (a.cursorRow < 1 || a.cursorCol < 1) return;
    setRestore(terminal::expandCap(caps_.screen.cup, a.cursorRow - 1, a.cursorCol - 1));
  }

  void enter() {
    // Keys typed ahead (before the start, or while a child ran and left them
    // unread) stay in the input: they are the program's, as on the PC.
    owner::enterRaw(restoreBase_);
    rememberMainCursor();
    writeAll(owner::outFd(), caps_.enterFullScreen.data(), caps_.enterFullScreen.size());
    writeAll(owner::outFd(), kPasteOn.data(), kPasteOn.size());
    if (mouseOn_) writeAll(owner::outFd(), kMouseReportsOn, std::strlen(kMouseReportsOn));
    writer_.invalidate();
  }

  void leave() { owner::giveBack(); }

  // Reads the window's size; true when it differs from the one known.
  bool readSize() {
    struct winsize ws {};
    if (::ioctl(owner::outFd(), TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
      tooSmall_ = false;  // a size nobody reports: assume the usual one
      return false;
    }
    const bool changed = ws.ws_col != cols_ || ws.ws_row != rows_;
    tooSmall_ = ws.ws_col < SCREENCOLS || ws.ws_row < kFewestRows;
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
    writer_.setTerminalSize(cols_, rows_);
    return changed;
  }

  // Takes the signals' wake-ups: back from a stop the terminal is taken
  // again and all of it redrawn; after a resize it is redrawn when the size
  // really changed (a SIGWINCH can come with the same size). A program that
  // asked for it gets KEYRESIZED instead and draws anew itself; true then.
  bool takeWakeUps() {
    if (suspended_) return false;
    const owner::Events e = owner::takeEvents();
    if (!e.woken) return false;
    if (e.continued) enter();
    const bool resized = readSize();
    if (!resized && !e.continued) return false;
    writer_.invalidate();
    noticeShown_ = false;
    const bool told = resized && RESIZEREPORTED();
    if (told) pushKey(KEYRESIZED);
    if (tooSmall_) {
      showNotice();
    } else if (!told) {
      presentDisplay();
    }
    return told;
  }

  void showNotice() {
    if (noticeShown_) return;
    noticeShown_ = true;
    writer_.invalidate();
    const std::string text = "The terminal is " + std::to_string(cols_) + "x" + std::to_string(rows_) +
                             ": please make it at least 80x24 (Alt-Q or Ctrl-C ends the program)";
    const std::string out = caps_.resetAttributes + caps_.cursor.hide + "\x1b[H\x1b[2J" + wrapped(text, cols_);
    writeAll(owner::outFd(), out.data(), out.size());
  }

  void readInput() {
    char buf[4096];
    const ssize_t n = owner::readInput(buf, sizeof buf);
    if (n > 0 && tooSmall_) {
      // Keys typed while the notice shows are dropped: acted on after the
      // resize they would do things the user never saw. Alt-Q and Ctrl-C
      // end the program, unsaved work kept as on a hang-up.
      pending_.clear();
      std::string typed(buf, size_t(n));
      while (!typed.empty()) {
        const Decoded d = decoder_.decode(typed, true);
        if (d.result == Parse::Key && (d.key == kAltQ || d.key == kCtrlC)) {
          RUNSHUTDOWNHOOK();
          halt(0);
        }
        typed.erase(0, std::max<size_t>(d.length, 1));
      }
    } else if (n > 0) {
      // A terminal sends a key's sequence whole, so on a local one an Esc
      // that came alone is the Esc key, taken without the escape delay.
      const bool loneEsc = loneEscAtOnce_ && pending_.empty() && n == 1 && buf[0] == '\x1b';
      if (pending_.empty()) pendingSince_ = Clock::now();
      pending_.append(buf, size_t(n));
      if (loneEsc) decodeFinal();
      // A read that did not fill the buffer took all there was: as good as
      // a check that found nothing more.
      if (size_t(n) < sizeof buf) lastEmptyCheck_ = Clock::now();
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal has hung up: end as SIGHUP would, keeping unsaved work.
      RUNSHUTDOWNHOOK();
      halt(1);
    }
  }

  // Decodes the complete keys at the front of the pending bytes; true when
  // at least one key was delivered.
  bool decodePending() {
    bool delivered = delivered_;
    delivered_ = false;
    while (!pending_.empty()) {
      const Decoded d = pasting_ ? decoder_.decodePasted(pending_, false) : decoder_.decode(pending_, false);
      if (d.result == Parse::NeedMore) break;
      consume(d, delivered);
    }
    return delivered;
  }

  // The escape delay has passed: what is pending is taken as it stands.
  void decodeFinal() {
    bool delivered = false;
    while (!pending_.empty())
      consume(pasting_ ? decoder_.decodePasted(pending_, true) : decoder_.decode(pending_, true), delivered);
    delivered_ = delivered_ || delivered;
  }

  void consume(const Decoded& d, bool& delivered) {
    if (d.result == Parse::Key) {
      if (d.key == KEYPASTESTART) pasting_ = true;
      if (d.key == KEYPASTEEND) pasting_ = false;
      pushKey(d.key);
      delivered = true;
    } else if (d.result == Parse::Mouse) {
      // The terminal's row counts from the first display row it shows.
      pushMouseEvent(d.mouse.kind, d.mouse.button, d.mouse.col, d.mouse.row + shownTop_);
      delivered = true;
    }
    pending_.erase(0, std::max<size_t>(d.length, 1));
    pendingSince_ = Clock::now();
  }

  terminal::TerminalCaps caps_;
  terminal::KeyDecoder decoder_;
  // Inside a bracketed paste: bytes are text until its end mark.
  bool pasting_ = false;
  terminal::ScreenWriter writer_;
  std::string out_;
  std::string restoreBase_;
  std::string restoreBaseWithoutMouse_;
  std::string restoreAfter_;
  bool mouseOn_ = false;
  int shownTop_ = 0;  // the display row shown on the terminal's first (0-based)
  std::string pending_;
  Clock::time_point pendingSince_;
  Clock::time_point lastEmptyCheck_;  // a check without waiting that found no key
  Clock::time_point start_;
  std::chrono::milliseconds escapeDelay_;
  bool loneEscAtOnce_;
  bool delivered_ = false;  // a key taken at once, not yet reported by pollKeys
  bool suspended_ = false;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  int cols_ = SCREENCOLS;
  int rows_ = SCREENROWS;
  bool soundOn_ = true;
  bool toneOn_ = false;
  bool hadTone_ = false;
  Clock::time_point lastToneEnd_;
};

}  // namespace

bool standardInputIsTerminal() noexcept { return ::isatty(STDIN_FILENO) == 1; }

int runOnTerminal(int (*body)()) {
  if (!::isatty(STDIN_FILENO)) {
    std::fputs("This program needs a terminal\n", stderr);
    return 1;
  }
  int outFd = STDOUT_FILENO;
  if (!::isatty(outFd)) {
    outFd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (outFd < 0) {
      std::fputs("This program needs a terminal\n", stderr);
      return 1;
    }
  }
  installBackend(std::make_unique<TerminalBackend>(STDIN_FILENO, outFd, terminal::loadTerminalCaps(outFd)));
  HALT(body());
}

}  // namespace console
