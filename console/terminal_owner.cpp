// The terminal's one owner: modes, signals, input and questions. The signal
// handlers may only use async-signal-safe calls, so what they need is
// prepared beforehand: the descriptors, the saved modes and the bytes that
// give the terminal back.
#include "console/terminal_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/fdwrite.h"
#include "console/shutdown.h"

namespace console::owner {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultEscapeDelayMs = 25;
constexpr int kDefaultAnswerTimeoutMs = 1000;

int gInFd = -1;
int gOutFd = -1;
bool gTaken = false;
struct termios gSavedModes;
volatile sig_atomic_t gRaw = 0;         // raw mode in force: the restore bytes are due
volatile sig_atomic_t gHandedOver = 0;  // a child has the terminal
char gRestore[512];
volatile size_t gRestoreLength = 0;
int gWakePipe[2] = {-1, -1};  // the handlers write a byte; the key loops read it
// Set after each byte written to the pipe, so that taking the wake-ups reads
// the pipe only when there is something in it (the key loop takes them at
// every check for keys).
volatile sig_atomic_t gWoken = 0;
// SIGTERM or SIGHUP that arrived while a shutdown hook was set: the key loop
// runs the hook (which writes files, so it cannot run in the handler), then
// ends the program by that signal.
volatile sig_atomic_t gEndSignal = 0;
// SIGCONT after a stop: the key loop takes the terminal back and repaints.
volatile sig_atomic_t gContinued = 0;

// Input read while answers were awaited, for the next readInput.
std::string gKept;
// Questions whose answers did not come within their wait: what still comes
// is taken out of the input, and the terminal is not asked again.
int gLate = 0;
bool gSilent = false;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Async-signal-safe: the prepared bytes and the saved modes.
void restoreNow() {
  if (!gRaw) return;
  gRaw = 0;
  writeAll(gOutFd, gRestore, gRestoreLength);
  ::tcsetattr(gInFd, TCSANOW, &gSavedModes);
}

void wake() {
  const char c = 'w';
  if (::write(gWakePipe[1], &c, 1) < 0) {
    // The pipe is full: a wake-up is already waiting, which is all we need.
  }
  gWoken = 1;
}

void endByDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // handlers run with SA_NODEFER, so the default action happens now
}

extern "C" void onFatalSignal(int sig) {
  // While a child runs in cooked mode, Ctrl-C from the keyboard is the
  // child's: the program itself carries on once the child ends.
  if (sig == SIGINT && gHandedOver && !gRaw) return;
  if ((sig == SIGTERM || sig == SIGHUP) && SHUTDOWNHOOKSET() && !gEndSignal) {
    const int saved = errno;
    gEndSignal = sig;
    wake();
    errno = saved;
    return;
  }
  restoreNow();
  endByDefault(sig);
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
extern "C" void onStop(int sig) {
  const int saved = errno;
  const bool hadTerminal = gRaw;
  restoreNow();
  struct sigaction dfl {}, ours {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, &ours);
  const bool noJobControl = ::getsid(::getppid()) != ::getsid(0);
  ::raise(noJobControl ? SIGSTOP : sig);  // SA_NODEFER: the stop happens here
  ::sigaction(sig, &ours, nullptr);
  if (hadTerminal) {
    gContinued = 1;
    wake();
  }
  errno = saved;
}

// Continued after a stop by SIGSTOP: the key loop takes the terminal back.
extern "C" void onContinue(int) {
  const int saved = errno;
  gContinued = 1;
  wake();
  errno = saved;
}

// An alternate stack, so that a crash by stack overflow can still restore.
alignas(16) char gSignalStack[64 * 1024];

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, nullptr);
}

void installSignalHandlers() {
  stack_t ss{};
  ss.ss_sp = gSignalStack;
  ss.ss_size = sizeof gSignalStack;
  ::sigaltstack(&ss, nullptr);
  for (int sig : kFatalSignals) install(sig, onFatalSignal, SA_NODEFER | SA_ONSTACK);
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGTSTP, onStop, SA_NODEFER | SA_RESTART);
  install(SIGCONT, onContinue, SA_RESTART);
}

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

int envMs(const char* name, int fallback) {
  const char* s = std::getenv(name);
  if (!s || !*s) return fallback;
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  return *end || v < 0 || v > 60000 ? fallback : int(v);
}

