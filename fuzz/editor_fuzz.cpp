// The editor engine on a text file and a key script: the first two bytes of
// the input give the length of the file's text (little-endian, cut to what
// is there), the bytes after the text are the keys (see keyScript). Every
// exit key the script reaches saves the text (with and without a backup) and
// editing goes on with the keys that are left, until the script ends. Block
// files, the printer and saves all land in the sandbox.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/headless.h"
#include "editor/bined.h"
#include "fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t textLength = std::min<size_t>(size_t(data[0] | data[1] << 8), size - 2);
  const fuzzsupport::Run run;
  fuzzsupport::writeFile("FUZZ.BAT", std::string_view(reinterpret_cast<const char*>(data + 2), textLength));

  EDCB ed;
  bool initCalled = false;
  if (INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 80, 24, true, EDOPTINSERT + EDOPTINDENT, ".BAT",
                       EXITCOMMANDS, nullptr, initCalled) != 0)
    return 0;
  READFILEBINARYEDITOR(ed, "FUZZ.BAT");
  RESETBINARYEDITOR(ed);
  console::headless::keys(fuzzsupport::keyScript(data + 2 + textLength, size - 2 - textLength), 0);
  bool backup = false;
  while (console::headless::keysLeft() > 0) {
    const console::headless::RunResult r = console::headless::run([&] {
      USEBINARYEDITOR(ed, "");
      SAVEFILEBINARYEDITOR(ed, backup = !backup);
    });
    if (!r.failure.empty() || r.halted) break;
  }
  RESCUEBINARYEDITOR(ed);
  RELEASEBINARYEDITORHEAP(ed);
  return 0;
}
