// Replacing a file by another in one step, for programs that rebuild a file
// through a temporary copy: at every moment one complete file carries the name.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos.h"

// Gives the closed file `f` the name `newName`, replacing a file of that name
// in the same step (DOS's RENAME refuses an existing name). When `newName` is
// a link, the file it leads to is replaced and the link stays (its bytes are
// copied over it when it lies on another file system). The I/O result is
// left as RENAME leaves it: 2 or 3 when `f` is missing, 15 for an invalid
// drive, 17 across drives, 5 when `newName` is not a regular file or is
// read-only.
void REPLACEFILE(DOSFILE& f, std::string_view newName);

// A name for a temporary file that no file has yet: `wanted` itself when it
// is free, else `wanted` with its last character changed to a digit, the
// first that is free (`wanted` when all are taken). A user's file that
// happens to carry the temporary name is thus never overwritten.
std::string UNUSEDNAME(std::string_view wanted);
