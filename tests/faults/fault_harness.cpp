// The fault harness: clean runs, stops at each step, full disks.
#include "tests/faults/fault_harness.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

namespace faults {

namespace fs = std::filesystem;
using testsupport::PtyOptions;
using testsupport::PtyScreen;
using testsupport::TempDir;

namespace {

constexpr const char* STRACE = "/usr/bin/strace";
constexpr const char* PRLIMIT = "/usr/bin/prlimit";
// The system calls that are steps of a save.
constexpr const char* STEPCALLS = "openat,write,fsync,fdatasync,rename,renameat2,link,linkat,unlink,ftruncate";
constexpr testsupport::Deadline kStepDeadline{8000};

// Texts the programs show when a save failed and they go on.
const std::vector<std::string>& failureTexts() {
  static const std::vector<std::string> texts = {
      "Unable to create", "Error while writing", "Cannot write", "Screen not saved", "Cannot save",
      "Error occurred in the last operation", "could not be written", "Cannot close"};
  return texts;
}

bool showsFailure(const PtyScreen& s) {
  const std::string screen = s.screenText();
  for (const std::string& t : failureTexts())
    if (screen.find(t) != std::string::npos) return true;
  return false;
}

// The file that fills a small file system; not one of the operation's.
constexpr const char* FILLER = ".harness-fill";

Files snapshot(const TempDir& dir) {
  Files files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path()))
    if (e.is_regular_file() && e.path().filename() != FILLER)
      files[e.path().filename().string()] = dir.read(e.path().filename().string());
  return files;
}

// Fills the file system of `dir` but for about `room` bytes (whole pages).
void fillBut(const TempDir& dir, long room) {
  const fs::path filler = dir.path() / FILLER;
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(65536, 'f');
    while (out.write(block.data(), std::streamsize(block.size()))) {
    }
  }
  // The stream keeps what it could not write; the file holds what fitted.
  std::error_code ec;
  const auto size = fs::file_size(filler, ec);
  const auto freed = uintmax_t((room + 4095) / 4096 * 4096);
  if (!ec) fs::resize_file(filler, size > freed ? size - freed : 0, ec);
}

// A rescue of the editor's text (NAME.SAV, NAME.SA1 ... NAME.S99), which a
// SIGTERM or SIGHUP writes on purpose: the user's text kept.
bool rescueName(const std::string& name) {
  static const std::regex rescue(R"(.*\.SA[V0-9]|.*\.S[0-9][0-9])");
  return std::regex_match(name, rescue);
}

// A program under the tracer: the steps acted on as `inject` says (none for
// a count), the trace written to `log` (or nowhere).
PtyScreen traced(const Operation& op, const TempDir& dir, const std::string& inject, const std::string& log) {
  PtyOptions o = op.options(dir);
  // LeakSanitizer cannot work under a tracer and ends the program with an
  // error of its own; the other checks of a sanitizer build stay on.
  const char* asan = std::getenv("ASAN_OPTIONS");
  o.env["ASAN_OPTIONS"] = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
  o.args = {"-f", "-qq", "-o", log.empty() ? "/dev/null" : log, "-e",
            std::string("trace=") + STEPCALLS};
  if (!inject.empty()) {
    o.args.push_back("-e");
    o.args.push_back(inject);
  }
  for (const std::string& p : op.paths) {
    o.args.push_back("-P");
    o.args.push_back((p == "." ? dir.path() : dir.path() / p).string());
  }
  o.args.push_back("--");
  o.args.push_back((testsupport::buildDir() / op.program).string());
  return PtyScreen(STRACE, o);
}

// Empties the directory and sets up the operation's files in it.
void freshFiles(const Operation& op, const TempDir& dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
  op.setup(dir);
}

std::string verdict(const Operation& op, const Baseline& base, const Files& now, std::string& left);

// Waits until the save is over (as `done` says; with a baseline, once every
// file is whole, old or new, and no temporary file is left), failed on the
// screen, or the program ended.
void waitForEnd(const Operation& op, PtyScreen& s, const TempDir& dir, const Baseline* base = nullptr) {
  const auto over = [&] {
    if (!op.done(s, dir)) return false;
    if (!base) return true;
    std::string left;
    return verdict(op, *base, snapshot(dir), left).empty() && left.empty();
  };
  const bool ended = s.waitUntil([&] { return !s.running() || showsFailure(s) || over(); }, kStepDeadline);
  if (!ended && std::getenv("FAULT_VERBOSE")) std::cout << "  (no end seen)\n" << s.screenText() << "\n";
}

// Stops the program and whatever it started (the tracer's child included).
void stop(PtyScreen& s) {
  if (s.running()) {
    ::kill(-s.pid(), SIGKILL);
    s.waitForExit();
  }
}

