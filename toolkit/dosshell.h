// The unit DOSSHELL: running a command through the command interpreter, or an
// interactive shell, with the display handed over and repainted afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Runs COMMAND through the command interpreter: the program COMSPEC names,
// with "/C " and the command, when COMSPEC is set; else the built-in
// interpreter. An empty COMMAND shows the banner naming PRG and starts an
// interactive shell (COMSPEC, else $SHELL, else /bin/sh) until it exits. With
// MSG, "Press any key to continue..." waits for a key after a command (or a
// failed start). Result: 0, or the DOS error of the start (2, 5, 8, 11).
int16_t EXECSHRINK(std::string_view COMMAND, std::string_view PRG, bool MSG);

// EXECSHRINK on a clear screen: the display and the terminal handed to the
// command are cleared first, so that its output does not stand under the
// output of an earlier command.
int16_t EXECONCLEARSCREEN(std::string_view COMMAND, std::string_view PRG, bool MSG);

// NAME as one word of a command line, always in double quotes (a quote
// inside doubled): the interpreter takes it as a file name, never as a
// command of its own (DIR.BAT is not DIR), a switch, a second command or a
// redirection.
std::string QUOTED(std::string_view NAME);

// NAME as one word of a command line: in double quotes when it holds a blank
// or any of ; , = + | < > " % (a quote inside doubled), else as it stands.
std::string QUOTEDNAME(std::string_view NAME);
