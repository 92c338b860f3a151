// The options every program of the package answers as Linux programs do,
// before anything else starts: --help (or -h) and --version.
#pragma once

#include <string_view>

// When the only argument is "--help", "-h" or "--version", writes the usage
// text USAGE, or "NAME VERSION" with the package and licence lines, to
// standard output and returns the exit code the program then ends with at
// once: 0, or 1 when standard output cannot take the text (said on standard
// error). Otherwise it writes nothing and returns -1.
int STANDARDOPTION(int argc, const char* const* argv, std::string_view NAME, std::string_view USAGE);