// The program started afresh on the files and ended, for the operations
// that finish or undo a stopped change at their next start.
void restart(const Operation& op, const TempDir& dir) {
  if (!op.restart) return;
  PtyScreen s(testsupport::buildDir() / op.program, op.options(dir));
  op.restart(s);
  stop(s);
}

// What is wrong with the files after a stopped run ("" when nothing); the
// files left besides them (but rescues) in `left`.
std::string verdict(const Operation& op, const Baseline& base, const Files& now, std::string& left) {
  std::set<std::string> names;
  for (const Files* f : {&base.before, &base.after, &now})
    for (const auto& [name, content] : *f) names.insert(name);
  auto state = [](const Files& f, const std::string& name) -> std::optional<std::string> {
    const auto it = f.find(name);
    if (it == f.end()) return std::nullopt;
    return it->second;
  };
  bool allOld = true, allNew = true;
  const std::set<std::string> joint(op.together.begin(), op.together.end());
  std::ostringstream why;
  left.clear();
  for (const std::string& name : names) {
    const auto b = state(base.before, name), a = state(base.after, name), n = state(now, name);
    if (!b && !a) {
      if (!rescueName(name)) left += name + " was left behind; ";
      continue;
    }
    const bool old = n == b, fresh = n == a;
    if (!old && !fresh) why << name << " is neither old nor new (" << (n ? n->size() : 0) << " bytes); ";
    if (joint.count(name)) {
      allOld = allOld && old;
      allNew = allNew && fresh;
    }
  }
  if (!joint.empty() && !allOld && !allNew) why << "the files are a mix of old and new; ";
  if (op.sound) why << op.sound(now);
  return why.str();
}

void tally(Row& row, const Operation& op, const Baseline& base, const TempDir& dir, const std::string& what) {
  restart(op, dir);
  std::string left;
  const Files now = snapshot(dir);
  const std::string why = verdict(op, base, now, left);
  if (std::getenv("FAULT_VERBOSE")) {
    std::cout << "  " << what << ":";
    for (const auto& [name, content] : now) std::cout << " " << name << "(" << content.size() << ")";
    std::cout << (why.empty() && left.empty() ? "" : " -- " + why + left) << "\n";
  }
  ++row.tried;
  if (why.empty()) ++row.whole;
  if (!left.empty()) ++row.leftovers;
  if (!why.empty() || !left.empty()) row.failures.push_back(what + ": " + why + left);
}

// The system calls in a trace, by name.
std::map<std::string, int> countCalls(const std::string& log) {
  std::map<std::string, int> counts;
  std::ifstream trace(log);
  static const std::regex call(R"(^(?:\d+\s+)?([a-z0-9_]+)\()");
  for (std::string line; std::getline(trace, line);) {
    std::smatch m;
    if (std::regex_search(line, m, call)) ++counts[m[1]];
  }
  return counts;
}

// The errno a failed step reports.
const char* errorFor(const std::string& call) {
  if (call == "openat") return "EACCES";
  if (call == "write") return "ENOSPC";
  if (call == "link" || call == "linkat") return "EPERM";
  return "EIO";
}

}  // namespace

const char* faultName(Fault f) {
  switch (f) {
    case Fault::Kill: return "SIGKILL";
    case Fault::Term: return "SIGTERM";
    case Fault::Hup: return "SIGHUP";
    case Fault::Error: return "error";
  }
  return "?";
}

bool haveStrace() { return ::access(STRACE, X_OK) == 0; }

std::optional<Baseline> cleanRun(const Operation& op, const TempDir& dir) {
  freshFiles(op, dir);
  Baseline base;
  base.before = snapshot(dir);
  const std::string log = (dir.path().parent_path() / (dir.path().filename().string() + ".trace")).string();
  {
    PtyScreen s = traced(op, dir, "", log);
    if (!op.reach(s)) {
      ADD_FAILURE() << op.name << ": the clean run did not reach the save\n" << s.screenText();
      return std::nullopt;
    }
    // The calls before the save (loading the file, say) are not its steps.
    for (const auto& [call, count] : countCalls(log)) base.first[call] = count + 1;
    op.save(s);
    waitForEnd(op, s, dir);
    if (!op.done(s, dir)) {
      ADD_FAILURE() << op.name << ": the clean run's save did not complete\n" << s.screenText();
      return std::nullopt;
    }
    if (op.settled && !op.settled(s)) {
      ADD_FAILURE() << op.name << ": the program did not come back from the save\n" << s.screenText();
      return std::nullopt;
    }
    stop(s);
  }
  base.after = snapshot(dir);
  base.steps = countCalls(log);
  fs::remove(log);
  if (base.steps.empty()) ADD_FAILURE() << op.name << ": the tracer saw no step of the save";
  return base;
}

