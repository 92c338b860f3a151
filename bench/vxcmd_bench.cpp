// vxcmd as a whole process beside dash running the same in sh, in one run:
// start-up (an empty batch file), the 1,000-pass GOTO loop, the chain of
// 1,000 CALLs, FOR over 1,000 names and SHIFT through 500 parameters. Each
// pair runs both programs, the order alternating from pair to pair, so
// drift in the machine's load falls on both alike; the figures are the
// medians of the wall times and of the per-pair ratios.
//   ninja -C build vxcmd_bench vxcmd && build/bench/vxcmd_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/timedrun.h"
#include "tests/support/tempdir.h"


namespace {

using benchsupport::median;
using benchsupport::runTimed;

constexpr int kPasses = 1000;
constexpr int kNames = 1000;
constexpr int kParameters = 500;
constexpr const char* kDash = "/bin/dash";

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The batch files and their sh twins, as a user would write each.
void writeCases(const std::filesystem::path& d) {
  const std::string target(kPasses, 'x');
  writeFile(d / "EMPTY.BAT", "");
  writeFile(d / "empty.sh", "");
  std::string bat = "@ECHO OFF\r\nSET N=\r\n", sh = "N=\n";
  for (int i = 0; i < kPasses - 7; ++i) {
    bat += "REM padding line " + std::to_string(i) + "\r\n";
    sh += "# padding line " + std::to_string(i) + "\n";
  }
  bat += ":TOP\r\nSET N=%N%x\r\nIF \"%N%\"==\"" + target + "\" GOTO END\r\nGOTO TOP\r\n:END\r\n";
  sh += "while :; do\n  N=\"${N}x\"\n  [ \"$N\" = \"" + target + "\" ] && break\ndone\n";
  writeFile(d / "LOOP.BAT", bat);
  writeFile(d / "loop.sh", sh);
  writeFile(d / "CALLS.BAT", "@ECHO OFF\r\nSET N=\r\n:TOP\r\nCALL SUB\r\nIF \"%N%\"==\"" + target + "\" GOTO END\r\nGOTO TOP\r\n:END\r\n");
  writeFile(d / "SUB.BAT", "SET N=%N%x\r\n");
  writeFile(d / "calls.sh", "N=\nwhile :; do\n  . ./sub.sh\n  [ \"$N\" = \"" + target + "\" ] && break\ndone\n");
  writeFile(d / "sub.sh", "N=\"${N}x\"\n");
  std::filesystem::create_directories(d / "names");
  for (int i = 0; i < kNames; ++i) writeFile(d / "names" / ("F" + std::to_string(1000 + i) + ".TXT"), "");
  writeFile(d / "FOR.BAT", "@ECHO OFF\r\nSET N=\r\nFOR %%F IN (names\\*.TXT) DO SET N=%%F\r\n");
  writeFile(d / "for.sh", "N=\nfor f in names/*.TXT; do N=$f; done\n");
  writeFile(d / "SHIFT.BAT", "@ECHO OFF\r\nSET N=\r\n:TOP\r\nIF \"%1\"==\"\" GOTO END\r\nSET N=%1\r\nSHIFT\r\nGOTO TOP\r\n:END\r\n");
  writeFile(d / "shift.sh", "N=\nwhile [ -n \"$1\" ]; do N=$1; shift; done\n");
}

struct Pair {
  const char* label;
  const char* batch;
  const char* script;
  bool parameters;  // both get the 500 parameters
};
constexpr Pair kPairs[] = {
    {"start-up (empty batch file)", "EMPTY.BAT", "empty.sh", false},
    {"GOTO loop, 1000 passes", "LOOP.BAT", "loop.sh", false},
    {"CALL chain, 1000 calls", "CALLS.BAT", "calls.sh", false},
    {"FOR over 1000 names", "FOR.BAT", "for.sh", false},
    {"SHIFT through 500 parameters", "SHIFT.BAT", "shift.sh", true},
};

// Arguments: the case (an index of kPairs) and the number of pairs.
void BM_VxcmdBesideDash(benchmark::State& state) {
  testsupport::TempDir dir;
  writeCases(dir.path());
  const std::string d = dir.path().string();
  const Pair& p = kPairs[state.range(0)];
  state.SetLabel(p.label);
  std::vector<std::string> vx = {(testsupport::buildDir() / "vxcmd").string(), p.batch};
  std::vector<std::string> sh = {kDash, p.script};
  if (p.parameters) {
    for (int i = 0; i < kParameters; ++i) {
      vx.push_back("p" + std::to_string(i));
      sh.push_back("p" + std::to_string(i));
    }
  }
  std::vector<double> vxTimes, shTimes, ratios;
  for (auto _ : state) {
    for (int n = 0; n < state.range(1); ++n) {
      double tv = 0, ts = 0;
      if (n % 2 == 0) {
        tv = runTimed(vx, d);
        ts = runTimed(sh, d);
      } else {
        ts = runTimed(sh, d);
        tv = runTimed(vx, d);
      }
      if (tv < 0 || ts < 0) {
        state.SkipWithError("a run failed");
        return;
      }
      vxTimes.push_back(tv);
      shTimes.push_back(ts);
      ratios.push_back(tv / ts);
    }
  }
  state.counters["vxcmd_median_us"] = median(vxTimes);
  state.counters["dash_median_us"] = median(shTimes);
  state.counters["median_ratio"] = median(ratios);
}
BENCHMARK(BM_VxcmdBesideDash)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {301}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
