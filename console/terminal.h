// Starting a full-screen program on the real terminal.
#pragma once

namespace console {

// Runs `body` with the terminal back-end installed and ends the program with
// its result as the exit code, the terminal restored. When standard input is
// not a terminal it prints "This program needs a terminal" on standard error
// and returns 1 without running the body.
int runOnTerminal(int (*body)());

// Whether standard input is a terminal (runOnTerminal can run a body).
bool standardInputIsTerminal() noexcept;

}  // namespace console
