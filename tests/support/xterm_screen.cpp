/*
 * Runs Xvfb and xterm as child processes and reads the screen back as pixels. XServer starts the
 * server and learns its display number through a pipe; Xterm starts its terminal on that display,
 * and waitForShot calls shoot until a picture satisfies the caller. Each destructor ends its own
 * child. Xterm holds a reference to the XServer, which must therefore outlive it.
 */
#include "tests/support/xterm_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXterm = "/usr/bin/xterm";
constexpr const char* kImport = "/usr/bin/import";
constexpr int kReadyMs = 10000;
constexpr auto kLookAgain = std::chrono::milliseconds(100);

// Starts ARGV with ENV added to this environment; the child's descriptor
// KEEP (or -1) stays open, every other one past 2 is closed.
int spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep) {
  // The child leads a process group of its own, so stop can signal it together with what it
  // started.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setpgid(0, 0);
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keep) ::close(fd);
  }
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  // putenv keeps the pointer instead of copying; the strings in env live until execve replaces the
  // process.
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execve(args[0], args.data(), environ);
  ::_exit(127);
}

void stop(int pid) {
  // A failed fork leaves -1 here, and kill with -1 would signal every process the user may signal.
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

XServer::XServer(int width, int height) {
  for (const char* tool : {kXvfb, kXterm, kImport}) {
    if (::access(tool, X_OK) != 0) {
      why_ = std::string(tool) + " is not installed";
      return;
    }
  }
  int ready[2];
  if (::pipe(ready) != 0) {
    why_ = "no pipe";
    return;
  }
  // -displayfd: Xvfb picks a free display and writes its number once it
  // takes connections.
  pid_ = spawn({kXvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0",
                std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
               {}, ready[1]);
  ::close(ready[1]);
  // Reading ends at the newline, after kReadyMs without a byte, or at end of file if Xvfb dies.
  // That last case needs the parent's copy of the write end closed first.
  std::string number;
  struct pollfd p = {ready[0], POLLIN, 0};
  char c = 0;
  while (::poll(&p, 1, kReadyMs) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ready[0]);
  if (number.empty()) {
    why_ = "Xvfb did not start";
    stop(pid_);
    pid_ = -1;
    return;
  }
  // display_ stays -1 on every earlier return, which is how running() tells failure.
  display_ = std::atoi(number.c_str());
}

XServer::~XServer() { stop(pid_); }

bool XServer::shoot(Shot& shot) const {
  const std::string command = std::string(kImport) + " -display " + display() + " -window root -depth 8 ppm:-";
  FILE* in = ::popen(command.c_str(), "r");
  if (!in) return false;
  std::string data;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data.append(buf, n);
  ::pclose(in);
  // P6, width, height, 255, one blank, then the pixels.
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return false;
  // %n gives the header's length without counting as a conversion. For "P6\n1600 1000\n255\n" used
  // is 16, so the pixels start at 17 and take 4800000 bytes.
  const size_t start = size_t(used) + 1;
  if (data.size() < start + size_t(w) * size_t(h) * 3) return false;
  // The shot changes only once the data has passed the checks, so a failed call leaves the
  // previous picture.
  shot.width = w;
  shot.height = h;
  shot.rgb.assign(data.begin() + long(start), data.begin() + long(start + size_t(w) * size_t(h) * 3));
  return true;
}

Xterm::Xterm(const XServer& x, int cols, int rows, const std::filesystem::path& program,
             const std::filesystem::path& dir, const std::vector<std::string>& env)
    : x_(x) {
  const std::string run = "cd '" + dir.string() + "' && exec '" + program.string() + "'";
  std::vector<std::string> all = env;
  // Added last, so it replaces a DISPLAY given in env.
  all.push_back("DISPLAY=" + x.display());
  pid_ = spawn({kXterm, "-display", x.display(), "-ti", "vt340", "-bg", "#000030", "-fg", "white", "-geometry",
                std::to_string(cols) + "x" + std::to_string(rows) + "+0+0", "-e", "/bin/sh", "-c", run},
               all, -1);
}

Xterm::~Xterm() { stop(pid_); }

bool Xterm::waitForShot(Shot& shot, const std::function<bool(const Shot&)>& condition,
                        std::chrono::milliseconds deadline) const {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // The deadline is checked after the shot, so even a zero deadline gets one try.
    if (x_.shoot(shot) && condition(shot)) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kLookAgain);
  }
}

}  // namespace testsupport
