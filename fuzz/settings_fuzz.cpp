// VORNAX's settings file VORNAX.DTA and pick file VORNAX.PCK: the first byte
// says which of the two exist (bit 0 the settings, bit 1 the pick file), the
// next 64 bytes (or fewer) are the settings file, the rest the pick file.
// VORNAX starts on them and a fixed key script shows both pick lists, the
// statistics and Save set up, then ends; afterwards the decoded globals must
// come out of their records unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/headless.h"
#include "fuzz/sandbox.h"
#include "shell/menubar.h"
#include "shell/vxinit.h"
#include "toolkit/vxvars.h"

namespace {

constexpr std::string_view KEYS = " <F10> FP<Esc><F10> EP<Esc><F10> OS <Alt-Q>N";

template <typename REC>
bool stable(void (*encode)(REC&), void (*decode)(const REC&)) {
  REC first{}, second{};
  encode(first);
  decode(first);
  encode(second);
  return first == second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t which = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view settings = rest.substr(0, DATARECORDSIZE);
  const std::string_view picks = rest.substr(settings.size());
  const fuzzsupport::Run run(which & 4);
  if (which & 1) fuzzsupport::writeFile("VORNAX.DTA", settings);
  if (which & 2) fuzzsupport::writeFile("VORNAX.PCK", picks);
  console::headless::keys(KEYS, 0);
  console::headless::run([] { VORNAXMAIN(); });
  if (!stable(ENCODESETTINGS, DECODESETTINGS) || !stable(ENCODEPICKS, DECODEPICKS)) std::abort();
  return 0;
}
