/*
 * Gives a test a scratch directory on disk and finds the build and source trees. The constructor
 * makes the directory, the methods join a relative name to its path, and the destructor removes
 * the tree. Files are written and read in binary mode, so CR LF and high bytes come back
 * unchanged.
 */
#include "tests/support/tempdir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vornax-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string's own buffer, so the path is taken from it
  // afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights from the directory; removing its entries needs them back. Errors
  // go to ec because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view bytes) const {
  const auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return p;
}

std::string TempDir::read(std::string_view relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::exists(std::string_view relative) const { return std::filesystem::exists(path_ / relative); }

std::vector<std::string> TempDir::list(std::string_view relative) const {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec a missing directory gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(path_ / relative, ec))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

static std::filesystem::path fromEnv(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}

// Test programs live in build/tests, so without the setting the build
// directory is the parent of the running program's own directory.
std::filesystem::path buildDir() {
  if (const char* v = std::getenv("VORNAX_BUILD_DIR")) return std::filesystem::absolute(v);
  // For example /b/tests/prog gives /b.
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
}
std::filesystem::path sourceDir() { return fromEnv("VORNAX_SOURCE_DIR", VORNAX_SOURCE_TREE); }

}  // namespace testsupport