Row everyStep(const Operation& op, const Baseline& base, Fault fault, const TempDir& dir) {
  Row row;
  row.program = op.program;
  row.operation = op.name;
  row.fault = faultName(fault);
  for (const auto& [call, count] : base.steps) {
    const auto from = base.first.find(call);
    for (int n = from == base.first.end() ? 1 : from->second; n <= count; ++n) {
      freshFiles(op, dir);
      std::string inject = "inject=" + call + ":";
      switch (fault) {
        case Fault::Kill: inject += "signal=KILL"; break;
        case Fault::Term: inject += "signal=TERM"; break;
        case Fault::Hup: inject += "signal=HUP"; break;
        case Fault::Error: inject += std::string("error=") + errorFor(call); break;
      }
      inject += ":when=" + std::to_string(n);
      const std::string what = call + " #" + std::to_string(n);
      {
        PtyScreen s = traced(op, dir, inject, "");
        if (op.reach(s)) {
          op.save(s);
          waitForEnd(op, s, dir, &base);
        } else if (fault != Fault::Error) {
          // The steps are the save's own: nothing before it may stop.
          row.failures.push_back(what + ": the program did not reach the save\n" + s.screenText());
        }
        // A failed step is reported and the program goes on (or ends as
        // asked): it must not have crashed or given up with an error.
        if (fault == Fault::Error && !s.running() && (s.termSignal() != 0 || s.exitCode() != 0))
          row.failures.push_back(what + ": the program ended after the error, status " +
                                 std::to_string(s.termSignal() ? 128 + s.termSignal() : s.exitCode()));
        stop(s);
      }
      tally(row, op, base, dir, what);
    }
  }
  return row;
}

namespace {

// One run into a full disk: the program started by `start`, the save made,
// the files checked.
void fullDiskRun(Row& row, const Operation& op, const Baseline& base, const TempDir& dir, const std::string& what,
                 const std::function<PtyScreen()>& start) {
  {
    PtyScreen s = start();
    if (op.reach(s)) {
      op.save(s);
      waitForEnd(op, s, dir, &base);
    }
    if (!s.running() && s.termSignal() != 0)
      row.failures.push_back(what + ": ended by signal " + std::to_string(s.termSignal()));
    else if (!op.done(s, dir) && !showsFailure(s))
      row.failures.push_back(what + ": no message says the save failed\n" + s.screenText());
    stop(s);
  }
  tally(row, op, base, dir, what);
}

}  // namespace

Row fullDisk(const Operation& op, const Baseline& base, const std::vector<long>& limits,
             const TempDir& dir) {
  Row row;
  row.program = op.program;
  row.operation = op.name;
  row.fault = "full disk";
  for (long limit : limits) {
    freshFiles(op, dir);
    fullDiskRun(row, op, base, dir, "limit " + std::to_string(limit), [&] {
      PtyOptions o = op.options(dir);
      o.args = {"--fsize=" + std::to_string(limit), "--", (testsupport::buildDir() / op.program).string()};
      return PtyScreen(PRLIMIT, o);
    });
  }
  return row;
}

Row smallDisk(const Operation& op, const Baseline& base, const std::vector<long>& rooms, const TempDir& dir,
              std::string& skipped) {
  Row row;
  row.program = op.program;
  row.operation = op.name;
  row.fault = "small file system";
  // A mount namespace of this test process's own, so no mount is seen outside.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    skipped = std::string("no file system can be mounted here (") + std::strerror(errno) + ")";
    return row;
  }
  for (long room : rooms) {
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=1m") != 0) {
      skipped = std::string("no tmpfs can be mounted (") + std::strerror(errno) + ")";
      return row;
    }
    op.setup(dir);
    fillBut(dir, room);
    fullDiskRun(row, op, base, dir, "room " + std::to_string(room),
                [&] { return PtyScreen(testsupport::buildDir() / op.program, op.options(dir)); });
    ::umount2(dir.path().c_str(), MNT_DETACH);
  }
  return row;
}

void report(const Row& row) {
  std::ostringstream line;
  line << "| " << row.program << " | " << row.operation << " | " << row.fault << " | " << row.tried << " | "
       << row.whole << " | " << row.leftovers << " |";
  std::cout << line.str() << "\n";
  for (const std::string& f : row.failures) std::cout << "    " << f << "\n";
  if (const char* table = std::getenv("FAULT_TABLE")) {
    std::ofstream out(table, std::ios::app);
    out << line.str() << "\n";
  }
}

}  // namespace faults
