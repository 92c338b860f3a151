// The pseudo-terminal harness: a child on the slave side, libvterm fed from
// the master side.
#include "tests/support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/cp437.h"

// Runs a program on a pseudo-terminal and keeps the screen it draws, so that tests can type, wait
// and look at cells, cursor and terminal modes. Output travels from the master through readSome
// into libvterm, whose callbacks note properties and bells and queue answers to the program's
// queries. Nothing reads in the background: the screen moves on only while a wait, a drain or a
// blocked send is reading. Two flags steer the waits: exited_ says the child has been reaped, eof_
// that no more output is expected.
extern char** environ;

namespace testsupport {

struct VtermCallbacks {
  // libvterm hands back as USER the PtyScreen registered with the callbacks; returning 1 tells it
  // the change was handled.
  static int setTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* s = static_cast<PtyScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) s->cursorVisible_ = val->boolean;
    if (prop == VTERM_PROP_ALTSCREEN) s->altScreen_ = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) s->cursorShape_ = val->number;
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<PtyScreen*>(user)->bells_;
    return 1;
  }
  // libvterm's answers to the program's queries go back to it, at once or
  // after the delay of the options, or not at all.
  static void output(const char* bytes, size_t len, void* user) {
    auto* s = static_cast<PtyScreen*>(user);
    if (!s->options_.answers) return;
    // Each answer gets the same delay, so the queue stays in order of due time. With no delay the
    // answer is already due when the next line looks.
    s->dueAnswers_.push_back({std::chrono::steady_clock::now() + s->options_.answerDelay, std::string(bytes, len)});
    s->sendDueAnswers();
  }
};

namespace {

// The slots are positional: the fourth takes property changes, the fifth the bell. libvterm passes
// over the null ones.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, VtermCallbacks::setTermProp, VtermCallbacks::bell, nullptr, nullptr, nullptr,
};

std::vector<std::string> buildEnvironment(const std::map<std::string, std::string>& extra) {
  // The child starts from a fixed environment, so the tester's own locale or terminal type cannot
  // change what it draws.
  std::map<std::string, std::string> env = {
      {"PATH", "/usr/local/bin:/usr/bin:/bin"},
      {"LANG", "C.UTF-8"},
      {"TERM", "xterm-256color"},
  };
  if (const char* home = std::getenv("HOME")) env["HOME"] = home;
  for (char** e = environ; *e; ++e) {
    const std::string_view kv(*e);
    const size_t eq = kv.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name(kv.substr(0, eq));
    // Sanitizer settings such as ASAN_OPTIONS are passed on, so they hold in the child too.
    if (name.ends_with("SAN_OPTIONS")) env[name] = std::string(kv.substr(eq + 1));
  }
  for (const auto& [k, v] : extra) {
    // An empty value removes the variable, even one of the defaults, so a variable cannot be set
    // to an empty string this way.
    if (v.empty()) env.erase(k);
    else env[k] = v;
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// The pointers borrow the strings' buffers, so the strings must outlive them unchanged. The
// closing null is what execve needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

int remainingMs(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  // The result must not be negative, because poll takes a negative timeout as waiting for ever.
  // Less than a whole millisecond left counts as 0.
  return left.count() < 0 ? 0 : int(left.count());
}

CellColour colourOf(const VTermColor& c, bool foreground) {
  CellColour out;
  // Default is tested first, because libvterm marks it in addition to a concrete colour, which the
  // later branches would report instead.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    out.isDefault = true;
  } else if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.indexed = true;
    out.index = c.indexed.idx;
  } else {
    // Red 0x12, green 0x34 and blue 0x56 give 0x123456.
    out.rgb = uint32_t(c.rgb.red) << 16 | uint32_t(c.rgb.green) << 8 | c.rgb.blue;
  }
  return out;
}

}  // namespace

