// The transaction over the data files: temporary files, the journal, the
// renames, and the recovery of an interrupted change.
#include "qnt/journal.h"

#include <algorithm>
#include <cstdlib>

#include "console/bios.h"
#include "dos/dos.h"
#include "dos/replacefile.h"
#include "qnt/config.h"
#include "qnt/files.h"

namespace {

// Longer than the 11 characters a listing name can have, so no user picks one.
constexpr const char* JournalName = "QNT.DBF.JOURNAL";
constexpr const char* TempSuffix = ".NEW";
const char* const DataNames[3] = {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF"};
constexpr const char* EndMark = "END";

constexpr uint16_t AccessDenied = 5;
constexpr uint16_t DiskFull = 101;

struct Entry {
  std::string temp, target;
  long size = -1;
};

std::string TempName(std::string_view target) { return std::string(target) + TempSuffix; }

// The directory entry of a data file: false when there is none.
bool Find(std::string_view name, SEARCHREC& s) {
  FINDFIRST(DataFileName(name), ANYFILE, s);
  return DOSERROR == 0;
}

// Erases a data file when it is there; a missing file or directory is no failure.
void EraseIfThere(std::string_view name, int line) {
  DOSFILE f;
  ASSIGN(f, DataFileName(name));
  ERASE(f);
  const uint16_t code = IORESULT();
  if (code != 0 && code != 2 && code != 3) throw Fault{line, code};
}

void EraseTemps(int line) {
  for (const char* name : DataNames) EraseIfThere(TempName(name), line);
}

// Erases the files of a change that is undone, the journal last. The data
// files are whole without them, so one that cannot be erased (a read-only
// directory) is left for a later run and stops no reading.
void EraseLeftovers(bool journal) {
  std::vector<std::string> names;
  for (const char* name : DataNames) names.push_back(TempName(name));
  if (journal) names.emplace_back(JournalName);
  for (const std::string& name : names) {
    DOSFILE f;
    ASSIGN(f, DataFileName(name));
    ERASE(f);
    IORESULT();
  }
}

// Bytes free on the drive of the data directory, as DOS function 36h reports
// them; -1 when it cannot tell.
long long FreeBytes() {
  REGISTERS r;
  r.AX = 0x3600;
  const uint8_t letter = uint8_t(DataPath.size() >= 2 && DataPath[1] == ':' ? DataPath[0] & ~0x20 : 0);
  r.DX = letter >= 'A' && letter <= 'Z' ? uint16_t(letter - 'A' + 1) : 0;
  MSDOS(r);
  if (r.AX == 0xFFFF) return -1;
  return (long long)r.AX * r.BX * r.CX;
}

// Refuses the change before anything is written when a target may not be
// replaced or the new files do not fit.
void CheckRoom(const DataChange& change, int line) {
  long long needed = 0;
  for (const auto& [name, bytes] : change) {
    needed += (long long)bytes.size();
    SEARCHREC s;
    if (Find(name, s) && (s.ATTR & (READONLY | DIRECTORY | SYSFILE))) throw Fault{line, AccessDenied};
  }
  const long long free = FreeBytes();
  if (free >= 0 && free < needed) throw Fault{line, DiskFull};
}

void WriteTemp(const std::string& name, const std::string& bytes, int line) {
  // A file of this reserved name is a leftover of an interrupted change.
  EraseIfThere(name, line);
  DOSFILE f;
  ASSIGN(f, DataFileName(name));
  CREATENEW(f, 1);
  for (size_t at = 0; at < bytes.size(); at += 0x8000) {
    const size_t n = std::min<size_t>(0x8000, bytes.size() - at);
    BLOCKWRITE(f, bytes.data() + at, uint16_t(n));
  }
  COMMIT(f);
  CLOSE(f);
  Check(line);
}

void WriteJournal(const std::vector<Entry>& entries, int line) {
  DOSFILE j;
  ASSIGN(j, DataFileName(JournalName));
  REWRITETEXT(j);
  for (const Entry& e : entries) WRITELNTEXT(j, e.temp + " " + e.target + " " + std::to_string(e.size));
  WRITELNTEXT(j, EndMark);
  COMMIT(j);
  CLOSE(j);
  COMMITDIR(DataFileName(JournalName));
  Check(line);
}

// One line of the journal: "QNT1.DBF.NEW QNT1.DBF 4640"; false when it is
// not such a line about one of the data files.
bool ParseEntry(const std::string& text, Entry& e) {
  const size_t a = text.find(' ');
  const size_t b = a == std::string::npos ? a : text.find(' ', a + 1);
  if (b == std::string::npos || b + 1 == text.size()) return false;
  e.temp = text.substr(0, a);
  e.target = text.substr(a + 1, b - a - 1);
  char* end = nullptr;
  e.size = std::strtol(text.c_str() + b + 1, &end, 10);
  if (*end != '\0' || e.size < 0 || TempName(e.target) != e.temp) return false;
  for (const char* name : DataNames)
    if (e.target == name) return true;
  return false;
}

// The entries of a complete journal; false when it ends before its end mark
// or holds a line it does not know.
bool ReadJournal(std::vector<Entry>& entries, int line) {
  DOSFILE j;
  ASSIGN(j, DataFileName(JournalName));
  RESETTEXT(j);
  Check(line);
  bool complete = false;
  while (!complete && !ATEOF(j)) {
    std::string text;
    READLN(j, text);
    Entry e;
    complete = text == EndMark;
    if (!complete && !ParseEntry(text, e)) break;
    if (!complete) entries.push_back(e);
  }
  CLOSE(j);
  Check(line);
  return complete;
}

// Renames every temporary file still there over its data file, commits the
// directory and erases the journal.
void RollForward(const std::vector<Entry>& entries, int line) {
  for (const Entry& e : entries) {
    SEARCHREC s;
    if (!Find(e.temp, s)) continue;
    DOSFILE f;
    ASSIGN(f, DataFileName(e.temp));
    REPLACEFILE(f, DataFileName(e.target));
    Check(line);
  }
  COMMITDIR(DataFileName(JournalName));
  Check(line);
  EraseIfThere(JournalName, line);
}

}  // namespace

std::vector<std::string> JournalNames() {
  std::vector<std::string> names{JournalName};
  for (const char* name : DataNames) names.push_back(TempName(name));
  return names;
}

void CommitData(const DataChange& change, int line) {
  IORESULT();
  CheckRoom(change, line);
  std::vector<Entry> entries;
  try {
    for (const auto& [name, bytes] : change) {
      entries.push_back({TempName(name), name, long(bytes.size())});
      WriteTemp(entries.back().temp, bytes, line);
    }
    WriteJournal(entries, line);
  } catch (const Fault&) {
    IORESULT();
    EraseIfThere(JournalName, line);
    EraseTemps(line);
    throw;
  }
  try {
    RollForward(entries, line);
  } catch (Fault& fault) {
    fault.committed = true;
    throw;
  }
}

void ChangeIfDifferent(DataChange& change, std::string name, const std::string& before, std::string after) {
  if (after != before) change.emplace_back(std::move(name), std::move(after));
}

void RecoverData(int line) {
  IORESULT();
  SEARCHREC s;
  if (!Find(JournalName, s)) {
    // Temporary files without a journal belong to a change that never began.
    EraseLeftovers(false);
    return;
  }
  std::vector<Entry> entries;
  bool whole = ReadJournal(entries, line);
  // Each entry must be ready: its temporary file complete, or already renamed.
  for (const Entry& e : entries) {
    if (!whole) break;
    SEARCHREC t;
    if (Find(e.temp, t)) whole = t.SIZE == e.size;
    else whole = Find(e.target, t) && t.SIZE == e.size;
  }
  if (whole) {
    RollForward(entries, line);
    return;
  }
  EraseLeftovers(true);
}
