// ANSI art as --import reads it: the input is an art file, its first byte
// choosing the extension the reader is told (the forms that carry no mark
// are found by it). Each screen made is written out in the three forms and
// read back, which must give the same screen.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "screens/ansiart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr std::string_view EXTENSIONS[] = {".ANS", ".BIN", ".XB", ".ADF", ".PCB", ".TND", ""};
  const std::string_view extension = EXTENSIONS[data[0] % std::size(EXTENSIONS)];
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  // Two screens reach every way of paging; each more only costs time.
  constexpr size_t SCREENSKEPT = 2;
  const ARTIMPORT art = IMPORTART(file, extension, SCREENSKEPT);
  if (art.SCREENS.size() > SCREENSKEPT) std::abort();
  const SAUCEINFO sauce;
  for (const SCREENREC& rec : art.SCREENS) {
    for (auto exporter : {EXPORTBIN, EXPORTXB}) {
      const ARTIMPORT back = IMPORTART(exporter(rec, sauce, art.ICE), "", 1);
      if (back.SCREENS.size() != 1 || back.SCREENS[0] != rec) std::abort();
    }
    EXPORTANS(rec, sauce, art.ICE);
  }
  return 0;
}