PtyScreen::PtyScreen(const std::filesystem::path& program, PtyOptions options)
    : cols_(options.cols), rows_(options.rows), options_(options) {
  // O_NOCTTY keeps the terminal from becoming the test's own controlling terminal, and O_CLOEXEC
  // closes the master in the child when the program starts.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  const std::string slaveName = ::ptsname(master_);
  // The size is set before the fork, so the program finds it at its first query.
  struct winsize ws {};
  ws.ws_col = uint16_t(cols_);
  ws.ws_row = uint16_t(rows_);
  ws.ws_xpixel = uint16_t(options.pixelWidth);
  ws.ws_ypixel = uint16_t(options.pixelHeight);
  ::ioctl(master_, TIOCSWINSZ, &ws);

  // Strings and pointer arrays are built before the fork, so the child need not allocate: in a
  // process with threads, another thread might have held the allocator's lock at the fork.
  std::vector<std::string> argStrings{program.string()};
  for (const auto& a : options.args) argStrings.push_back(a);
  std::vector<std::string> envStrings = buildEnvironment(options.env);
  std::vector<char*> argv = pointers(argStrings);
  std::vector<char*> envp = pointers(envStrings);
  const std::string cwd = options.cwd.string();

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork");
  if (pid_ == 0) {
    // The child: a new session whose controlling terminal is the slave.
    ::setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    // Failures in the child end in _exit, which skips the exit handlers and buffers copied from
    // the test. Code 126 means the setup failed, 127 that the program could not be started.
    if (slave < 0) ::_exit(126);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    // If the test itself ran with a standard descriptor closed, the slave may be 0, 1 or 2 and has
    // to stay open.
    if (slave > 2) ::close(slave);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // This descriptor becomes readable when the child ends, so one poll can wait for output and exit
  // together.
  pidFd_ = int(::syscall(SYS_pidfd_open, pid_, 0));
  // Watching the working directory lets a wait on a file's state wake when the file changes. If
  // the watch fails, waits go on without it.
  if (!cwd.empty()) {
    dirWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (dirWatch_ >= 0 &&
        ::inotify_add_watch(dirWatch_, cwd.c_str(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY |
                                IN_ATTRIB) < 0) {
      ::close(dirWatch_);
      dirWatch_ = -1;
    }
  }

  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, VtermCallbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // The screen must be reset before its first use. The callbacks are set beforehand, so the
  // properties libvterm reports during the reset reach this object.
  vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() {
  // SIGKILL also ends a stopped or unresponsive child, so the blocking reap can return.
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    reap(true);
  }
  if (pidFd_ >= 0) ::close(pidFd_);
  if (dirWatch_ >= 0) ::close(dirWatch_);
  if (master_ >= 0) ::close(master_);
  if (vt_) vterm_free(vt_);
}

void PtyScreen::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t w = ::write(master_, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      // The program may itself be stuck on output nobody has read, so reading some can make room
      // for the input.
      if (errno == EAGAIN) {
        drain();
        continue;
      }
      return;
    }
    bytes.remove_prefix(size_t(w));
  }
}

void PtyScreen::resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  // libvterm is resized first: the ioctl sends the program SIGWINCH, and its redraw should meet a
  // grid of the new size.
  vterm_set_size(vt_, rows, cols);
  struct winsize ws {};
  ws.ws_col = uint16_t(cols);
  ws.ws_row = uint16_t(rows);
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyScreen::signal(int sig) {
  // Once the child is reaped its process number may be given to another process, so no signal may
  // go out.
  if (!exited_) ::kill(pid_, sig);
}

void PtyScreen::reap(bool block) {
  if (exited_) return;
  // Without WUNTRACED a stopped child is not reported here, so exited_ means a real end. The
  // status is kept for exitCode and termSignal.
  const pid_t r = ::waitpid(pid_, &status_, block ? 0 : WNOHANG);
  if (r == pid_) exited_ = true;
}

int PtyScreen::sendDueAnswers() {
  const auto now = std::chrono::steady_clock::now();
  while (!dueAnswers_.empty() && dueAnswers_.front().first <= now) {
    const std::string& a = dueAnswers_.front().second;
    if (master_ >= 0 && ::write(master_, a.data(), a.size()) < 0) {
      // The program is gone; it asked nothing that still matters.
    }
    ++answersSent_;
    dueAnswers_.erase(dueAnswers_.begin());
  }
  if (dueAnswers_.empty()) return -1;
  // The time is rounded up, so 3.4 ms left gives 4. Rounded down, the poll would wake too early
  // and spin until the answer is due.
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(dueAnswers_.front().first - now).count()) + 1;
}

