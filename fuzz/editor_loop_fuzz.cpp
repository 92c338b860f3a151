// The editor's main loop on the headless back-end, reset between inputs: the
// input is laid out as fuzz_editor's (two bytes of text length, the text,
// then the keys), and its corpus is that target's. The work area is made
// once and put back to a fresh one for each input (its text buffer kept and
// cleared, so nothing of an input reaches the next); an exit key goes back
// into the loop without a save, and nothing is rescued at the end. The saves,
// the backups and the rescue are fuzz_editor's, which runs a whole editing
// job per input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/headless.h"
#include "editor/bined.h"
#include "editor/binedwork.h"
#include "fuzz/sandbox.h"

namespace {

// The work area put back to what a fresh one holds, the text buffer made
// for the first input (its size never changes) kept and zeroed.
void freshWork(EDCB& ed) {
  if (!ed.DATAPTR) return;
  bined::WORK& w = *ed.DATAPTR;
  auto text = std::move(w.TEXT);
  std::fill(text.begin(), text.end(), uint8_t(0));
  w = bined::WORK{};
  w.TEXT = std::move(text);
  auto work = std::move(ed.DATAPTR);
  ed = EDCB{};
  ed.DATAPTR = std::move(work);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t textLength = std::min<size_t>(size_t(data[0] | data[1] << 8), size - 2);
  const fuzzsupport::Run run;
  fuzzsupport::writeFile("FUZZ.BAT", std::string_view(reinterpret_cast<const char*>(data + 2), textLength));

  static EDCB ed;
  bool initCalled = false;
  if (INITBINARYEDITOR(0, ed, MAXFILESIZE, 1, 2, 80, 24, true, EDOPTINSERT + EDOPTINDENT, ".BAT",
                       EXITCOMMANDS, nullptr, initCalled) != 0)
    return 0;
  READFILEBINARYEDITOR(ed, "FUZZ.BAT");
  RESETBINARYEDITOR(ed);
  console::headless::keys(fuzzsupport::keyScript(data + 2 + textLength, size - 2 - textLength), 0);
  while (console::headless::keysLeft() > 0) {
    const console::headless::RunResult r = console::headless::run([&] { USEBINARYEDITOR(ed, ""); });
    if (!r.failure.empty() || r.halted) break;
  }
  // What the input made is freed before it ends, so that libFuzzer's count
  // of allocations sees no leak where there is none.
  freshWork(ed);
  return 0;
}
