// The batch-file checker on any text: every problem must lie in the text as
// the interpreter splits it into lines (its line, its column within the
// line or just after it, its offset the line's start and the column), the
// problems must come in the text's order, each with a known number and a
// text. The program search stays inside the sandbox, whose PATH is empty.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "command/check.h"
#include "command/command_internal.h"
#include "fuzz/sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Run run;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<command::Problem> found = command::checkBatchText(text, "C:\\");

  std::string lines(text.substr(0, std::min(text.find('\x1a'), text.size())));
  command::cmd::Batch b;
  command::cmd::appendLines(b, lines, 0, lines.size());
  size_t last = 0;
  for (const command::Problem& p : found) {
    if (p.text.empty() || p.code < command::CHECKLABELNOTFOUND || p.code > command::CHECKAFTEREOF) std::abort();
    if (p.offset < last) std::abort();
    last = p.offset;
    if (p.code == command::CHECKAFTEREOF) {
      if (p.offset != lines.size()) std::abort();
      continue;
    }
    if (p.line < 1 || p.line > b.lines.size()) std::abort();
    if (p.column < 1 || p.column > b.lines[p.line - 1].size() + 1) std::abort();
    if (p.offset != b.offsets[p.line - 1] + p.column - 1) std::abort();
  }
  return 0;
}
