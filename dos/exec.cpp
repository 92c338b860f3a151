// Starting host programs: posix_spawn with the standard descriptors set, the
// terminal handed over for the run, Ctrl-C kept from ending this program.
#include "dos/exec.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "console/backend.h"
#include "console/charset.h"
#include "console/cp437.h"
#include "console/crt.h"
#include "console/fdwrite.h"
#include "console/shutdown.h"
#include "console/terminal_owner.h"
#include "dos/dos.h"
#include "dos/dospath.h"

extern char** environ;

namespace dos {

namespace {

// The exit code word of the last program EXEC ran.
uint16_t gExitCode = 0;

volatile sig_atomic_t gInterrupted = 0;

int gHandoverDepth = 0;
bool gTerminalHandedOver = false;  // a real terminal, not the tests' headless one
struct sigaction gOldInt, gOldQuit;

void onInterrupt(int) { gInterrupted = 1; }

// Maps a failed start to the DOS error EXEC would give.
int dosErrorForErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 2;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return 8;
    case ENOEXEC:
      return 11;
    default:
      return 5;
  }
}

// The next byte of a key's sequence, if it comes within the escape delay.
int nextKeyByte(int fd) {
  struct pollfd p = {fd, POLLIN, 0};
  if (::poll(&p, 1, console::owner::escapeDelayMs()) <= 0) return -1;
  unsigned char b = 0;
  return ::read(fd, &b, 1) == 1 ? b : -1;
}

// Reads the rest of the key that began with `first`: the bytes of a UTF-8
// letter, or of an escape sequence (CSI to its final byte, SS3 and one byte,
// the Linux console's "ESC [ [ A", Esc and a letter for Alt), so that none of
// it is left behind to arrive later as typed text.
void finishKey(int fd, unsigned char first) {
  if (first >= 0xC0) {
    for (int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1; more > 0 && nextKeyByte(fd) >= 0; --more) {
    }
    return;
  }
  if (first != 0x1B) return;
  const int b = nextKeyByte(fd);
  if (b == 'O') {
    nextKeyByte(fd);
  } else if (b == '[') {
    int x = nextKeyByte(fd);
    if (x == '[') {
      nextKeyByte(fd);
      return;
    }
    while (x >= 0 && !(x >= 0x40 && x <= 0x7E)) x = nextKeyByte(fd);
  }
}

}  // namespace

std::string cp437ToHost(std::string_view cp437) {
  // ASCII is the same in both.
  if (std::all_of(cp437.begin(), cp437.end(), [](char c) { return uint8_t(c) < 0x80; })) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    if (uint8_t(c) < 0x80) out += c;
    else out += console::cp437ToUtf8(uint8_t(c));
  }
  return out;
}

std::vector<std::string> splitDosArguments(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
      } else if (!quoted && (c == ' ' || c == '\t')) {
        break;
      } else {
        arg += c;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

void beginHandover() {
  if (gHandoverDepth++ > 0) return;
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a key wait ends on Ctrl-C
  sigaction(SIGINT, &sa, &gOldInt);
  sigaction(SIGQUIT, &sa, &gOldQuit);
  gInterrupted = 0;
  // A back-end without a terminal (the tests' headless one) has none to
  // give: keys then come from its own input.
  gTerminalHandedOver = !console::hasBackend() || console::backend().hasTerminal();
  if (console::hasBackend()) console::backend().suspend();
}

void endHandover() {
  if (gHandoverDepth == 0 || --gHandoverDepth > 0) return;
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGQUIT, &gOldQuit, nullptr);
  if (console::hasBackend()) console::backend().resume();
}

bool takeInterrupt() noexcept {
  const bool was = gInterrupted != 0;
  gInterrupted = 0;
  return was;
}

ChildResult runProgram(const std::string& hostPath, const std::vector<std::string>& args, int in,
                       int out, int err, const std::vector<std::string>* environment) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(hostPath.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (environment) {
    for (const std::string& e : *environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int fds[3] = {in, out, err};
  for (int target = 0; target < 3; ++target) {
    if (fds[target] != target) posix_spawn_file_actions_adddup2(&actions, fds[target], target);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  // The child gets default signal handling and nothing blocked, whatever this
  // program does with its own signals.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  // SIGXFSZ among them: the DOS layer ignores it so that a size limit is a
  // write error, and a child must not inherit that.
  for (const int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU,
                        SIGCHLD, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ}) {
    sigaddset(&defaults, sig);
  }
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  ChildResult result;
  beginHandover();
  const bool foreground = isatty(0) && tcgetpgrp(0) == getpgrp();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, hostPath.c_str(), &actions, &attr, argv.data(),
                             environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    result.dosError = dosErrorForErrno(rc);
  } else {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
      result.exitCode = uint16_t(0x100 | ((128 + WTERMSIG(status)) & 0xFF));
    } else {
      result.exitCode = uint16_t(WEXITSTATUS(status) & 0xFF);
    }
    // A shell with job control may leave the terminal to its own process
    // group; take it back so this program can read keys again.
    if (foreground) console::owner::takeForeground();
  }
  endHandover();
  return result;
}

