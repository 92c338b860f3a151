// The built-in interpreter's costs: a 1,000-line batch file whose GOTO loop
// runs 1,000 times, and a loop of 1,000 CALLs of a second batch file, each
// against the same loop in dash, and EXECSHRINK of a
// small program: the time to its first output and back, in process and on
// the terminal back-end in a pseudo-terminal (the program there is the
// end-to-end test's, build/tests/toolkit_dosshell_e2e_test).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "command/command.h"
#include "console/headless.h"
#include "dos/dospath.h"
#include "toolkit/dosshell.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

constexpr int kIterations = 1000;
constexpr int kLines = 1000;

std::filesystem::path workDir() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vornax-bench-XXXXXX").string();
    return std::filesystem::path(mkdtemp(tmpl.data()));
  }();
  return dir;
}

// LOOP.BAT: 1,000 lines, most of them remarks before the loop's label, so
// that every GOTO also searches the file.
void writeLoops() {
  const std::string target(kIterations, 'x');
  std::ofstream bat(workDir() / "LOOP.BAT", std::ios::binary);
  std::ofstream sh(workDir() / "loop.sh", std::ios::binary);
  bat << "@ECHO OFF\r\nSET N=\r\n";
  sh << "N=\n";
  for (int i = 0; i < kLines - 7; ++i) {
    bat << "REM padding line " << i << "\r\n";
    sh << "# padding line " << i << "\n";
  }
  bat << ":TOP\r\nSET N=%N%x\r\nIF \"%N%\"==\"" << target << "\" GOTO END\r\nGOTO TOP\r\n:END\r\n";
  sh << "while :; do\n  N=\"${N}x\"\n  [ \"$N\" = \"" << target << "\" ] && break\ndone\n";
  // The CALL chain: each pass calls a second batch file, which the
  // interpreter reads afresh, as the shell reads the file it sources.
  std::ofstream calls(workDir() / "CALLS.BAT", std::ios::binary);
  std::ofstream sub(workDir() / "SUB.BAT", std::ios::binary);
  std::ofstream callsSh(workDir() / "calls.sh", std::ios::binary);
  std::ofstream subSh(workDir() / "sub.sh", std::ios::binary);
  calls << "@ECHO OFF\r\nSET N=\r\n:TOP\r\nCALL SUB\r\nIF \"%N%\"==\"" << target << "\" GOTO END\r\nGOTO TOP\r\n:END\r\n";
  sub << "SET N=%N%x\r\n";
  callsSh << "N=\nwhile :; do\n  . ./sub.sh\n  [ \"$N\" = \"" << target << "\" ] && break\ndone\n";
  subSh << "N=\"${N}x\"\n";
}

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  writeLoops();
  setenv("DOS_DRIVE_D", workDir().c_str(), 1);
  unsetenv("COMSPEC");
  dos::resetDosState();
  dos::changeDirectory("D:\\");
  console::headless::start();
}

void batch(benchmark::State& state, const char* line) {
  setUp();
  for (auto _ : state) benchmark::DoNotOptimize(command::runCommandLine(line));
  state.counters["per_iteration_us"] =
      benchmark::Counter(double(state.iterations()) * kIterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same loop in dash (/bin/sh on Debian), started as a program, in the
// directory of its script so that it finds the file it sources.
void shell(benchmark::State& state, const char* name) {
  setUp();
  const std::string script = (workDir() / name).string();
  const std::string dir = workDir().string();
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl("/bin/dash", "dash", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  state.counters["per_iteration_us"] =
      benchmark::Counter(double(state.iterations()) * kIterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BatchGotoLoop(benchmark::State& state) { batch(state, "LOOP"); }
BENCHMARK(BM_BatchGotoLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_DashLoop(benchmark::State& state) { shell(state, "loop.sh"); }
BENCHMARK(BM_DashLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchCallChain(benchmark::State& state) { batch(state, "CALLS"); }
BENCHMARK(BM_BatchCallChain)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_DashCallChain(benchmark::State& state) { shell(state, "calls.sh"); }
BENCHMARK(BM_DashCallChain)->Unit(benchmark::kMillisecond)->UseRealTime();

// EXECSHRINK("printf ready") with the built-in interpreter: the program is found
// on PATH and started; a reader notes when its first byte arrives.
void BM_ExecshrinkFirstOutputAndBack(benchmark::State& state) {
  setUp();
  double firstTotal = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) break;
    std::atomic<bool> got{false};
    std::chrono::steady_clock::time_point first;
    std::thread reader([&] {
      char c;
      if (read(fds[0], &c, 1) == 1) {
        first = std::chrono::steady_clock::now();
        got = true;
      }
      while (read(fds[0], &c, 1) > 0) {
      }
    });
    command::setCommandStreams({0, fds[1], 2});
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(EXECSHRINK("printf ready", "", false));
    close(fds[1]);
    reader.join();
    close(fds[0]);
    if (got) firstTotal += std::chrono::duration<double, std::micro>(first - start).count();
  }
  command::setCommandStreams({});
  state.counters["first_output_us"] = firstTotal / double(state.iterations());
}
BENCHMARK(BM_ExecshrinkFirstOutputAndBack)->Unit(benchmark::kMicrosecond)->UseRealTime();

// From the key that starts EXECSHRINK to the child's output on the normal
// screen, and on to the full-screen display repainted with the result.
void BM_ExecshrinkOnTerminal(benchmark::State& state) {
  const auto program = testsupport::buildDir() / "tests" / "toolkit_dosshell_e2e_test";
  testsupport::TempDir dir;
  double firstMs = 0, backMs = 0;
  for (auto _ : state) {
    testsupport::PtyOptions o;
    o.cwd = dir.path();
    o.args = {"--gtest_also_run_disabled_tests", "--gtest_filter=DosShellProgram.DISABLED_Main"};
    o.env = {{"VX_DOSSHELL_COMMAND", "printf child-ready"}, {"COMSPEC", ""}, {"DOS_SOUND", "off"}};
    testsupport::PtyScreen s(program, o);
    if (!s.waitForText("VORNAX DISPLAY")) {
      state.SkipWithError("the program did not start");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    s.send("g");
    s.waitForText("child-ready");
    const auto first = std::chrono::steady_clock::now();
    s.waitUntil([&] { return s.altScreen() && s.text(30, 13, 8) == "RESULT 0"; });
    const auto back = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(back - start).count());
    firstMs += std::chrono::duration<double, std::milli>(first - start).count();
    backMs += std::chrono::duration<double, std::milli>(back - start).count();
    s.send("q");
    s.waitForExit();
  }
  state.counters["first_output_ms"] = firstMs / double(state.iterations());
  state.counters["repainted_ms"] = backMs / double(state.iterations());
}
BENCHMARK(BM_ExecshrinkOnTerminal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
