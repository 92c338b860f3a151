// A PNG frame read back with libpng, as RGB pixels, for tests that check
// frames by their pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace graphicstest {

struct PngFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row
  uint32_t at(int x, int y) const {
    const size_t i = 3 * (size_t(y) * size_t(width) + size_t(x));
    return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
  }
  bool lit(int x, int y) const { return at(x, y) != 0; }
};

// False when the file is missing or not a PNG.
inline bool readPng(const std::string& file, PngFrame& frame) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  frame.width = int(image.width);
  frame.height = int(image.height);
  frame.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, frame.rgb.data(), 0, nullptr) != 0;
}

}  // namespace graphicstest
