// The batch-file text the editor benchmarks work on.
#pragma once

#include <cstddef>
#include <string>

// Lines of 58 characters ("echo line n" and dots, CR LF) up to about `bytes`.
inline std::string TEXTOF(size_t bytes) {
  std::string t;
  for (int n = 1; t.size() + 60 <= bytes; ++n) {
    std::string line = "echo line " + std::to_string(n);
    line.resize(58, '.');
    t += line + "\r\n";
  }
  return t;
}
