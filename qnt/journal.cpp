// The transaction over the data files: the rollback journal, the writes in
// place, and the recovery of an interrupted change.
#include "qnt/journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/bios.h"
#include "dos/dos.h"
#include "dos/replacefile.h"
#include "qnt/config.h"
#include "qnt/files.h"

namespace {

constexpr const char* JournalName = "QNT.DBF.JOURNAL";
const char* const DataNames[3] = {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF"};
constexpr const char* Header = "QNT ROLLBACK 1";
constexpr const char* CrLf = "\r\n";

constexpr uint16_t FileNotFound = 2;
constexpr uint16_t PathNotFound = 3;
constexpr uint16_t AccessDenied = 5;
constexpr uint16_t DiskFull = 101;
constexpr size_t Chunk = 0x8000;
// Files are compared in blocks of this size; a block that differs is
// written whole.
constexpr size_t CompareBlock = 512;

bool IsDataName(std::string_view name) {
  return std::find(std::begin(DataNames), std::end(DataNames), name) != std::end(DataNames);
}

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
  if (code != 0 && code != FileNotFound && code != PathNotFound) throw Fault{line, code};
}

// FNV-1a over the journal's bytes before its end line, so a journal that
// reached the disk only in part is never taken for a complete one.
uint64_t Checksum(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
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

// One file as the journal saves it: its length before the change (-1 when
// it did not exist) and its old bytes under each range the change writes.
struct Saved {
  std::string name;
  long size = -1;
  std::vector<std::pair<long, std::string>> ranges;
};

// Reads `count` bytes at `at` of an open file (fewer at its end).
std::string ReadAt(DOSFILE& f, long at, long count, int line) {
  std::string bytes(size_t(std::max(0L, count)), ' ');
  SEEK(f, int32_t(at));
  size_t got = 0;
  while (got < bytes.size()) {
    uint16_t n = 0;
    BLOCKREAD(f, bytes.data() + got, uint16_t(std::min(Chunk, bytes.size() - got)), &n);
    Check(line);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

void WriteAt(DOSFILE& f, long at, std::string_view bytes, int line) {
  SEEK(f, int32_t(at));
  for (size_t done = 0; done < bytes.size(); done += Chunk)
    BLOCKWRITE(f, bytes.data() + done, uint16_t(std::min(Chunk, bytes.size() - done)));
  Check(line);
}

// Opens a data file for writing, creating it when it is missing.
void OpenForWriting(DOSFILE& f, std::string_view name, int line) {
  ASSIGN(f, DataFileName(name));
  RESET(f, 1);
  if (IORESULT() == FileNotFound) REWRITE(f, 1);
  Check(line);
}

// What the edits will write over, read from the files.
std::vector<Saved> SaveOld(const DataEdits& edits, int line) {
  std::vector<Saved> saved;
  for (const FileEdit& e : edits) {
    Saved s{e.name, -1, {}};
    DOSFILE f;
    ASSIGN(f, DataFileName(e.name));
    RESET(f, 1);
    const uint16_t code = IORESULT();
    if (code != 0 && code != FileNotFound) throw Fault{line, code};
    if (code == 0) {
      s.size = FILESIZE(f);
      Check(line);
      for (const auto& [at, bytes] : e.writes)
        if (at < s.size) s.ranges.emplace_back(at, ReadAt(f, at, std::min<long>(long(bytes.size()), s.size - at), line));
      // The end that a shorter file loses is saved too.
      if (e.size < s.size) s.ranges.emplace_back(e.size, ReadAt(f, e.size, s.size - e.size, line));
      CLOSE(f);
      Check(line);
    }
    saved.push_back(std::move(s));
  }
  return saved;
}

std::string JournalText(const std::vector<Saved>& saved) {
  std::string text = std::string(Header) + CrLf;
  for (const Saved& s : saved) {
    text += "FILE " + s.name + " " + std::to_string(s.size) + CrLf;
    for (const auto& [at, bytes] : s.ranges) {
      text += "RANGE " + std::to_string(at) + " " + std::to_string(bytes.size()) + CrLf;
      text += bytes;
      text += CrLf;
    }
  }
  return text + "END " + std::to_string(Checksum(text)) + CrLf;
}

// The saved files of a complete journal; false when it is cut short, damaged
// or not of this form.
bool ParseJournal(const std::string& text, std::vector<Saved>& saved) {
  size_t at = 0;
  auto line = [&](std::string& out) {
    const size_t end = text.find(CrLf, at);
    if (end == std::string::npos) return false;
    out = text.substr(at, end - at);
    at = end + 2;
    return true;
  };
  std::string l;
  if (!line(l) || l != Header) return false;
  for (;;) {
    const size_t start = at;
    if (!line(l)) return false;
    char* end = nullptr;
    if (l.rfind("END ", 0) == 0) {
      const unsigned long long sum = std::strtoull(l.c_str() + 4, &end, 10);
      return *end == '\0' && sum == Checksum(std::string_view(text).substr(0, start));
    }
    if (l.rfind("FILE ", 0) == 0) {
      const size_t space = l.find(' ', 5);
      if (space == std::string::npos) return false;
      Saved s{l.substr(5, space - 5), std::strtol(l.c_str() + space + 1, &end, 10), {}};
      if (*end != '\0' || !IsDataName(s.name)) return false;
      saved.push_back(std::move(s));
    } else if (l.rfind("RANGE ", 0) == 0 && !saved.empty()) {
      const long offset = std::strtol(l.c_str() + 6, &end, 10);
      const long length = std::strtol(end, &end, 10);
      if (*end != '\0' || offset < 0 || length < 0 || at + size_t(length) + 2 > text.size()) return false;
      saved.back().ranges.emplace_back(offset, text.substr(at, size_t(length)));
      at += size_t(length) + 2;
    } else {
      return false;
    }
  }
}

void WriteJournal(const std::string& text, int line) {
  // A journal of this name here is a leftover: RecoverData has run under the
  // same lock, so it is one that could not be erased.
  EraseIfThere(JournalName, line);
  DOSFILE j;
  ASSIGN(j, DataFileName(JournalName));
  CREATENEW(j, 1);
  for (size_t at = 0; at < text.size(); at += Chunk)
    BLOCKWRITE(j, text.data() + at, uint16_t(std::min(Chunk, text.size() - at)));
  COMMIT(j);
  CLOSE(j);
  COMMITDIR(DataFileName(JournalName));
  Check(line);
}

// Writes the bytes in place, sets each file's length and commits it.
template <typename Ranges>
void WriteFiles(const std::string& name, long size, const Ranges& ranges, int line) {
  DOSFILE f;
  OpenForWriting(f, name, line);
  try {
    for (const auto& [at, bytes] : ranges) WriteAt(f, at, bytes, line);
    if (FILESIZE(f) != size) {
      SEEK(f, int32_t(size));
      TRUNCATE(f);
    }
    COMMIT(f);
    CLOSE(f);
    Check(line);
  } catch (const Fault&) {
    IORESULT();
    CloseFile(f);
    throw;
  }
}

// Puts the saved bytes back; a file that did not exist goes. The journal
// is erased once the files are committed.
void RollBack(const std::vector<Saved>& saved, int line) {
  for (const Saved& s : saved) {
    if (s.size < 0) EraseIfThere(s.name, line);
    else WriteFiles(s.name, s.size, s.ranges, line);
  }
  EraseIfThere(JournalName, line);
  COMMITDIR(DataFileName(JournalName));
  Check(line);
}

// Refuses the change before anything is written when a file may not be
// written or the journal and the growth do not fit.
void CheckRoom(const DataEdits& edits, const std::vector<Saved>& saved, size_t journal, int line) {
  long long needed = (long long)journal;
  for (size_t i = 0; i < edits.size(); ++i) {
    needed += std::max(0L, edits[i].size - std::max(0L, saved[i].size));
    SEARCHREC s;
    if (Find(edits[i].name, s) && (s.ATTR & (READONLY | DIRECTORY | SYSFILE))) throw Fault{line, AccessDenied};
  }
  const long long free = FreeBytes();
  if (free >= 0 && free < needed) throw Fault{line, DiskFull};
}

// ==== A change left by an earlier version: new files beside the old ====

constexpr const char* TempSuffix = ".NEW";
constexpr const char* EndMark = "END";

std::string TempName(std::string_view target) { return std::string(target) + TempSuffix; }

struct Entry {
  std::string temp, target;
  long size = -1;
};

void EraseTemps() {
  for (const char* name : DataNames) {
    DOSFILE f;
    ASSIGN(f, DataFileName(TempName(name)));
    ERASE(f);
    IORESULT();
  }
}

// One line of such a journal: "QNT1.DBF.NEW QNT1.DBF 4640".
bool ParseEntry(const std::string& text, Entry& e) {
  const size_t a = text.find(' ');
  const size_t b = a == std::string::npos ? a : text.find(' ', a + 1);
  if (b == std::string::npos || b + 1 == text.size()) return false;
  e.temp = text.substr(0, a);
  e.target = text.substr(a + 1, b - a - 1);
  char* end = nullptr;
  e.size = std::strtol(text.c_str() + b + 1, &end, 10);
  return *end == '\0' && e.size >= 0 && TempName(e.target) == e.temp && IsDataName(e.target);
}

// Renames the new files of a complete journal of renames over the old ones,
// or, when it is not complete, removes them; false when the text is no
// such journal.
bool RecoverRenames(const std::string& text, int line) {
  std::vector<Entry> entries;
  bool complete = false;
  size_t at = 0;
  while (!complete && at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    at = end + 1;
    Entry e;
    complete = l == EndMark;
    if (!complete && !ParseEntry(l, e)) break;
    if (!complete) entries.push_back(e);
  }
  // Each entry must be ready: its new file complete, or already renamed.
  for (const Entry& e : entries) {
    if (!complete) break;
    SEARCHREC t;
    if (Find(e.temp, t)) complete = t.SIZE == e.size;
    else complete = Find(e.target, t) && t.SIZE == e.size;
  }
  if (!complete) return false;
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
  return true;
}

}  // namespace

std::vector<std::string> JournalNames() {
  std::vector<std::string> names{JournalName};
  for (const char* name : DataNames) names.push_back(TempName(name));
  return names;
}

FileEdit EditOf(std::string name, const std::string& before, const std::string& after) {
  FileEdit e{std::move(name), long(after.size()), {}};
  for (size_t at = 0; at < after.size(); at += CompareBlock) {
    const size_t n = std::min(CompareBlock, after.size() - at);
    const bool same = at + n <= before.size() && std::memcmp(before.data() + at, after.data() + at, n) == 0;
    if (same) continue;
    // Blocks that differ one after another make one range.
    if (!e.writes.empty() && size_t(e.writes.back().first) + e.writes.back().second.size() == at)
      e.writes.back().second.append(after, at, n);
    else
      e.writes.emplace_back(long(at), after.substr(at, n));
  }
  return e;
}

void CommitEdits(const DataEdits& edits, int line) {
  IORESULT();
  const std::vector<Saved> saved = SaveOld(edits, line);
  const std::string journal = JournalText(saved);
  CheckRoom(edits, saved, journal.size(), line);
  try {
    WriteJournal(journal, line);
  } catch (const Fault&) {
    IORESULT();
    EraseIfThere(JournalName, line);
    throw;
  }
  try {
    for (const FileEdit& e : edits) WriteFiles(e.name, e.size, e.writes, line);
    EraseIfThere(JournalName, line);
    COMMITDIR(DataFileName(JournalName));
    Check(line);
  } catch (const Fault&) {
    IORESULT();
    // The old bytes go back now; should that fail, the journal stays and the
    // next operation puts them back under the lock.
    try {
      RollBack(saved, line);
    } catch (const Fault&) {
      IORESULT();
    }
    throw;
  }
}

void CommitData(const DataChange& change, int line) {
  DataEdits edits;
  for (const auto& [name, bytes] : change) {
    DOSFILE f;
    ASSIGN(f, DataFileName(name));
    RESET(f, 1);
    const uint16_t code = IORESULT();
    std::string before;
    if (code == 0) {
      before = ReadAt(f, 0, FILESIZE(f), line);
      CLOSE(f);
      Check(line);
    } else if (code != FileNotFound) {
      throw Fault{line, code};
    }
    FileEdit e = EditOf(name, before, bytes);
    if (code != 0 || !e.writes.empty() || e.size != long(before.size())) edits.push_back(std::move(e));
  }
  if (!edits.empty()) CommitEdits(edits, line);
}

void ChangeIfDifferent(DataChange& change, std::string name, const std::string& before, std::string after) {
  if (after != before) change.emplace_back(std::move(name), std::move(after));
}

void RecoverData(int line) {
  IORESULT();
  SEARCHREC s;
  if (!Find(JournalName, s)) {
    // New files without a journal belong to a change that never began.
    EraseTemps();
    return;
  }
  DOSFILE j;
  ASSIGN(j, DataFileName(JournalName));
  RESET(j, 1);
  Check(line);
  const std::string text = ReadAt(j, 0, FILESIZE(j), line);
  CLOSE(j);
  Check(line);
  std::vector<Saved> saved;
  if (ParseJournal(text, saved)) {
    RollBack(saved, line);
    return;
  }
  if (text.rfind(Header, 0) != 0 && RecoverRenames(text, line)) return;
  // A journal cut short was never followed by a write in place: the files
  // are as they were. One that cannot be erased (a read-only directory)
  // stops no reading.
  EraseTemps();
  ERASE(j);
  IORESULT();
}
