// The built-in command interpreter: DOS command lines and batch files with
// DOS behaviour and messages, run in this process. It stands in for the
// program COMSPEC names when COMSPEC is unset. Names in a line are CP437.
#pragma once

#include <string_view>

namespace command {

// Where the interpreter talks: its console output and messages, and the
// input that PAUSE and its Y/N questions read (and a program's standard input
// unless redirected). Standard input, output and error at first; tests point
// them at a pipe or a file.
struct CommandStreams {
  int in = 0;
  int out = 1;
  int err = 2;
};
void setCommandStreams(const CommandStreams& streams);

// Runs one command line as "/C line" would: no %-expansion; a batch file it
// names runs to its end, in the current directory, with the environment of
// this process copied for the run. The terminal is handed over meanwhile.
// Returns the ERRORLEVEL at the end (the last program's exit code).
int runCommandLine(std::string_view line);

// Whether a command line naming the command `name` would find a program or
// batch file to start, searching as the interpreter does: the current
// directory, the running program's, then PATH.
bool findsCommand(std::string_view name);

}  // namespace command
