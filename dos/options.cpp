/*
 * Picks the text for a lone help or version argument first, then writes it in one place, so both
 * answers share one check for failed output.
 */
#include "dos/options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int STANDARDOPTION(int argc, const char* const* argv, std::string_view NAME, std::string_view USAGE) {
  if (argc != 2) return -1;
  const std::string_view arg = argv[1];
  std::string text;
  if (arg == "--help" || arg == "-h") {
    text = USAGE;
  } else if (arg == "--version") {
    text = std::string(NAME) + " " VORNAX_VERSION "\n"
           "Part of VORNAX: vornax, vxshow, vxmenu, qnt and vxcmd.\n"
           "Copyright (c) 2026-2027 The VORNAX developers\n"
           "Licence: MIT; the terms of what it carries from others are in THIRD-PARTY.md.\n";
  } else {
    return -1;
  }
  // Standard output is buffered, so a full disk may show only at the flush, after fwrite has
  // counted every byte as taken.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n", int(NAME.size()), NAME.data(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
