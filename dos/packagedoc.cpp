/*
 * Follows the /proc link to the running program and joins the document's relative path to its
 * directory; a failed lookup gives an empty string, not an exception.
 */
#include "dos/packagedoc.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string PACKAGEDOCUMENT(std::string_view NAME) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path document = (program.parent_path() / VORNAX_DOCDIR_FROM_BINDIR / NAME).lexically_normal();
  return fs::is_regular_file(document, ec) ? document.string() : std::string();
}
