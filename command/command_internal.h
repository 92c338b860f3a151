// The interpreter's state and the pieces its units share: the session, the
// console, the internal command table.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/command.h"
#include "command/command_text.h"

namespace dos {
struct OpenFile;
}

namespace command::cmd {

// One running batch file. DOS reads a batch file afresh for each line, so a
// file rewritten under a run goes on at the same byte; the text is kept and
// read again only when the file's size, time or inode says it was rewritten.
struct Batch {
  std::string hostPath;
  // Of the file as read. A file replaced in one step (COPY, an editor's
  // save) has a new inode, whatever its size and time (COPY keeps its
  // source's).
  int64_t size = -1, mtimeNs = -1;
  uint64_t inode = 0;
  std::vector<std::string> lines;
  std::vector<size_t> offsets;      // the byte where each line starts
  size_t end = 0;                   // the byte after the last line
  // The first line of each label (its significant part, upper case), built
  // at the first GOTO of the text as read.
  std::unordered_map<std::string, size_t> labels;
  bool labelsBuilt = false;
  uint64_t checkedAt = 0;           // Session::writes when the file was last looked at
  size_t next = 0;                  // the line to run next
  std::vector<std::string> params;  // %0, %1, ... as given
  size_t shift = 0;
  bool echo = true;
  // GOTOs taken in this file (a batch file started without CALL counts as
  // one too), so that one ends the FOR that ran it.
  unsigned gotos = 0;
};

struct Session {
  int in = 0, out = 1, err = 2;     // this command's streams
  int keys = 0;                     // the console's input, whatever `in` is redirected to
  int errorlevel = 0;
  bool echo = true;                 // outside batch files
  bool exiting = false;             // EXIT: stop everything
  bool interrupted = false;         // Ctrl-C seen, not yet answered
  std::vector<Batch> batches;       // innermost last
  std::vector<std::string> env;     // NAME=value, host text
  // Counts the commands that may have written a file (a program, COPY, DEL,
  // REN, MD, RD, an output redirection): only after one can a batch file have
  // been rewritten, so only then is it looked at again.
  uint64_t writes = 1;
  // Values of variables in CP437 by the name they were asked by, so that a
  // value is converted from host text once, not at each use.
  std::unordered_map<std::string, std::string> values;
  std::vector<std::string> history;  // lines typed at the prompt, oldest first
  int outputError = 0;              // errno of the current command's failed output
  std::string lastSet;              // the variable setVariable set last, while it is env's last entry
  // The console as CTTY moved it: the device, its descriptor for input and
  // output, and a count of the moves that runLine follows. lineIn and lineOut
  // are the console of the line running; original* what CTTY CON gives back.
  std::shared_ptr<dos::OpenFile> consoleDevice;
  bool consoleMoved = false;
  int consoleIn = -1, consoleOut = -1;
  unsigned consoleMoves = 0;
  int lineIn = 0, lineOut = 1;
  int originalIn = 0, originalOut = 1, originalErr = 2;
};
Session& session();
// The streams setCommandStreams set.
const CommandStreams& commandStreams();
// Makes `s` the current session, returning the one it replaces (for the
// caller to put back).
Session* enterSession(Session* s);
// A new session's environment: `from` (this process's when null), with
// COMSPEC naming this interpreter's program when it is unset.
void startEnvironment(Session& s, const std::vector<std::string>* from);
// The prompt as PROMPT asks for it ($P$G when unset), CP437.
std::string promptText();
// The interactive prompt of the session: reads lines from its input and runs
// them until EXIT or the input ends.
void runPrompt();

// Console output of the current command (CP437), and a message line.
void say(std::string_view cp437);
void message(std::string_view cp437);
// Asks a Y/N question on the current streams; true for Y. `atEnd` is the
// answer when the input ends.
bool askYesNo(std::string_view question, bool atEnd);

// A variable's value as CP437, empty when unset; names ignore case.
std::string variable(std::string_view name);
void setVariable(std::string_view name, std::string_view cp437Value);

// Runs a whole line (pipes, redirections) and one command of it. `call` runs
// a batch file as CALL does, returning afterwards.
void runLine(Text line);
void runCommand(const Text& command, bool call = false);

// The internal commands. `tail` is what follows the command's name.
using Builtin = void (*)(const Text& tail);
Builtin findBuiltin(std::string_view upperName);
// An entry of the tables of internal commands and built-in programs.
// MAYWRITE: the command may change a file (or waits for the user, while whom
// another program may): a running batch file is looked at again after it.
constexpr uint8_t MAYWRITE = 1;
struct BuiltinEntry {
  const char* name;
  Builtin run;
  uint8_t flags;
};
std::span<const BuiltinEntry> filterTable();
// The DOS programs built in ahead of host programs of their names: CHOICE,
// FIND, MORE and SORT, also as NAME.COM and NAME.EXE.
Builtin findFilter(std::string_view upperName);

void cmdCd(const Text& tail);
void cmdCopy(const Text& tail);
void cmdDel(const Text& tail);
void cmdDir(const Text& tail);
void cmdMd(const Text& tail);
void cmdRd(const Text& tail);
void cmdRen(const Text& tail);
void cmdType(const Text& tail);
void cmdCall(const Text& tail);
void cmdCls(const Text& tail);
void cmdCommand(const Text& tail);
void cmdEcho(const Text& tail);
void cmdExit(const Text& tail);
void cmdFor(const Text& tail);
void cmdGoto(const Text& tail);
void cmdIf(const Text& tail);
void cmdPath(const Text& tail);
void cmdPause(const Text& tail);
void cmdPrompt(const Text& tail);
void cmdBreak(const Text& tail);
void cmdVerify(const Text& tail);
void cmdChcp(const Text& tail);
void cmdCtty(const Text& tail);
void cmdDate(const Text& tail);
void cmdTime(const Text& tail);
void cmdVol(const Text& tail);
void cmdTruename(const Text& tail);
void cmdLoadHigh(const Text& tail);
void cmdRem(const Text& tail);
void cmdSet(const Text& tail);
void cmdShift(const Text& tail);
void cmdVer(const Text& tail);
void cmdChoice(const Text& tail);
void cmdFind(const Text& tail);
void cmdMore(const Text& tail);
void cmdSort(const Text& tail);
void cmdXcopy(const Text& tail);
void cmdMove(const Text& tail);
void cmdDeltree(const Text& tail);
void cmdAttrib(const Text& tail);
void cmdFc(const Text& tail);

// Splits data[from, end) into lines after those already in `b`: each ends at
// an LF, a CR before it dropped; the last may have no line end.
void appendLines(Batch& b, const std::string& data, size_t from, size_t end);
// Whether a batch line is a label line (its first non-blank is ":"), which
// is never run.
bool isLabelLine(std::string_view text);
// The label a line defines, or that a GOTO target names (":END", "END"), in
// upper case: its first eight characters, or the whole word with `whole`.
// Empty when it is none.
std::string labelOf(std::string_view line, bool whole = false);
std::string targetName(std::string_view target, bool whole = false);

// An IF's text as IF reads it (positions count in that text): NOT, the
// condition, and where the command begins. False when IF would say
// "Syntax error"; `fault` and `at` say why and where.
struct IfParts {
  enum Kind { COMPARE, ERRORLEVEL, EXIST } kind = COMPARE;
  enum Fault { NONE, NOCONDITION, NOEQUALS, MISSINGSIDE, NOOPERAND, BADNUMBER, MISPLACEDNOT, NOCOMMAND };
  Fault fault = NONE;
  size_t at = 0;
  bool negate = false;
  std::string operand;      // the left side, ERRORLEVEL's number or EXIST's name
  size_t operandAt = 0;
  std::string second;       // the right side of ==
  size_t secondAt = 0;
  size_t rest = 0;          // the command
};
// BADNUMBER (an ERRORLEVEL operand that is not all digits) is the one fault
// that still runs: DOS reads such a number too (errorlevelNumber).
bool parseIf(const Text& tail, IfParts& parts);
uint8_t errorlevelNumber(std::string_view digits);

// A FOR's text as FOR reads it: "%V IN (set) DO command". False when FOR
// would say "Syntax error"; `fault` and `at` say why and where.
struct ForParts {
  enum Fault { NONE, NOVARIABLE, NOIN, NOSET, NOCLOSE, NODO, NOCOMMAND } fault = NONE;
  size_t at = 0;
  char var = 0;
  std::vector<Word> items;  // the set's words, counted from setAt
  size_t setAt = 0;
  size_t body = 0, bodyEnd = 0;  // the command
};
bool parseFor(const Text& tail, ForParts& parts);

// The command a command text names, as the interpreter reads it: an internal
// command or built-in filter (`run`), a drive to select, or a program or
// batch file to find (`program`); `tail` is where its arguments begin.
// Nothing at all for a text of blanks and delimiters.
struct CommandName {
  Builtin run = nullptr;
  std::string program;     // as written, quotes taken away
  bool drive = false;      // "A:"
  bool none = false;
  size_t at = 0;           // where the name begins
  size_t tail = 0;
};
CommandName readCommandName(const Text& command);
// Whether a whole line is a remark (REM and a delimiter or "."), which is
// never parsed, so "REM see <file>" redirects nothing.
bool isRemark(const Text& line);

// The host path of a command as the interpreter would start it (searching
// the current directory, the running program's, then PATH); empty when none.
std::string findProgram(std::string_view name);
// The directory of the running program.
const std::string& programDirectory();

// The line of the label a GOTO target names ("END", ":END"), the first one
// in the batch file's text; npos when there is none. Every label lookup goes
// through here, by an index built once per text read.
size_t findLabel(Batch& b, std::string_view target);

// Runs the batch file at `hostPath`: CALL (or the first batch) nests and
// returns when it ends; otherwise it replaces the running batch file.
void runBatch(const std::string& hostPath, std::vector<std::string> params, bool call);

// Reads a descriptor to its end into `data`, going on after a Ctrl-C
// interrupted the read; false on a read error.
bool readAll(int fd, std::string& data);
// A file's text up to its first ^Z, as TYPE and the filters read it; false
// when it cannot be read, errno saying why.
bool readTextFile(const std::string& dosName, std::string& data);

// The terminal's size when the output goes to one (else the console's, else
// the PC's 80x25).
struct ScreenSize {
  int rows = 25;
  int cols = 80;
};
ScreenSize screenSize();

// The lines VOL shows for a drive (0 = A), without the empty line before
// them; empty when the drive is not mapped.
std::string volumeLines(int drive);

// The DOS attributes of a host file: R when the user may not write it, H for
// a name that starts with "." (hidden from a plain listing, as such names
// are on Linux), S never (Linux has no system files), A from ATTRIB's side
// table (a file is to be archived until ATTRIB -A says otherwise, and again
// once it is changed after that).
struct DosAttributes {
  bool readOnly = false, hidden = false, system = false, archive = false, directory = false;
};
DosAttributes attributesOf(const std::string& hostPath);
// Sets or clears the archive attribute of a file (ATTRIB +A, -A); false
// with errno when the side table cannot be written.
bool setArchive(const std::string& hostPath, bool on);

// The message for a file that could not be read, naming the cause: "File
// not found - NAME", "Access denied - NAME", or "Read fault - NAME" for an
// I/O error.
std::string readFailure(int err, const std::string& name);

// Copies one file as COPY does: whole, its date kept, the destination built
// beside its name and given it in one step. False after a message.
bool copyWholeFile(const std::string& sourceHost, const std::string& sourceName, const std::string& targetHost,
                   const std::string& targetName);

// The words of a line as names and switches ("/S", "/-Y", "/A:HR"): a
// switch at the start of a word, or glued to a name before one of
// `letters` (upper case), so that "XCOPY A\*.*/S" has its switch and a host
// path keeps its slashes.
void splitSwitches(const Text& tail, std::string_view letters, std::vector<std::string>& names,
                   std::vector<std::string>& switches);
// Asks a question whose answer is one of `keys` (upper case), shown once
// typed; `atEnd` when the input ends or Ctrl-C comes.
char askChoice(std::string_view question, std::string_view keys, char atEnd);

// Whether a name is the printer ("PRN", "LPT1", with or without a colon).
bool isPrinterName(std::string_view name);
// The printer opened for output (where DOS_LPT1 sends it); null after a
// message when it is not ready.
std::unique_ptr<dos::OpenFile> openPrinterOutput();

// File names matching a DOS pattern ("*.TXT", "C:\BATS\A?.BAT", "NAME"),
// sorted. Hidden names only when the mask starts with ".".
struct Match {
  std::string name;       // DOS name (CP437)
  std::string hostPath;
  bool directory = false;
};
std::vector<Match> findMatches(std::string_view pattern, bool withDirectories);
// The directory part of a pattern (with its separator) and the mask after it.
void splitPattern(std::string_view pattern, std::string& dir, std::string& mask);
// A directory part as resolveDosDir takes it: "." for none, no trailing
// separator except for a root ("C:\", "\").
std::string dirArgument(std::string dir);
// A directory and a mask joined with one separator.
std::string joinPattern(const std::string& dir, std::string_view mask);
// A DOS name made from a wildcard template ("*.BAK", "A?C.*") and a name.
std::string applyTemplate(std::string_view tmpl, std::string_view name);
bool sameFile(const std::string& hostA, const std::string& hostB);
bool isDirectory(const std::string& hostPath);

// What the user types at the console for COPY CON and the filters: lines up
// to a ^Z or the end of the input, CR LF ending each line typed at a
// terminal, as CP437. False after a Ctrl-C (the session is then
// interrupted) or, with "Read fault" said, a read error: what was read
// before an error is never taken for the whole input.
bool readConsoleText(int fd, std::string& text);
bool hasWildcards(std::string_view name);
std::string upper(std::string_view s);

}  // namespace command::cmd
