// DOS names and paths for the units: splitting and joining, the default
// extension, the current directory and the way back to one, whether a file
// exists, a name shortened to a width, the size and free space of a drive.
#pragma once

#include <string>
#include <string_view>

// Splits a path at its last "\" after a drive ("C:\BAT\X.SCR" gives "C:\BAT"
// and "X.SCR", "C:\X.SCR" gives "C:" and "X.SCR", "C:X.SCR" gives "C:" and
// "X.SCR"); a path without a drive stays one name with an empty directory.
void SEP(std::string_view FILENAME, std::string& DIR, std::string& FNAME);
// Whether a file (read-only, hidden and system ones included, directories
// not) of the whole name FILENAME exists; a pattern never does.
bool EXISTS(std::string_view FILENAME);
// A name as it is shown in WIDTH columns: whole when it fits, else "..." and
// its end (a long path keeps its file name in view); control codes as "?"
// (SHOWABLENAME).
std::string SHORTENED(std::string_view TEXT, size_t WIDTH);
// Size and free space in bytes of drive letter DRIVE (below "A": the current
// drive); both 0 when DOS reports the drive invalid.
void DISKFREE(char DRIVE, double& TOTSPACE, double& TOTFREE) noexcept;

// Appends ".bat" unless a "." is among the four characters before the last.
void GETEXTENSION(std::string& F);

// Joins a directory and a name with one "\", none after a root ("C:\").
std::string JOINPATH(std::string_view DIR, std::string_view NAME);

// The current directory of the current drive ("C:\" for a root), and the way
// back to one that was current a moment ago; both clear the I/O result.
std::string CURRENTDIR();
void RETURNTO(const std::string& DIR);