void consoleWrite(int fd, std::string_view cp437) {
  if (!isatty(fd)) {
    console::writeAll(fd, cp437.data(), cp437.size());
    return;
  }
  static const console::Charset charset = console::charsetFromEnvironment();
  std::string shown;
  shown.reserve(cp437.size() * 2);
  for (const char c : cp437) {
    const uint8_t b = uint8_t(c);
    if (b == 7 || b == 8 || b == 9 || b == 10 || b == 13) shown += c;
    else console::appendGlyph(shown, b, charset);
  }
  console::writeAll(fd, shown.data(), shown.size());
}

KeyMode::KeyMode(int fd) : mode_(fd) {}

KeyMode::~KeyMode() = default;

int consoleReadKey(int fd) { return consoleReadKeyWithin(fd, -1); }

int consoleReadKeyWithin(int fd, int timeoutMs) {
  // Under the headless back-end the console's own input is its key script,
  // whose keys come in virtual time: the wait is the console's timed wait.
  if (fd == 0 && gHandoverDepth > 0 && !gTerminalHandedOver && console::hasBackend()) {
    if (timeoutMs >= 0 && !KEYWAIT(unsigned(timeoutMs))) return -2;
    return BIOSREADKEY() & 0xFF;
  }
  const bool tty = isatty(fd);
  const console::owner::KeyReadMode keyMode(fd);
  int result = -1;
  // Ctrl-C stays blocked from the look at its flag until the wait has begun
  // (ppoll takes it then), so one typed just before the wait still ends it;
  // so do SIGTERM and SIGHUP, and one that came before is carried out here.
  // Other signals (a resize) only shorten the wait.
  sigset_t breaks, waitMask;
  sigemptyset(&breaks);
  for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&breaks, sig);
  pthread_sigmask(SIG_BLOCK, &breaks, &waitMask);
  ENDIFSIGNALLED();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  while (!gInterrupted) {
    struct timespec wait {}, *limit = nullptr;
    if (timeoutMs >= 0) {
      const auto left = std::max<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count(), 0);
      wait = {time_t(left / 1000), long(left % 1000) * 1000000L};
      limit = &wait;
    }
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = ::ppoll(&p, 1, limit, &waitMask);
    if (ready > 0) {
      unsigned char c = 0;
      const ssize_t n = ::read(fd, &c, 1);
      if (tty && n == 1) finishKey(fd, c);
      if (n == 1) result = c;
      break;
    }
    if (ready == 0) result = -2;
    if (ready == 0 || errno != EINTR) break;
    // A SIGTERM or SIGHUP that waits for a safe point ends the program here,
    // as at the menu bar, rather than after a key that may never come.
    ENDIFSIGNALLED();
  }
  pthread_sigmask(SIG_SETMASK, &waitMask, nullptr);
  return result;
}

bool consoleKeyFromTerminal() {
  if (!gTerminalHandedOver || !isatty(0)) return false;
  consoleReadKey(0);
  return true;
}

void consoleClear(int fd) {
  if (constexpr std::string_view clear = "\x1b[H\x1b[2J"; isatty(fd)) console::writeAll(fd, clear.data(), clear.size());
}

long availableMemoryK() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) == 0) return std::strtol(line.c_str() + 13, nullptr, 10);
  }
  return long(sysconf(_SC_AVPHYS_PAGES) * (sysconf(_SC_PAGESIZE) / 1024));
}

ChildResult runInteractiveShell() {
  const char* shell = std::getenv("SHELL");
  return runProgram(shell && *shell ? shell : "/bin/sh", {});
}

}  // namespace dos

// ==== EXEC and DOSEXITCODE ====

void EXEC(std::string_view path, std::string_view commandLine) {
  const dos::ResolvedPath p = dos::resolveDosPath(path, false);
  if (p.error) {
    DOSERROR = dos::DOSFILENOTFOUND;
    return;
  }
  std::vector<std::string> args;
  for (const std::string& a : dos::splitDosArguments(commandLine)) args.push_back(dos::cp437ToHost(a));
  const dos::ChildResult r = dos::runProgram(p.hostPath, args);
  DOSERROR = r.dosError;
  if (!r.dosError) dos::gExitCode = r.exitCode;
}

uint16_t DOSEXITCODE() noexcept { return dos::gExitCode; }
