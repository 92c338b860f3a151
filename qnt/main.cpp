// QNT, the contact manager, on the real terminal.
#include <cstdio>
#include <cstdlib>

#include "console/terminal.h"
#include "qnt/qnt.h"

namespace {

// The terminal is put back in its ordinary mode before the program ends,
// which takes QNT's last screen away; its closing lines are written there
// again, as they would stay on the display of a PC.
void ShowClosingLines() { std::fputs(ClosingLines.c_str(), stdout); }

}  // namespace

int main() {
  std::atexit(ShowClosingLines);
  return console::runOnTerminal(RunQnt);
}