// Reads output that arrives within the timeout into libvterm; false when
// nothing came (timeout, or the program's side is closed). An answer that
// falls due meanwhile is sent, and ends the wait like output.
bool PtyScreen::readSome(int timeoutMs) {
  const int sentBefore = answersSent_;
  const int answerDue = sendDueAnswers();
  if (answersSent_ != sentBefore) return true;
  // With 500 ms allowed and an answer due in 20, the poll ends after 20 and the next call sends
  // the answer.
  if (answerDue >= 0 && (timeoutMs < 0 || answerDue < timeoutMs)) timeoutMs = answerDue;
  if (eof_) {
    reap(false);
    if (exited_) return false;
    // The terminal is closed but the program still runs: wait for its end.
    struct pollfd p = {pidFd_, POLLIN, 0};
    if (pidFd_ >= 0) ::poll(&p, 1, timeoutMs);
    else ::poll(nullptr, 0, std::min(timeoutMs, 5));
    reap(false);
    return false;
  }
  // poll ignores negative descriptors, so a missing pidFd_ or dirWatch_ needs no case of its own.
  struct pollfd fds[3] = {{master_, POLLIN, 0}, {pidFd_, POLLIN, 0}, {dirWatch_, POLLIN, 0}};
  const int n = ::poll(fds, 3, timeoutMs);
  if (n <= 0) return false;
  // Output is handled before the other two events, so text already waiting reaches the screen
  // before the caller hears of an exit or a changed file.
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[8192];
    const ssize_t r = ::read(master_, buf, sizeof buf);
    if (r > 0) {
      lastOutputTime_ = std::chrono::steady_clock::now();
      output_.append(buf, size_t(r));
      vterm_input_write(vt_, buf, size_t(r));
      return true;
    }
    // An interrupted read is no end of output; true makes the caller try again.
    if (r < 0 && errno == EINTR) return true;
    eof_ = true;  // EIO: every slave descriptor is closed
    reap(false);
    return false;
  }
  if (fds[1].revents & POLLIN) {
    // The program ended; what it wrote last may still be in the master.
    reap(false);
    while (true) {
      struct pollfd p = {master_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) break;
      char buf[8192];
      const ssize_t r = ::read(master_, buf, sizeof buf);
      if (r <= 0) {
        eof_ = true;
        break;
      }
      output_.append(buf, size_t(r));
      vterm_input_write(vt_, buf, size_t(r));
    }
    return true;
  }
  if (fds[2].revents & POLLIN) {
    // A file of the directory changed: the caller looks at its condition again.
    char events[4096];
    // The events are read until none is left, otherwise the descriptor would stay readable and
    // later polls would return at once.
    while (::read(dirWatch_, events, sizeof events) > 0) {
    }
    return true;
  }
  return false;
}

// While the program runs, only what is there when the look begins is read:
// a program that writes without end (a looping batch file echoing its lines)
// would otherwise keep a wait reading for ever, never back at its condition
// and deadline. Once it has ended its output has an end, and all is read.
void PtyScreen::drain() {
  int pending = 0;
  if (::ioctl(master_, FIONREAD, &pending) != 0) pending = 0;
  // With 1000 bytes collected and 300 waiting, a running program is read until the total reaches
  // 1300. With none waiting, readSome still looks once.
  const size_t until = output_.size() + size_t(pending);
  while (readSome(0) && (exited_ || output_.size() < until)) {
  }
}

bool PtyScreen::waitUntil(const std::function<bool()>& condition, Deadline deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The first look at the condition needs a current screen. The condition is tested at least once,
  // even with a deadline of zero.
  drain();
  while (!condition()) {
    if (exited_ && eof_) return condition();
    // The program is gone but its terminal is not closed, as when a process it started still holds
    // it. What is there is read, and eof_ is set so later waits do not linger.
    if (exited_) {
      drain();
      eof_ = true;
      return condition();
    }
    const int left = remainingMs(end);
    if (left == 0) return false;
    // The result does not matter here: after output, an event or a timeout, the loop tests the
    // condition and the deadline again.
    readSome(left);
  }
  return true;
}

