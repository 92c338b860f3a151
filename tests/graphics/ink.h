// The box around the lit pixels of a part of a frame, for tests that look at
// where text and lines landed.
#pragma once

#include <functional>

namespace graphicstest {

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool any() const { return right >= 0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  double centreX() const { return (left + right) / 2.0; }
};

// The ink of the pixels (x, y), x1 <= x <= x2 and y1 <= y <= y2, that LIT says are lit.
inline Ink inkIn(const std::function<bool(int, int)>& lit, int x1, int y1, int x2, int y2) {
  Ink ink;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (!lit(x, y)) continue;
      if (x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (y < ink.top) ink.top = y;
      if (y > ink.bottom) ink.bottom = y;
    }
  }
  return ink;
}

}  // namespace graphicstest