// ==== Answers ====

enum : int { kAttributes = 16 };
constexpr size_t kIncomplete = std::string::npos;

// The numbers of a CSI's parameters "P;P;...".
int numbers(std::string_view params, int* out, int most) {
  int n = 0;
  size_t start = 0;
  while (start <= params.size() && n < most) {
    const size_t end = std::min(params.find(';', start), params.size());
    out[n++] = std::atoi(std::string(params.substr(start, end - start)).c_str());
    start = end + 1;
  }
  return n;
}

// The answer at the start of S, when it is one of those in KINDS: its
// length (0: no answer here; kIncomplete: it may be one, still unfinished),
// what it says in A and which kind it was in KIND.
size_t answerAt(std::string_view s, int kinds, Answers& a, int& kind) {
  if (s.size() < 2) return kIncomplete;
  if (s[1] == '_') {
    if (!(kinds & kKitty)) return 0;
    if (s.size() < 3) return kIncomplete;
    if (s[2] != 'G') return 0;
    const size_t end = s.find("\x1b\\");
    if (end == std::string_view::npos) return kIncomplete;
    a.kitty = s.substr(0, end).find(";OK") != std::string_view::npos;
    kind = kKitty;
    return end + 2;
  }
  if (s[1] != '[') return 0;
  size_t k = 2;
  const bool private_ = k < s.size() && s[k] == '?';
  if (private_) ++k;
  const size_t paramsAt = k;
  while (k < s.size() && (std::isdigit(uint8_t(s[k])) || s[k] == ';')) ++k;
  if (k >= s.size()) return kIncomplete;
  int v[5] = {0, 0, 0, 0, 0};
  const int n = numbers(s.substr(paramsAt, k - paramsAt), v, 5);
  const char final = s[k];
  if (private_ && final == 'c' && (kinds & kAttributes)) {
    a.answered = true;
    for (int i = 1; i < n; ++i) a.sixel = a.sixel || v[i] == 4;
    kind = kAttributes;
  } else if (!private_ && final == 'R' && n == 2 && (kinds & kCursor)) {
    a.cursorRow = v[0];
    a.cursorCol = v[1];
    kind = kCursor;
  } else if (!private_ && final == 't' && n == 3 && v[0] == 6 && (kinds & kCellSize)) {
    a.cellHeight = v[1];
    a.cellWidth = v[2];
    kind = kCellSize;
  } else if (private_ && final == 'S' && n >= 2 && v[0] == 2 && (kinds & kSixelLimit)) {
    if (v[1] == 0 && n == 4) {
      a.sixelWidth = v[2];
      a.sixelHeight = v[3];
    }
    kind = kSixelLimit;
  } else {
    return 0;
  }
  return k + 1;
}

// Takes the answers of KINDS out of BYTES into A; clears the kinds taken from
// KINDS. An unfinished possible answer at the end is left in TAIL.
void takeAnswers(std::string& bytes, int& kinds, Answers& a, std::string* tail) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t esc = bytes.find('\x1b', i);
    if (esc == std::string::npos || kinds == 0) {
      out.append(bytes, i, std::string::npos);
      break;
    }
    out.append(bytes, i, esc - i);
    int kind = 0;
    const size_t len = answerAt(std::string_view(bytes).substr(esc), kinds, a, kind);
    if (len == kIncomplete && tail) {
      tail->assign(bytes, esc, std::string::npos);
      break;
    }
    if (len == 0 || len == kIncomplete) {
      out += '\x1b';
      i = esc + 1;
      continue;
    }
    // The device attributes come last: everything asked has been answered.
    kinds = kind == kAttributes ? 0 : kinds & ~kind;
    i = esc + len;
  }
  bytes.swap(out);
}

}  // namespace

// ==== Taking and giving back ====

void take(int inFd, int outFd) {
  gInFd = inFd;
  gOutFd = outFd;
  if (gTaken) return;
  gTaken = true;
  ::tcgetattr(gInFd, &gSavedModes);
  if (gWakePipe[0] < 0 && ::pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
  installSignalHandlers();
}

void release() {
  if (!gTaken) return;
  giveBack();
  for (int sig : kFatalSignals) install(sig, SIG_DFL, 0);
  for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) install(sig, SIG_DFL, 0);
  gTaken = false;
}

