// The batch-file checker: the problems a batch file holds, found before it
// runs by the interpreter's own reading of its lines, labels, parameters,
// pipes and commands, so that it never disagrees with what will run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace command {

// The kinds of problem, each with its number.
enum CheckCode : uint16_t {
  CHECKLABELNOTFOUND = 1,  // GOTO to a label the file does not have
  CHECKNOLABEL,            // GOTO without a label
  CHECKCALLNOTFOUND,       // CALL of a file not found (a warning)
  CHECKPROGRAMNOTFOUND,    // a program not found (a warning)
  CHECKDUPLICATELABEL,     // a label defined again: GOTO never reaches the second
  CHECKLONGLABEL,          // labels that differ only after their eighth character
  CHECKIFCONDITION,        // IF without a condition, or without ==
  CHECKIFCOMMAND,          // IF without a command
  CHECKIFSIDE,             // == with a missing side
  CHECKIFOPERAND,          // IF ERRORLEVEL or EXIST without its operand
  CHECKIFNOT,              // NOT in the wrong place
  CHECKFORSYNTAX,          // FOR without %%V IN (set) DO command
  CHECKFORVARIABLE,        // a %% variable in FOR's command that is not FOR's
  CHECKLONEPERCENT,        // a lone % that takes text up to the next one, or is dropped
  CHECKPARAMETER,          // %0-%9 where they are not expanded, or %10
  CHECKREDIRECTION,        // a redirection without a file name
  CHECKPIPE,               // a pipe into nothing
  CHECKQUOTES,             // an unbalanced double quote
  CHECKLASTLINE,           // a last line without a line end
  CHECKAFTEREOF,           // text after the end-of-file mark (^Z)
};

struct Problem {
  size_t line = 0;    // from 1
  size_t column = 0;  // from 1, counting the bytes of the line
  size_t offset = 0;  // of that byte in the text
  uint16_t code = 0;
  bool error = false;  // else a warning: it may run as meant
  std::string text;    // in DOS's style ("Label not found: NOWHERE"), CP437
};

// Checks a batch file's text (its bytes as stored, CP437). Programs and
// called files are looked for in `dosDirectory` (the file's own directory,
// "" for none), the current directory, the running program's and PATH. The
// problems come in the order of the text.
std::vector<Problem> checkBatchText(std::string_view text, std::string_view dosDirectory);

// Reads the batch file `name` (a DOS path, CP437) and checks it. False when
// it cannot be read.
bool checkBatchFile(std::string_view name, std::vector<Problem>& problems);

// A problem as a compiler reports one: "NAME:LINE:COL: error: text [VXn]"
// (or "warning:"), in the host's encoding, control characters shown as "?".
std::string problemLine(std::string_view name, const Problem& problem);

// The shell form: checks each file (host names, as given on a command line),
// writes a line per problem to `out` (a
// file that cannot be read is an error of its own), and returns 1 when any
// error was found, else 0.
int checkBatchFiles(const std::vector<std::string>& names, int out);

}  // namespace command
