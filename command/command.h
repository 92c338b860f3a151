// The built-in command interpreter: DOS command lines and batch files with
// DOS behaviour and messages, run in this process. It stands in for the
// program COMSPEC names when COMSPEC is unset. Names in a line are CP437.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The interpreter as a program of its own (vxcmd, and COMMAND run from a
// batch file), given its arguments as COMMAND takes them:
//   /C line        runs the line and ends
//   /K line        runs the line, then shows the prompt
//   FILE.BAT args  runs the batch file with its parameters and ends
//   (nothing)      shows the prompt: lines typed run until EXIT or the end
//                  of the input
// One session for the whole run: SET, PROMPT, ECHO and the current directory
// last from one line to the next. Returns the last ERRORLEVEL.
int runInterpreter(const std::vector<std::string>& args);

// Whether a command line naming the command `name` would find a program or
// batch file to start, searching as the interpreter does: the current
// directory, the running program's, then PATH.
bool findsCommand(std::string_view name);

}  // namespace command
