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
#include "console/terminal_screen.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
using terminal::Decoded;
using terminal::Parse;

// A sequence that has not finished this long after its first byte is taken
// as it stands: a lone Esc is the Esc key.
constexpr auto kEscapeDelay = std::chrono::milliseconds(50);
// How long the terminal may take to say where its cursor is.
constexpr auto kAnswerWait = std::chrono::milliseconds(200);
// Tones closer together than this ring the bell once.
constexpr auto kBurstGap = std::chrono::milliseconds(150);

// ==== State shared with the signal handlers ====
//
// The handlers may only use async-signal-safe calls, so what they need is
// prepared here beforehand: the descriptors, the saved terminal modes and the
// bytes that leave full-screen mode.

int gInFd = -1;
int gOutFd = -1;
struct termios gSavedModes;
volatile sig_atomic_t gFullScreen = 0;  // raw mode and alternate screen in force
volatile sig_atomic_t gSuspended = 0;   // a child program has the terminal
char gRestore[512];
size_t gRestoreLength = 0;
int gWakePipe[2] = {-1, -1};  // SIGWINCH writes a byte; the key loop reads it
// SIGTERM or SIGHUP that arrived while a shutdown hook was set: the key loop
// runs the hook (which writes files, so it cannot run in the handler), then
// ends the program by that signal.
volatile sig_atomic_t gEndSignal = 0;
// SIGCONT after a stop: the key loop takes the terminal back and repaints.
volatile sig_atomic_t gContinued = 0;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Async-signal-safe: the prepared bytes and the saved modes.
void restoreTerminalNow() {
  if (!gFullScreen) return;
  gFullScreen = 0;
  writeAll(gOutFd, gRestore, gRestoreLength);
  ::tcsetattr(gInFd, TCSANOW, &gSavedModes);
}

void wake() {
  const char c = 'w';
  if (::write(gWakePipe[1], &c, 1) < 0) {
    // The pipe is full: a wake-up is already waiting, which is all we need.
  }
}

extern "C" void onFatalSignal(int sig) {
  // While a child runs in cooked mode, Ctrl-C from the keyboard is the
  // child's: the program itself carries on once the child ends.
  if (sig == SIGINT && gSuspended) return;
  if ((sig == SIGTERM || sig == SIGHUP) && SHUTDOWNHOOKSET() && !gEndSignal) {
    const int saved = errno;
    gEndSignal = sig;
    wake();
    errno = saved;
    return;
  }
  restoreTerminalNow();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // handlers run with SA_NODEFER, so the default action happens now
}

extern "C" void onResize(int) {
  const int saved = errno;
  wake();
  errno = saved;
}

// A job-control stop (kill -TSTP; ^Z is a key in raw mode): the terminal is
// put back as the shell left it, then the program stops by the default
// action. The system drops that stop when no shell of the session waits on
// the program (its parent is in another session): it then stops by SIGSTOP,
// as asked. When it goes on, the key loop takes the terminal back.
// Async-signal-safe: the prepared bytes, the saved modes, plain calls.
extern "C" void onStop(int sig) {
  const int saved = errno;
  const bool hadScreen = gFullScreen;
  restoreTerminalNow();
  struct sigaction dfl {}, ours {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, &ours);
  const bool noJobControl = ::getsid(::getppid()) != ::getsid(0);
  ::raise(noJobControl ? SIGSTOP : sig);  // SA_NODEFER: the stop happens here
  ::sigaction(sig, &ours, nullptr);
  if (hadScreen) {
    gContinued = 1;
    wake();
  }
  errno = saved;
}

// Continued after a stop: the key loop takes the terminal back.
extern "C" void onContinue(int) {
  const int saved = errno;
  gContinued = 1;
  wake();
  errno = saved;
}

// Carries out a SIGTERM or SIGHUP that waited for the key loop: the shutdown
// hook first, then the terminal restored, then the default action.
void endBySignalIfAsked() {
  const int sig = gEndSignal;
  if (!sig) return;
  RUNSHUTDOWNHOOK();
  restoreTerminalNow();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

}  // namespace
}  // namespace console

void ENDIFSIGNALLED() { console::endBySignalIfAsked(); }

