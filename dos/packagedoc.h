// Where the package's documents are installed: beside the running program,
// in the documentation directory the build's prefix gives it
// (PREFIX/share/doc/vornax for PREFIX/bin), wherever the package was put.
#pragma once

#include <string>
#include <string_view>

// The full path of the package's document NAME (for example "QNT.DOC") as
// installed with the running program, or an empty string when it is not
// there (a program run from the build directory).
std::string PACKAGEDOCUMENT(std::string_view NAME);
