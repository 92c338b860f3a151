// A real xterm on a virtual X server (Xvfb), for what only a real terminal
// shows: sixel images drawn in pixels, the window's own size. The screen is
// read back as a screenshot (ImageMagick's import).
//
//   testsupport::XServer x;                       // Xvfb on a free display
//   if (!x.running()) GTEST_SKIP() << x.why();
//   testsupport::Xterm t(x, 80, 24, program, dir); // xterm -ti vt340 running it
//   testsupport::Shot shot;
//   ASSERT_TRUE(t.waitForShot(shot, [](const Shot& s) { return ...; }));
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// An RGB screenshot of the X screen.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
  }
};

class XServer {
 public:
  // Starts Xvfb with a screen of this size, waiting until it says it is ready.
  explicit XServer(int width = 1600, int height = 1000);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool running() const { return display_ >= 0; }
  // Why no server runs (no Xvfb, xterm or import installed, or it failed).
  const std::string& why() const { return why_; }
  std::string display() const { return ":" + std::to_string(display_); }
  // A screenshot of the whole screen; false when none could be taken.
  bool shoot(Shot& shot) const;

 private:
  int pid_ = -1;
  int display_ = -1;
  std::string why_;
};

class Xterm {
 public:
  // xterm -ti vt340 (sixel graphics) at the top-left corner, COLS x ROWS
  // cells of its default font, on a dark blue background (000030h), running PROGRAM
  // in DIR with the environment of the test plus ENV.
  Xterm(const XServer& x, int cols, int rows, const std::filesystem::path& program, const std::filesystem::path& dir,
        const std::vector<std::string>& env = {});
  // Ends xterm and the program in it.
  ~Xterm();
  Xterm(const Xterm&) = delete;
  Xterm& operator=(const Xterm&) = delete;
  // Takes screenshots until CONDITION holds for one (left in SHOT) or the
  // deadline passes. Nothing tells when xterm has drawn, so this looks again
  // every tenth of a second.
  bool waitForShot(Shot& shot, const std::function<bool(const Shot&)>& condition,
                   std::chrono::milliseconds deadline = std::chrono::milliseconds(15000)) const;

 private:
  const XServer& x_;
  int pid_ = -1;
};

}  // namespace testsupport
