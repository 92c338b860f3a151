// The fault harness: a program's save driven through a pseudo-terminal and
// stopped, or made to fail, at each of its steps. A step is one system call
// on the save's own files (their opens, writes, fsyncs, renames, links and
// removals; the terminal's writes are not steps), counted in a first clean
// run under the system-call tracer. Each later run repeats the keys with
// the tracer told to act at step N: kill the program, send it SIGTERM or
// SIGHUP, or fail that call with an error. A full disk is a file-size limit
// (RLIMIT_FSIZE) at points below the new file's size, and a small file
// system that fills. After every run the program is started again on the
// files (where the operation says how), which clears what a stopped save
// left; then each file must hold its content from before the save or from
// after the clean run, whole (all of them together where the operation says
// so), and nothing may be left besides but a rescue of the editor's text.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace faults {

// The files of a directory: name to content.
using Files = std::map<std::string, std::string>;

struct Operation {
  std::string program;    // the program in the build directory: "vornax", "qnt"
  std::string name;       // as the tables name it
  std::function<void(const testsupport::TempDir&)> setup;        // the files before the run
  std::function<testsupport::PtyOptions(const testsupport::TempDir&)> options;
  // The save's files and temporary files, by name ("." the directory, for
  // its syncs and the clearing of stale temporaries).
  std::vector<std::string> paths;
  // Types the keys up to the save; false when the program did not get
  // there (a fault of the harness, or a step made to fail before the save).
  std::function<bool(testsupport::PtyScreen&)> reach;
  // Types the keys that save.
  std::function<void(testsupport::PtyScreen&)> save;
  // Whether the save has come to its end (its files changed, its temporary
  // files gone, or the program ended).
  std::function<bool(testsupport::PtyScreen&, const testsupport::TempDir&)> done;
  // Keys typed after the save, and whether their answer came: the program
  // reads them only once the save is over, so the clean run counts the
  // save's last steps too (empty: the end of the program shows it).
  std::function<bool(testsupport::PtyScreen&)> settled;
  // Files that change as one: after a stop all of them hold the old content
  // or all the new (the check runs after `restart`, when there is one).
  std::vector<std::string> together;
  // Keys that start the program afresh and end it, so that it can finish
  // or undo what a stopped run left (empty: none).
  std::function<void(testsupport::PtyScreen&)> restart;
  // A further check of the files after a stop ("" when they are sound).
  std::function<std::string(const Files&)> sound;
};

enum class Fault { Kill, Term, Hup, Error };
const char* faultName(Fault f);

// One line of a table.
struct Row {
  std::string program, operation, fault;
  int tried = 0;   // steps (or limits) tried
  int whole = 0;   // runs after which every file was whole
  int leftovers = 0;  // runs that left a file behind, after the restart
  std::vector<std::string> failures;  // what went wrong, one line per failed run
};

// Whether the tracer is there; when it is not the tests skip themselves.
bool haveStrace();

// Every run of an operation happens in one directory (`dir`, emptied and set
// up afresh before each run), since the programs store full paths in their
// files.

// The clean run: the steps per system call and the files after it. Fails
// the test when the save does not complete.
struct Baseline {
  Files before, after;
  std::map<std::string, int> steps;  // system call name to its count
  std::map<std::string, int> first;  // the first of them that the save makes
};
std::optional<Baseline> cleanRun(const Operation& op, const testsupport::TempDir& dir);

// Every step of the baseline stopped or failed with `fault`.
Row everyStep(const Operation& op, const Baseline& base, Fault fault, const testsupport::TempDir& dir);

// Full disks: the file-size limit at each of `limits` bytes.
Row fullDisk(const Operation& op, const Baseline& base, const std::vector<long>& limits,
             const testsupport::TempDir& dir);

// A small file system (a tmpfs mounted on `dir`, in a mount namespace of
// the test's own) filled but for each of `rooms` bytes. When none can be
// mounted (no privilege), `skipped` says why and the row is empty.
Row smallDisk(const Operation& op, const Baseline& base, const std::vector<long>& rooms,
              const testsupport::TempDir& dir, std::string& skipped);

// Appends the row to the table file that FAULT_TABLE names (when set) and
// says it on standard output. FAULT_VERBOSE=1 also lists the files left
// after each run.
void report(const Row& row);

}  // namespace faults
