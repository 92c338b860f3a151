// The frame of QNT: start-up, the main menu and its dispatch, the exit and
// the program-wide error trap.
#pragma once

#include <string>

// Runs QNT from start-up to Exit and returns the exit code: 0 after Exit, 1
// after leaving through the error trap.
int RunQnt();

// The lines QNT wrote on its way out (the thank-you lines, or the error
// exit's), one "\n" after each, to be shown again once the terminal is back
// in its ordinary mode.
extern std::string ClosingLines;

// The main menu; returns the choice 1-8.
int MainMenu();

// Runs without the terminal. The contacts of the data directory (QNT.CFG's,
// or the host directory `dataDir` when it is given) written to `target` ("-"
// for standard output) as vCard 4.0 or CSV; the contacts of a vCard or CSV
// file ("-" for standard input) added, those already there (the same company
// and contact name) skipped, with a report on standard error of what was
// cut to QNT's field widths. The exit code: 0, or 1 with a message.
enum class ExchangeFormat { Vcard, Csv };
int ExportContacts(ExchangeFormat format, const std::string& target, const std::string& dataDir);
int ImportContacts(const std::string& source, const std::string& dataDir);
// The command line's --export-vcard FILE, --export-csv FILE, --import FILE
// and --data DIR, in any order: the exit code of the run they ask for, or -1
// when there is none of them (QNT then runs on the terminal).
int ExchangeOptions(int argc, const char* const* argv);
