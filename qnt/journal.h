// Changes of the data files as one transaction. The new content of every file
// that changes is written beside it under a reserved name (QNT1.DBF.NEW ...)
// and committed to the disk; a journal (QNT.DBF.JOURNAL) then names the
// replacements and is committed; the renames follow, and the journal is
// erased. RecoverData, run at start-up and before every operation, finishes a
// change whose journal is complete and undoes one whose journal is not, so a
// crash, a kill or a full disk leaves all the old files or all the new ones.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The files of one change: a data file name ("QNT1.DBF") and its new bytes.
using DataChange = std::vector<std::pair<std::string, std::string>>;

// Makes the change, or throws a Fault with the files as they were: before
// anything is written when a file may not be replaced (5) or the disk lacks
// the room for the new files (101); otherwise when a write fails. A failure
// during the renames leaves the journal, and the next RecoverData completes it;
// that Fault is marked committed.
void CommitData(const DataChange& change, int line);

// Adds a file to the change when its bytes differ from what it held.
void ChangeIfDifferent(DataChange& change, std::string name, const std::string& before, std::string after);

// Completes or undoes a change that was interrupted; nothing to do when no
// journal and no temporary file is there.
void RecoverData(int line);

// The names the journal uses in the data directory, which no listing may take.
std::vector<std::string> JournalNames();
