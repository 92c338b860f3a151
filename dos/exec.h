// Running host programs from the PC personality: the terminal hand-over, the
// child's start and its exit code, and the console that a command interpreter
// talks to while the terminal is handed over (cooked mode, standard streams).
// No host header here: the upper layers include it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_owner.h"

namespace dos {

// How a child ended. `dosError` is 0 when it started, else the DOS error of
// the start (2 not found, 5 access denied, 8 not enough memory, 11 invalid
// format). `exitCode` is the DOS exit code word: the low byte the program's
// code, the high byte 1 when a signal ended it (the low byte then 128 + signal).
struct ChildResult {
  int dosError = 0;
  uint16_t exitCode = 0;
};

// Text for the host (file names, arguments, environment): CP437 letters
// become UTF-8, ASCII and control bytes stay as they are.
std::string cp437ToHost(std::string_view cp437);

// Splits a parameter line as a DOS program's start-up code does: blanks and
// tabs separate, double quotes group (and are dropped), "" inside quotes is
// one quote character.
std::vector<std::string> splitDosArguments(std::string_view commandLine);

// Runs the host program `hostPath` with `args` (argv[1] onward, host text)
// in the foreground, in the current directory, with the given descriptors as
// its standard input, output and error. `environment` is "NAME=value"
// entries, or null for the process's own. The terminal is handed over for the
// run. Nothing passes through a shell.
ChildResult runProgram(const std::string& hostPath, const std::vector<std::string>& args,
                       int in = 0, int out = 1, int err = 2,
                       const std::vector<std::string>* environment = nullptr);

// Hands the terminal to children and to cooked-mode console output until the
// matching endHandover; nested pairs hand it over once, and the outermost end
// takes it back and repaints (without a back-end there is nothing to hand
// over). In between, Ctrl-C (SIGINT, SIGQUIT) only sets a flag, so a key meant
// for the child does not end this program.
void beginHandover();
void endHandover();

// Whether a Ctrl-C arrived since the last call; clears it.
bool takeInterrupt() noexcept;
// For the console of a handed-over terminal: whether a hand-over is in
// force, whether a real terminal was handed over (not the tests' headless
// back-end), whether a Ctrl-C waits to be taken.
bool handoverActive() noexcept;
bool terminalHandedOver() noexcept;
bool interruptPending() noexcept;

// The console while the terminal is handed over. Writes CP437 text to `fd`,
// shown through the display's glyph table when `fd` is a terminal (CR, LF, BS,
// TAB and BEL act as controls); to a file or pipe the bytes go as they are.
void consoleWrite(int fd, std::string_view cp437);
// Reads one key from `fd`: a single key press when it is a terminal, else one
// byte. Returns the byte, or -1 at the end of input or on a Ctrl-C. Standard
// input under the headless back-end is the back-end's key script.
int consoleReadKey(int fd);
// The same, giving up after `timeoutMs` milliseconds without a key: -2
// then.
int consoleReadKeyWithin(int fd, int timeoutMs);
// Keeps the terminal `fd` in the mode a key read uses (one key at a time, no
// echo) while it lives, so that a key typed as soon as a prompt shows is
// read as a key rather than shown by the terminal; nothing when `fd` is no
// terminal.
class KeyMode {
 public:
  explicit KeyMode(int fd);
  ~KeyMode();
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

 private:
  console::owner::KeyReadMode mode_;
};
// Waits for a key on the handed-over terminal (standard input); false at
// once when no terminal was handed over (the headless back-end) or standard
// input is not one, for the caller to read the key through the console after
// taking the terminal back.
bool consoleKeyFromTerminal();
// Clears the terminal on `fd` (nothing when it is not a terminal).
void consoleClear(int fd);

// The host's available memory in K.
long availableMemoryK();

// Starts the user's interactive shell ($SHELL, else /bin/sh) and waits for it.
ChildResult runInteractiveShell();

}  // namespace dos
