// VXMENU in a pseudo-terminal: time from the start to the first complete
// frame for each presentation, and the bytes of one sixel and one kitty frame
// of a fourteen-row menu at 640x480 (the pseudo-terminal reports no cell
// size, so the image is the frame pixel for pixel).
//   ninja -C build vxmenu_bench vxmenu && build/bench/vxmenu_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "menudesign/menudata.h"
#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"

namespace {

void WRITEMENU(const testsupport::TempDir& dir) {
  MENUDATAREC rec;
  rec.FIELDS[0] = "My Hard Disk Menu";
  for (int r = 1; r <= 14; ++r) {
    rec.FIELDS[size_t(2 * r - 1)] = std::to_string(r);
    rec.FIELDS[size_t(2 * r)] = "Menu item number " + std::to_string(r);
  }
  rec.TEXTHEIGHT = 2;
  uint8_t bytes[MENUDATASIZE];
  ENCODEMENUDATA(rec, bytes);
  dir.write("VxMenu.dta", std::string(reinterpret_cast<const char*>(bytes), MENUDATASIZE));
  dir.write("CUSTMENU.BAT", "@ECHO OFF\r\n");
}

struct Presentation {
  const char* graphics;
  std::string begin, end;  // an image's first and last bytes; empty for text and png
};

const Presentation kPresentations[] = {
    {"png:frame.png", "", ""},
    {"text", "", ""},
    {"sixel", "\x1bP", "\x1b\\"},
    {"kitty", "\x1b_Ga=T", "\x1b_Gm=0\x1b\\"},  // sent in chunks; the last has m=0
    {"iterm", "\x1b]1337;File=", "\a"},
};

void BM_StartToFirstFrame(benchmark::State& state) {
  const Presentation& p = kPresentations[state.range(0)];
  state.SetLabel(p.graphics);
  testsupport::TempDir dir;
  WRITEMENU(dir);
  size_t imageBytes = 0;
  for (auto _ : state) {
    std::filesystem::remove(dir.path() / "frame.png");
    testsupport::PtyOptions o;
    o.cwd = dir.path();
    o.env["DOS_GRAPHICS"] = p.graphics;
    const auto start = std::chrono::steady_clock::now();
    testsupport::PtyScreen s(testsupport::buildDir() / "vxmenu", o);
    size_t b = std::string::npos, e = std::string::npos;
    const bool shown = s.waitUntil([&] {
      if (std::string(p.graphics) == "text") return s.screenText().find("Hit Return for Ms-Dos.") != std::string::npos;
      if (p.begin.empty()) return dir.exists("frame.png");
      b = s.output().find(p.begin);
      if (b == std::string::npos) return false;
      e = s.output().find(p.end, b + p.begin.size());
      return e != std::string::npos;
    });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!shown) {
      state.SkipWithError("no frame");
      return;
    }
    if (!p.begin.empty()) imageBytes = e + p.end.size() - b;
    s.send("\r");
    if (!s.waitForExit()) {
      state.SkipWithError("did not end");
      return;
    }
  }
  if (imageBytes) state.counters["frame_bytes"] = double(imageBytes);
}
BENCHMARK(BM_StartToFirstFrame)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
