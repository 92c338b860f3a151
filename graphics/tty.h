// The terminal while graphics has it: raw mode (through the console's
// terminal owner, which gives it back on a stop, an end by signal or a
// crash, and takes it again on a continue), writes, reads with a time limit,
// keys decoded from its bytes. Host calls stay in tty.cpp.
#pragma once

#include <string>
#include <string_view>

namespace graphics::tty {

// Whether standard input is a terminal and one can be written (standard
// output, else /dev/tty).
bool available();
// The descriptor the terminal is written through.
int outputFd();
// Raw mode (no echo, no line editing, no signal keys), then ENTER written;
// RESTORE is written whenever the terminal is given back: when the mode is
// left, on a stop (ENTER again on the continue), on an end by signal.
void enterRaw(std::string_view enter, std::string_view restore);
void leaveRaw();
void writeAll(std::string_view bytes);
// One byte of input within TIMEOUTMS (negative: no limit); -1 when none came.
int readByte(int timeoutMs);
// The window in cells and, where the terminal says, in pixels (0 otherwise).
void windowSize(int& cols, int& rows, int& pixelWidth, int& pixelHeight);
// The next key of standard input as the presentations' readKey gives it:
// from the terminal in raw mode, or from a file or pipe (FROMTERMINAL false,
// where a line ends at LF). On the terminal a change of the window's size,
// and the continue after a stop, come as KEYRESIZED.
int readKey(bool fromTerminal);

}  // namespace graphics::tty
