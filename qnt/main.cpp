// QNT, the contact manager, on the real terminal.
#include "console/terminal.h"
#include "qnt/qnt.h"

int main() { return console::runOnTerminal(RunQnt); }
