// PNG files of the frame (libpng), for tests and screenshots. Each frame
// replaces the file in one step: it is written beside it (beside the link's
// target when the name is a link) with the old file's permissions, and
// renamed over it.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/backend.h"
#include "graphics/present.h"
#include "graphics/tty.h"

namespace graphics {
namespace {

// Keys for a PNG frame: the console's keyboard when a back-end has the
// terminal, else standard input itself.
class PngPresentation final : public Presentation {
 public:
  explicit PngPresentation(std::string file) : file_(std::move(file)) {}
  std::string name() const override { return "png"; }

  bool open() override {
    rawTerminal_ = !console::hasBackend() && ::isatty(STDIN_FILENO);
    if (rawTerminal_) tty::enterRaw("", "");
    return true;
  }

  // A frame that cannot be written is said once on standard error; the
  // menu goes on.
  bool show(const Scene& scene) override {
    if (WRITEPNG(*scene.frame, file_)) return true;
    if (!complained_) std::fprintf(stderr, "Cannot write the frame to %s: %s\n", file_.c_str(), std::strerror(errno));
    complained_ = true;
    return false;
  }

  void close() override {
    if (rawTerminal_) tty::leaveRaw();
  }

  int readKey() override { return console::hasBackend() ? CONSOLELINEKEY() : tty::readKey(rawTerminal_); }

  bool interactive() const override { return rawTerminal_ || console::hasBackend(); }

 private:
  std::string file_;
  bool rawTerminal_ = false;
  bool complained_ = false;
};

}  // namespace

bool WRITEPNG(const FrameBuffer& frame, const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = FRAMEWIDTH;
  image.height = FRAMEHEIGHT;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  std::vector<uint8_t> colormap(16 * 3);
  for (int c = 0; c < 16; ++c) {
    const uint32_t rgb = PALETTERGB(c);
    colormap[size_t(3 * c)] = uint8_t(rgb >> 16);
    colormap[size_t(3 * c + 1)] = uint8_t(rgb >> 8);
    colormap[size_t(3 * c + 2)] = uint8_t(rgb);
  }
  std::error_code ec;
  std::string target = file;
  if (std::filesystem::is_symlink(file, ec)) {
    const auto resolved = std::filesystem::weakly_canonical(file, ec);
    if (!ec) target = resolved.string();
  }
  const std::string temporary = target + ".tmp" + std::to_string(::getpid());
  const bool written = png_image_write_to_file(&image, temporary.c_str(), 0, frame.pixels.data(), FRAMEWIDTH,
                                               colormap.data()) != 0;
  struct stat old {};
  if (written && ::stat(target.c_str(), &old) == 0) ::chmod(temporary.c_str(), old.st_mode & 07777);
  if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    std::remove(temporary.c_str());
    errno = saved;
    return false;
  }
  return true;
}

std::unique_ptr<Presentation> PNGPRESENTATION(const std::string& file) {
  return std::make_unique<PngPresentation>(file);
}

}  // namespace graphics
