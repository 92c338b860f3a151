#include "dos/options.h"

#include <cstdio>
#include <string>

bool STANDARDOPTION(int argc, const char* const* argv, std::string_view NAME, std::string_view USAGE) {
  if (argc != 2) return false;
  const std::string_view arg = argv[1];
  std::string text;
  if (arg == "--help") {
    text = USAGE;
  } else if (arg == "--version") {
    text = std::string(NAME) + " " VORNAX_VERSION "\n"
           "Part of VORNAX: vornax, vxshow, vxmenu and qnt.\n";
  } else {
    return false;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return true;
}