namespace console {
namespace {

// An alternate stack, so that a crash by stack overflow can still restore.
alignas(16) char gSignalStack[64 * 1024];

void installSignalHandlers() {
  stack_t ss{};
  ss.ss_sp = gSignalStack;
  ss.ss_size = sizeof gSignalStack;
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = onFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER | SA_ONSTACK;
  for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
  struct sigaction wi {};
  wi.sa_handler = onResize;
  sigemptyset(&wi.sa_mask);
  wi.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &wi, nullptr);
  struct sigaction st {};
  st.sa_handler = onStop;
  sigemptyset(&st.sa_mask);
  st.sa_flags = SA_NODEFER | SA_RESTART;
  ::sigaction(SIGTSTP, &st, nullptr);
  struct sigaction co {};
  co.sa_handler = onContinue;
  sigemptyset(&co.sa_mask);
  co.sa_flags = SA_RESTART;
  ::sigaction(SIGCONT, &co, nullptr);
}

void removeSignalHandlers() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig : kFatalSignals) ::sigaction(sig, &dfl, nullptr);
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) ::sigaction(sig, &dfl, nullptr);
}

// Raw mode: every key reaches the program as it is typed.
struct termios rawModes(const struct termios& cooked) {
  struct termios t = cooked;
  t.c_iflag &= ~(BRKINT    // a break sends no SIGINT
                 | ICRNL   // Enter stays CR (1C0Dh), Ctrl-J stays LF
                 | INPCK   // no parity checking
                 | ISTRIP  // keep the eighth bit (UTF-8)
                 | IXON    // ^S and ^Q are keys, not flow control
                 | IXOFF);
  t.c_oflag &= ~OPOST;     // output goes out as written; frames position every cell
  t.c_cflag |= CS8;        // eight-bit characters
  t.c_lflag &= ~(ECHO      // the program draws what it wants
                 | ICANON  // bytes arrive at once, not by line
                 | IEXTEN  // ^V and ^O are keys
                 | ISIG);  // ^C, ^Z, ^\ and ^Y are keys, not signals
  t.c_cc[VMIN] = 1;        // reads wait for a byte (after poll says one is there)
  t.c_cc[VTIME] = 0;
  return t;
}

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
        decoder_(caps_.keys),
        writer_(caps_),
        start_(Clock::now()) {
    gInFd = inFd;
    gOutFd = outFd;
    ::tcgetattr(gInFd, &gSavedModes);
    // Without an alternate screen (the Linux console) the image would stay
    // behind on the user's screen, so leaving clears it instead.
    const std::string leave = caps_.leaveFullScreen.empty() ? "\x1b[H\x1b[2J" : caps_.leaveFullScreen;
    restoreBaseWithoutMouse_ = caps_.resetAttributes + caps_.cursor.show + caps_.cursorShapeReset + leave;
    restoreBase_ = restoreBaseWithoutMouse_;
    setRestore("");
    if (::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
    const char* s = std::getenv("DOS_SOUND");
    soundOn_ = !(s && std::string_view(s) == "off");
    installSignalHandlers();
    enter();
    readSize();
  }

  ~TerminalBackend() override {
    leave();
    removeSignalHandlers();
    for (int& fd : gWakePipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

  void present(const Frame& frame) override {
    takeWakeUps();
    if (tooSmall_) {
      showNotice();
      return;
    }
    out_.clear();
    writer_.render(frame, out_);
    if (!out_.empty()) writeAll(gOutFd, out_.data(), out_.size());
  }

  void pollKeys(int timeoutMs) override {
    const bool wait = timeoutMs != 0;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto msTo = [](Clock::time_point t) {
      return std::max(int(std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count()) + 1, 0);
    };
    for (;;) {
      takeWakeUps();
      if (!tooSmall_ && decodePending()) return;
      int timeout = timeoutMs < 0 ? -1 : timeoutMs == 0 ? 0 : msTo(until);
      if (!tooSmall_ && !pending_.empty()) {
        // An unfinished sequence: wait for its rest until the escape delay ends.
        const int ms = msTo(pendingSince_ + kEscapeDelay);
        timeout = !wait ? 0 : timeout < 0 ? ms : std::min(ms, timeout);
      }
      struct pollfd fds[2] = {{gWakePipe[0], POLLIN, 0}, {gInFd, POLLIN, 0}};
      const int n = ::poll(fds, 2, timeout);
      if (n < 0 && errno != EINTR) return;
      if (n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        readInput();
        continue;
      }
      if (n > 0) continue;  // a wake-up: taken at the top
      if (!tooSmall_ && !pending_.empty() && Clock::now() >= pendingSince_ + kEscapeDelay) {
        decodeFinal();
        return;
      }
      if (!wait || (timeoutMs > 0 && Clock::now() >= until)) return;
    }
  }

  void sound(unsigned) override {
    const auto now = Clock::now();
    if (soundOn_ && !toneOn_ && (!hadTone_ || now - lastToneEnd_ > kBurstGap)) {
      writeAll(gOutFd, caps_.bellString.data(), caps_.bellString.size());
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
    endBySignalIfAsked();
  }

  uint64_t elapsedMs() override {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
  }

  void suspend() override {
    leave();
    gSuspended = 1;
  }

  void resume() override {
    // Resizes while the child ran are covered by the full repaint below.
    char buf[64];
    while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], buf, sizeof buf) > 0) {
    }
    gSuspended = 0;
    gContinued = 0;
    enter();
    readSize();
    writer_.invalidate();
    noticeShown_ = false;
    presentDisplay();
  }

  [[noreturn]] void halt(int code) override {
    leave();
    std::fflush(stdout);
    std::exit(code);
  }

  bool hasColour() override { return colourFromEnvironment(caps_.colours); }

  // Terminals that know the mouse name its key in the database (kmous);
  // the Linux console and dumb terminals do not.
  bool hasMouse() override { return caps_.mouse; }

  void reportMouse(bool on) override {
    if (on == mouseOn_) return;
    mouseOn_ = on;
    restoreBase_ = restoreBaseWithoutMouse_ + (on ? std::string(kMouseReportsOff) : std::string());
    setRestore(restoreAfter_);
    if (!gFullScreen) return;
    const char* seq = on ? kMouseReportsOn : kMouseReportsOff;
    writeAll(gOutFd, seq, std::strlen(seq));
  }

 private:
  // Button presses and releases (1000), motion while a button is held (1002),
  // in the SGR form that has no limit of 223 columns (1006). Shift with a
  // click still reaches the terminal's own selection in xterm and its kin.
  static constexpr const char* kMouseReportsOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
  static constexpr const char* kMouseReportsOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

  void setRestore(const std::string& after) {
    restoreAfter_ = after;
    const std::string restore = restoreBase_ + after;
    gRestoreLength = std::min(restore.size(), sizeof gRestore);
    std::memcpy(gRestore, restore.data(), gRestoreLength);
  }

  // Some terminals keep one saved cursor for both the alternate screen's
  // return and the screen writer's saves, so leaving would put the cursor
  // where the writer last saved it. The terminal is asked where its cursor
  // stands before the alternate screen, and leaving moves it back there.
  void rememberMainCursor() {
    setRestore("");
    if (caps_.enterFullScreen.empty() || caps_.screen.sc.empty()) return;
    static const char kAsk[] = "\x1b[6n";
    writeAll(gOutFd, kAsk, sizeof kAsk - 1);
    const auto until = Clock::now() + kAnswerWait;
    for (;;) {
      // The answer is ESC [ row ; col R; keys typed meanwhile stay pending.
      for (size_t at = pending_.find("\x1b["); at != std::string::npos; at = pending_.find("\x1b[", at + 1)) {
        int row = 0, col = 0;
        size_t k = at + 2;
        while (k < pending_.size() && std::isdigit(uint8_t(pending_[k]))) row = row * 10 + (pending_[k++] - '0');
        if (k >= pending_.size() || pending_[k++] != ';') continue;
        while (k < pending_.size() && std::isdigit(uint8_t(pending_[k]))) col = col * 10 + (pending_[k++] - '0');
        if (k >= pending_.size() || pending_[k] != 'R' || row < 1 || col < 1) continue;
        pending_.erase(at, k + 1 - at);
        setRestore(terminal::expandCap(caps_.screen.cup, row - 1, col - 1));
        return;
      }
      const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
      struct pollfd pfd = {gInFd, POLLIN, 0};
      if (left <= 0 || ::poll(&pfd, 1, left) <= 0) return;
      char buf[256];
      const ssize_t n = ::read(gInFd, buf, sizeof buf);
      if (n <= 0) return;
      if (pending_.empty()) pendingSince_ = Clock::now();
      pending_.append(buf, size_t(n));
    }
  }

  void enter() {
    // Keys typed ahead (before the start, or while a child ran and left them
    // unread) stay in the input: they are the program's, as on the PC.
    const struct termios raw = rawModes(gSavedModes);
    // From the first change of the terminal on, a signal or a crash gives it
    // back: one that came while the cursor's place is asked, or just after
    // the alternate screen, would otherwise leave it raw.
    gFullScreen = 1;
    ::tcsetattr(gInFd, TCSADRAIN, &raw);
    rememberMainCursor();
    writeAll(gOutFd, caps_.enterFullScreen.data(), caps_.enterFullScreen.size());
    if (mouseOn_) writeAll(gOutFd, kMouseReportsOn, std::strlen(kMouseReportsOn));
    writer_.invalidate();
  }

  void leave() {
    if (!gFullScreen) return;
    // Marked given back only once it is: a signal meanwhile restores it again.
    writeAll(gOutFd, gRestore, gRestoreLength);
    ::tcsetattr(gInFd, TCSADRAIN, &gSavedModes);
    gFullScreen = 0;
  }

  void readSize() {
    struct winsize ws {};
    if (::ioctl(gOutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      tooSmall_ = ws.ws_col < SCREENCOLS || ws.ws_row < SCREENROWS;
      cols_ = ws.ws_col;
      rows_ = ws.ws_row;
      writer_.setTerminalSize(cols_, rows_);
    } else {
      tooSmall_ = false;  // a size nobody reports: assume the usual one
    }
  }

  // Takes resize wake-ups: reads the new size and redraws all of it.
  void takeWakeUps() {
    char buf[64];
    bool woken = false;
    while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], buf, sizeof buf) > 0) woken = true;
    endBySignalIfAsked();
    if (!woken || gSuspended) return;
    // Back from a stop: raw mode and the alternate screen again, all redrawn.
    if (gContinued) {
      gContinued = 0;
      enter();
    }
    readSize();
    writer_.invalidate();
    noticeShown_ = false;
    if (tooSmall_) {
      showNotice();
    } else {
      presentDisplay();
    }
  }

  void showNotice() {
    if (noticeShown_) return;
    noticeShown_ = true;
    writer_.invalidate();
    const std::string text = "The terminal is " + std::to_string(cols_) + "x" + std::to_string(rows_) +
                             ": please make it at least 80x25";
    const std::string out = caps_.resetAttributes + caps_.cursor.hide + "\x1b[H\x1b[2J" + wrapped(text, cols_);
    writeAll(gOutFd, out.data(), out.size());
  }

  void readInput() {
    char buf[4096];
    const ssize_t n = ::read(gInFd, buf, sizeof buf);
    if (n > 0 && tooSmall_) {
      // Keys typed while the notice shows are dropped: acted on after the
      // resize they would do things the user never saw.
      pending_.clear();
    } else if (n > 0) {
      if (pending_.empty()) pendingSince_ = Clock::now();
      pending_.append(buf, size_t(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal has hung up: end as SIGHUP would, keeping unsaved work.
      RUNSHUTDOWNHOOK();
      halt(1);
    }
  }

  // Decodes the complete keys at the front of the pending bytes; true when
  // at least one key was delivered.
  bool decodePending() {
    bool delivered = false;
    while (!pending_.empty()) {
      const Decoded d = decoder_.decode(pending_, false);
      if (d.result == Parse::NeedMore) break;
      consume(d, delivered);
    }
    return delivered;
  }

  // The escape delay has passed: what is pending is taken as it stands.
  void decodeFinal() {
    bool delivered = false;
    while (!pending_.empty()) consume(decoder_.decode(pending_, true), delivered);
  }

  void consume(const Decoded& d, bool& delivered) {
    if (d.result == Parse::Key) {
      pushKey(d.key);
      delivered = true;
    } else if (d.result == Parse::Mouse) {
      pushMouseEvent(d.mouse.kind, d.mouse.button, d.mouse.col, d.mouse.row);
      delivered = true;
    }
    pending_.erase(0, std::max<size_t>(d.length, 1));
    pendingSince_ = Clock::now();
  }

  terminal::TerminalCaps caps_;
  terminal::KeyDecoder decoder_;
  terminal::ScreenWriter writer_;
  std::string out_;
  std::string restoreBase_;
  std::string restoreBaseWithoutMouse_;
  std::string restoreAfter_;
  bool mouseOn_ = false;
  std::string pending_;
  Clock::time_point pendingSince_;
  Clock::time_point start_;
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
