// The terminal input decoder: the input is what a terminal sent, decoded key
// by key as the terminal back-end does, once with more bytes still coming
// and once after the escape delay. Every step must take at least one byte
// and no more than are there, and a final step never asks for more.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/terminal_keys.h"

namespace term = console::terminal;

namespace {

// Sequences of the kind the terminal database gives (xterm's function keys
// and an application-mode cursor key), which are tried first.
const term::KeyDecoder& decoder() {
  static const term::KeyDecoder d({{"\x1bOP", 0x3B00}, {"\x1b[15~", 0x3F00}, {"\x1b[1;5D", 0x7300},
                                   {"\x1bOA", 0x4800}, {"\x1b[2~", 0x5200}, {"\x7f", 0x0E08}});
  return d;
}

void decodeAll(std::string_view input, bool final) {
  while (!input.empty()) {
    const term::Decoded d = decoder().decode(input, final);
    if (d.result == term::Parse::NeedMore) {
      if (final) std::abort();
      // The escape delay passes: what is there is decoded as final.
      decodeAll(input, true);
      return;
    }
    if (d.length == 0 || d.length > input.size()) std::abort();
    input.remove_prefix(d.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  decodeAll(input, false);
  decodeAll(input, true);
  return 0;
}
