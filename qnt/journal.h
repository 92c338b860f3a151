// Changes of the data files as one transaction, made in place. The bytes a
// change will write over are first saved in a rollback journal
// (QNT.DBF.JOURNAL), which is committed to the disk with its end mark and
// checksum; then the new bytes are written into the files themselves and
// committed, and the journal is erased. A change costs what it changes, not
// the size of the files, and the files stay the same files (hard links to
// them stay linked). RecoverData, run under the exclusive lock before every
// operation, puts back what a complete journal saved: a crash, a kill or a
// full disk leaves all the old bytes or all the new ones. A journal without
// its end mark belongs to a change that never began writing, and goes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One data file's part of a change: its new length and the byte ranges
// (offset, new bytes) written, which lie inside that length.
struct FileEdit {
  std::string name;
  long size = 0;
  std::vector<std::pair<long, std::string>> writes;
};
using DataEdits = std::vector<FileEdit>;

// The files of a change given whole: a data file name ("QNT1.DBF") and its
// new bytes.
using DataChange = std::vector<std::pair<std::string, std::string>>;

// Makes the change, or throws a Fault with the files as they were: before
// anything is written when a file may not be written (5) or the disk lacks
// the room for the journal and the growth (101); otherwise when a write
// fails, after the old bytes were put back (or, should that fail too, with
// the journal left for the next RecoverData to put them back).
void CommitEdits(const DataEdits& edits, int line);
// The same for whole new contents, each compared with what its file holds
// so that only what differs is written.
void CommitData(const DataChange& change, int line);

// The edit that turns `before` into `after`: the blocks that differ.
FileEdit EditOf(std::string name, const std::string& before, const std::string& after);

// Adds a file to the change when its bytes differ from what it held.
void ChangeIfDifferent(DataChange& change, std::string name, const std::string& before, std::string after);

// Puts back what an interrupted change wrote over; nothing to do when no
// journal is there. Also completes or undoes a change left by an earlier
// version of QNT, which wrote new files beside the old ones and renamed them.
void RecoverData(int line);

// The names the journal uses in the data directory, which no listing may take.
std::vector<std::string> JournalNames();