bool PtyScreen::waitForText(std::string_view text, Deadline deadline) {
  // Rows are joined by newlines, so text that wraps onto the next row matches only if TEXT has the
  // newline at that place.
  return waitUntil([&] { return screenText().find(text) != std::string::npos; }, deadline);
}

bool PtyScreen::waitForExit(Deadline deadline) {
  return waitUntil([&] { return exited_; }, deadline);
}

bool PtyScreen::waitForStop(Deadline deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // SIGCHLD blocked is kept pending, so a stop after the first look still
  // wakes the wait below.
  sigset_t chld, old;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  ::pthread_sigmask(SIG_BLOCK, &chld, &old);
  bool stopped = false;
  for (;;) {
    drain();
    siginfo_t info{};
    // A stop makes none of readSome's descriptors readable, so it is asked for here. WNOWAIT
    // leaves the report in place for later looks, and leaving out WEXITED keeps an exit for reap.
    // INFO starts zeroed, so si_pid differs from the child when nothing was found.
    if (!exited_ && ::waitid(P_PID, id_t(pid_), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_ &&
        info.si_code == CLD_STOPPED) {
      // What it wrote before it stopped is all there now.
      drain();
      stopped = true;
      break;
    }
    const int left = remainingMs(end);
    if (exited_ || left == 0) break;
    // For example, 1500 ms become 1 s and 500000000 ns.
    const struct timespec wait = {left / 1000, long(left % 1000) * 1000000L};
    ::sigtimedwait(&chld, nullptr, &wait);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return stopped;
}

// The result is -1 while the program runs and also when a signal ended it; termSignal tells these
// two apart.
int PtyScreen::exitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
int PtyScreen::termSignal() const { return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

Cell PtyScreen::cell(int col, int row) const {
  VTermScreenCell c;
  Cell out;
  // Columns and rows count from 1 here and from 0 in libvterm. A place outside the screen gives a
  // default Cell.
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c)) return out;
  // A cell never written to holds no character; a space in its place keeps the columns of a row's
  // text aligned.
  if (c.chars[0] == 0) {
    out.text = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) console::appendUtf8(out.text, c.chars[i]);
  }
  out.fg = colourOf(c.fg, true);
  out.bg = colourOf(c.bg, false);
  out.bold = c.attrs.bold;
  out.underline = c.attrs.underline != 0;
  out.blink = c.attrs.blink;
  out.reverse = c.attrs.reverse;
  return out;
}

std::string PtyScreen::text(int col, int row, int width) const {
  std::string s;
  // The text is cut at the right edge: width 20 from column 70 of 80 gives 11 cells. The string
  // may have more bytes than cells, as it is UTF-8.
  for (int c = col; c < col + width && c <= cols_; ++c) s += cell(c, row).text;
  return s;
}

std::string PtyScreen::rowText(int row) const { return text(1, row, cols_); }

std::string PtyScreen::screenText() const {
  std::string s;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) s += '\n';
    s += rowText(r);
  }
  return s;
}

int PtyScreen::cursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int PtyScreen::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

TtyModes PtyScreen::ttyModes() const {
  // On Linux the master reports the slave's modes, so the slave need not be opened. T starts
  // zeroed, so if the query fails each mode reads as off.
  struct termios t {};
  ::tcgetattr(master_, &t);
  return {(t.c_lflag & ICANON) != 0, (t.c_lflag & ECHO) != 0, (t.c_lflag & ISIG) != 0, (t.c_iflag & IXON) != 0};
}

// An empty result means the terminal was restored. Screen and cursor come from output read so far,
// while the modes are asked for now, so the program's last output must be read first. A program
// that left two things behind gives, for example, " cursor hidden; no echo;".
std::string notGivenBack(const PtyScreen& s) {
  std::string wrong;
  if (s.altScreen()) wrong += " alternate screen;";
  if (!s.cursorVisible()) wrong += " cursor hidden;";
  const TtyModes m = s.ttyModes();
  if (!m.canonical) wrong += " no line editing;";
  if (!m.echo) wrong += " no echo;";
  if (!m.signalKeys) wrong += " no signal keys;";
  if (!m.flowControl) wrong += " no flow control;";
  return wrong;
}

}  // namespace testsupport