bool taken() noexcept { return gTaken; }
int inFd() noexcept { return gInFd; }
int outFd() noexcept { return gOutFd; }

void setRestore(std::string_view restore) {
  // Emptied first, so that a signal meanwhile never writes half of each.
  gRestoreLength = 0;
  const size_t n = std::min(restore.size(), sizeof gRestore);
  std::memcpy(gRestore, restore.data(), n);
  gRestoreLength = n;
}

void enterRaw(std::string_view restore) {
  setRestore(restore);
  // From here on a signal or a crash gives the terminal back.
  gRaw = 1;
  const struct termios raw = rawModes(gSavedModes);
  ::tcsetattr(gInFd, TCSADRAIN, &raw);
}

void giveBack() {
  if (!gRaw) return;
  // Marked given back only once it is: a signal meanwhile restores it again.
  writeAll(gOutFd, gRestore, gRestoreLength);
  ::tcsetattr(gInFd, TCSADRAIN, &gSavedModes);
  gRaw = 0;
}

bool raw() noexcept { return gRaw != 0; }

void setHandedOver(bool handedOver) noexcept { gHandedOver = handedOver ? 1 : 0; }

void takeForeground() {
  if (!::isatty(STDIN_FILENO) || ::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

KeyReadMode::KeyReadMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd, &saved_) != 0) return;
  struct termios t = saved_;
  t.c_lflag &= ~tcflag_t(ICANON | ECHO);
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  set_ = ::tcsetattr(fd, TCSANOW, &t) == 0;
}

KeyReadMode::~KeyReadMode() {
  if (set_) ::tcsetattr(fd_, TCSANOW, &saved_);
}

TextInputMode::TextInputMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd, &saved_) != 0) return;
  struct termios t = saved_;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  ::tcsetattr(fd, TCSANOW, &t);
  set_ = true;
}

TextInputMode::~TextInputMode() {
  if (set_) ::tcsetattr(fd_, TCSANOW, &saved_);
}

namespace {

// The line mode in force: its terminal, the modes it replaced and its own,
// for the handler that ends the program during it.
volatile sig_atomic_t gLineFd = -1;
struct termios gLineSaved {}, gLineModes {};

extern "C" void restoreLineAndEnd(int sig) {
  if (gLineFd >= 0) ::tcsetattr(gLineFd, TCSANOW, &gLineSaved);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

}  // namespace

LineEditMode::LineEditMode(int fd) {
  struct termios saved {};
  if (::tcgetattr(fd, &saved) != 0) return;
  set_ = true;
  gLineSaved = saved;
  gLineModes = saved;
  gLineModes.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
  gLineModes.c_iflag &= ~tcflag_t(ICRNL | INLCR | IXON);
  gLineModes.c_cc[VMIN] = 1;
  gLineModes.c_cc[VTIME] = 0;
  gLineFd = fd;
  // A program that ends by the signal's default action would leave the
  // terminal in this mode: such a signal puts it back first.
  struct sigaction ours {};
  ours.sa_handler = restoreLineAndEnd;
  sigemptyset(&ours.sa_mask);
  ours.sa_flags = SA_NODEFER;
  ::sigaction(SIGTERM, nullptr, &oldTerm_);
  ::sigaction(SIGHUP, nullptr, &oldHup_);
  term_ = oldTerm_.sa_handler == SIG_DFL;
  hup_ = oldHup_.sa_handler == SIG_DFL;
  if (term_) ::sigaction(SIGTERM, &ours, nullptr);
  if (hup_) ::sigaction(SIGHUP, &ours, nullptr);
  ::tcsetattr(fd, TCSANOW, &gLineModes);
}

LineEditMode::~LineEditMode() {
  if (!set_) return;
  ::tcsetattr(gLineFd, TCSANOW, &gLineSaved);
  if (term_) ::sigaction(SIGTERM, &oldTerm_, nullptr);
  if (hup_) ::sigaction(SIGHUP, &oldHup_, nullptr);
  gLineFd = -1;
}

void LineEditMode::endIfSignalled() {
  if (!set_) return ENDIFSIGNALLED();
  ::tcsetattr(gLineFd, TCSANOW, &gLineSaved);
  ENDIFSIGNALLED();
  ::tcsetattr(gLineFd, TCSANOW, &gLineModes);
}

// ==== Signals ====

int wakeFd() noexcept { return gWakePipe[0]; }

Events takeEvents() {
  Events e;
  if (gWoken) {
    gWoken = 0;
    char buf[64];
    while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], buf, sizeof buf) > 0) e.woken = true;
  }
  endIfSignalled();
  if (gContinued) {
    gContinued = 0;
    e.continued = true;
    e.woken = true;
  }
  return e;
}

