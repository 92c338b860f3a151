// VORNAX on the real terminal.
#include "console/terminal.h"
#include "shell/menubar.h"

int main() { return console::runOnTerminal(VORNAXMAIN); }
