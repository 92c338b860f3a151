// QNT on a configuration and three data files, driven by a key script. The
// input starts with a header: a byte of flags (bit 0 QNT.CFG exists, bits
// 1-3 QNT1.DBF, QNT2.DBF and QNT3.DBF exist, bit 4 monochrome), the length of
// QNT.CFG (one byte) and the lengths of the three data files (two bytes
// each, little-endian); the files' bytes follow in that order, cut to what is
// there, and the rest of the input is the keys (see keyScript). The data
// path that QNT.CFG names resolves inside the sandbox like every other name.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/headless.h"
#include "fuzz/sandbox.h"
#include "qnt/files.h"
#include "qnt/qnt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t HEADER = 8;
  if (size < HEADER) return 0;
  const uint8_t flags = data[0];
  const size_t lengths[4] = {data[1], size_t(data[2] | data[3] << 8), size_t(data[4] | data[5] << 8),
                             size_t(data[6] | data[7] << 8)};
  static const char* const NAMES[4] = {"QNT.CFG", "QNT1.DBF", "QNT2.DBF", "QNT3.DBF"};
  const fuzzsupport::Run run(flags & 16);
  size_t at = HEADER;
  for (int i = 0; i < 4; ++i) {
    const size_t n = std::min(lengths[i], size - at);
    if (flags & (1 << i))
      fuzzsupport::writeFile(NAMES[i], std::string_view(reinterpret_cast<const char*>(data + at), n));
    at += n;
  }
  CloseAllFiles();
  console::headless::keys(fuzzsupport::keyScript(data + at, size - at), 0);
  console::headless::run([] { RunQnt(); });
  CloseAllFiles();
  return 0;
}
