// The screens on a terminal: VXSHOW against cat of the same screen already
// rendered as an ANSI file, for both of its forms (the UTF-8 stream for
// terminals, and DOS_ANSI=cp437's CP437 bytes with a SAUCE record): paired
// runs in alternating order, the median of the per-pair wall-time ratios, and
// the bytes each writes. And the bytes the screen generator sends to a
// pseudo-terminal per typed character.
//   ninja -C build screens_bench vxshow vornax && build/bench/screens_bench
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "bench/timedrun.h"
#include "tests/support/tempdir.h"


namespace {

using benchsupport::median;
using benchsupport::runTimed;

// A screen as a designer leaves it: a framed title, text in a few colours.
std::string designedScreen() {
  std::string rec(4000, '\0');
  for (int i = 0; i < 2000; ++i) {
    const int row = i / 80, col = i % 80;
    char ch = ' ';
    uint8_t attr = 0x1F;
    if (row == 0 || row == 24) attr = 0x70;
    if (row >= 3 && row <= 20 && (col == 10 || col == 69)) ch = char(0xBA);
    if ((row == 3 || row == 20) && col > 10 && col < 69) ch = char(0xCD);
    if (row >= 6 && row <= 17 && col >= 14 && col < 14 + 40) {
      ch = char('A' + (i % 26));
      attr = uint8_t(0x1E + (row % 3));
    }
    rec[size_t(i * 2)] = ch;
    rec[size_t(i * 2 + 1)] = char(attr);
  }
  return rec;
}

size_t sizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? size_t(st.st_size) : 0;
}

// The environment of this process, with DOS_ANSI=cp437 added for the CP437
// form (the strings stay alive as long as the returned vector).
std::vector<char*> environmentFor(bool cp437, std::string& setting) {
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("DOS_ANSI=", 0) != 0) env.push_back(*e);
  }
  setting = "DOS_ANSI=cp437";
  if (cp437) env.push_back(setting.data());
  env.push_back(nullptr);
  return env;
}

// One paired run: each pair runs both programs, the order alternating from
// pair to pair, so drift in the machine's load falls on both alike.
// Arguments: the number of pairs, and 1 for the CP437 form (0 the UTF-8 one).
void BM_VxshowAgainstCatOfTheRenderedScreen(benchmark::State& state) {
  testsupport::TempDir dir;
  const std::string rec = designedScreen();
  dir.write("MYSCRNS.SCR", std::string(4000, ' ') + rec + rec + rec);
  const std::string d = dir.path().string();
  const std::string vxshow = (testsupport::buildDir() / "vxshow").string();
  std::string setting;
  std::vector<char*> env = environmentFor(state.range(1) == 1, setting);
  state.SetLabel(state.range(1) == 1 ? "DOS_ANSI=cp437" : "UTF-8");
  // The ANSI file, made as a user makes it: vxshow 3 MYSCRNS.SCR > menu.ans.
  if (runTimed({vxshow, "3", "MYSCRNS.SCR"}, d, d + "/menu.ans", env.data()) < 0) {
    state.SkipWithError("vxshow did not run");
    return;
  }
  const std::vector<std::string> show = {vxshow, "3", "MYSCRNS.SCR"};
  const std::vector<std::string> cat = {"/bin/cat", "menu.ans"};
  const int pairs = int(state.range(0));
  std::vector<double> showTimes, catTimes, ratios;
  size_t showBytes = 0, catBytes = 0;
  for (auto _ : state) {
    for (int p = 0; p < pairs; ++p) {
      double ts = 0, tc = 0;
      if (p % 2 == 0) {
        ts = runTimed(show, d, d + "/show.out", env.data());
        tc = runTimed(cat, d, d + "/cat.out", env.data());
      } else {
        tc = runTimed(cat, d, d + "/cat.out", env.data());
        ts = runTimed(show, d, d + "/show.out", env.data());
      }
      if (ts < 0 || tc < 0) {
        state.SkipWithError("a run failed");
        return;
      }
      showTimes.push_back(ts);
      catTimes.push_back(tc);
      ratios.push_back(ts / tc);
    }
    showBytes = sizeOf(d + "/show.out");
    catBytes = sizeOf(d + "/cat.out");
  }
  state.counters["vxshow_median_us"] = median(showTimes);
  state.counters["cat_median_us"] = median(catTimes);
  state.counters["median_ratio"] = median(ratios);
  state.counters["vxshow_bytes"] = double(showBytes);
  state.counters["cat_bytes"] = double(catBytes);
}
BENCHMARK(BM_VxshowAgainstCatOfTheRenderedScreen)
    ->Args({301, 0})
    ->Args({301, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// VORNAX in a pseudo-terminal: Screens > Add on a file, then one letter at a
// time along row 1, each waited for until libvterm shows it.
void BM_GeneratorBytesPerTypedCharacter(benchmark::State& state) {
  testsupport::TempDir dir;
  dir.write("MY.SCR", std::string(4000, ' '));
  testsupport::PtyOptions o;
  o.cwd = dir.path();
  o.env = {{"DOS_DISPLAY", "color"}, {"COLORTERM", "truecolor"}, {"DOS_SOUND", "off"}};
  testsupport::PtyScreen s(testsupport::buildDir() / "vornax", o);
  if (!s.waitForText("batch file development environment.")) {
    state.SkipWithError("no banner");
    return;
  }
  s.send("x");
  if (!s.waitUntil([&] { return s.text(3, 10, 4) == "Quit" && s.text(1, 25, 3) == "ESC"; })) {
    state.SkipWithError("no menu bar");
    return;
  }
  s.send("\x1b[Ca");
  if (!s.waitForText("File to load")) {
    state.SkipWithError("no file prompt");
    return;
  }
  s.send("MY.SCR\r");
  if (!s.waitUntil([&] { return s.screenText().find_first_not_of(" \n") == std::string::npos; })) {
    state.SkipWithError("the generator did not start");
    return;
  }
  const size_t startBytes = s.bytesWritten();
  size_t keys = 0;
  for (auto _ : state) {
    const int col = int(keys % 80) + 1;
    const std::string ch(1, char('a' + keys % 26));
    s.send(ch);
    ++keys;
    if (!s.waitUntil([&] { return s.text(col, 1, 1) == ch; })) {
      state.SkipWithError("a typed character did not show");
      return;
    }
  }
  state.counters["bytes_per_char"] = double(s.bytesWritten() - startBytes) / double(keys);
}
BENCHMARK(BM_GeneratorBytesPerTypedCharacter)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