void endIfSignalled() {
  const int sig = gEndSignal;
  if (!sig) return;
  RUNSHUTDOWNHOOK();
  restoreNow();
  endByDefault(sig);
}

// ==== Input ====

int waitInput(int timeoutMs, bool wakes) {
  if (!gKept.empty()) return kInput;
  struct pollfd fds[2] = {{gInFd, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
  const int n = ::poll(fds, wakes && gWakePipe[0] >= 0 ? 2 : 1, timeoutMs);
  if (n <= 0) return kNothing;
  int ready = kNothing;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ready |= kInput;
  if (wakes && gWakePipe[0] >= 0 && (fds[1].revents & POLLIN)) ready |= kWake;
  return ready;
}

ssize_t readInput(char* buf, size_t size) {
  if (!gKept.empty()) {
    const size_t n = std::min(size, gKept.size());
    std::memcpy(buf, gKept.data(), n);
    gKept.erase(0, n);
    return ssize_t(n);
  }
  const ssize_t n = ::read(gInFd, buf, size);
  if (n <= 0 || !gLate) return n;
  std::string bytes(buf, size_t(n));
  Answers ignored;
  takeAnswers(bytes, gLate, ignored, nullptr);
  if (bytes.empty()) {
    errno = EAGAIN;
    return -1;
  }
  std::memcpy(buf, bytes.data(), bytes.size());
  return ssize_t(bytes.size());
}

int escapeDelayMs() { return envMs("ESCDELAY", kDefaultEscapeDelayMs); }

bool localTerminal() {
  for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "SSH_TTY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return false;
  }
  return true;
}

// ==== Questions ====

int answerTimeoutMs() { return envMs("DOS_TERMINAL_TIMEOUT", kDefaultAnswerTimeoutMs); }

Answers ask(int questions) {
  Answers a;
  if (gSilent || gInFd < 0) return a;
  // Answers come as input: without raw mode the terminal would hold them
  // for a line and echo them.
  const bool wasRaw = gRaw;
  if (!wasRaw) {
    const struct termios raw = rawModes(gSavedModes);
    ::tcsetattr(gInFd, TCSANOW, &raw);
  }
  std::string query;
  if (questions & kKitty) query += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  if (questions & kCellSize) query += "\x1b[16t";
  if (questions & kSixelLimit) query += "\x1b[?2;1;0S";
  if (questions & kCursor) query += "\x1b[6n";
  query += "\x1b[c";
  writeAll(gOutFd, query.data(), query.size());
  int awaited = questions | kAttributes;
  std::string tail;
  const auto until = Clock::now() + std::chrono::milliseconds(answerTimeoutMs());
  while (awaited) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    struct pollfd p = {gInFd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) break;
    char buf[512];
    const ssize_t n = ::read(gInFd, buf, sizeof buf);
    if (n <= 0) break;
    std::string bytes = tail;
    tail.clear();
    bytes.append(buf, size_t(n));
    takeAnswers(bytes, awaited, a, &tail);
    gKept += bytes;
  }
  gKept += tail;
  if (awaited) {
    gSilent = true;
    gLate = awaited;
  }
  if (!wasRaw) ::tcsetattr(gInFd, TCSANOW, &gSavedModes);
  return a;
}

void settleAnswers() {
  if (!gLate || gInFd < 0) return;
  for (;;) {
    struct pollfd p = {gInFd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    char buf[512];
    const ssize_t n = readInput(buf, sizeof buf);
    if (n > 0) gKept.append(buf, size_t(n));
    else if (n == 0 || errno != EAGAIN) return;
  }
}

}  // namespace console::owner

void ENDIFSIGNALLED() { console::owner::endIfSignalled(); }
