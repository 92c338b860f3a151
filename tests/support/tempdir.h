// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (creating directories on the way) and returns its path.
  std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
  // The whole content of a file, or an empty string when it is missing.
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  // The names in a directory of it (hidden ones too), sorted; none when it
  // is missing.
  std::vector<std::string> list(std::string_view relative = {}) const;

 private:
  std::filesystem::path path_;
};

// The build directory (where the programs are) and the source directory.
std::filesystem::path buildDir();
std::filesystem::path sourceDir();

}  // namespace testsupport
