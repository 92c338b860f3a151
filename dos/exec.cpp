// Starting host programs: posix_spawn with the standard descriptors set, the
// terminal handed over for the run, Ctrl-C kept from ending this program.
#include "dos/exec.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "console/cp437.h"
#include "console/terminal_owner.h"
#include "dos/dos.h"
#include "dos/dospath.h"

extern char** environ;

namespace dos {

namespace {

// The exit code word of the last program EXEC ran.
uint16_t gExitCode = 0;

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
