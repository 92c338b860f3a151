// File steps with their checks, record access and whole data files.
#include "qnt/files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "qnt/config.h"
#include "qnt/datalock.h"
#include "qnt/journal.h"

// Keeps the program's shared record files and does the checked I/O on them. A step leaves its
// result in IORESULT, and a failure becomes a Fault carrying the caller's line number. Records are
// numbered from 1 and read through a small set of read-ahead slots, which writing or closing a
// file empties. Whole files can also be read into one string, where RecordIn and SetRecordIn do
// the same record arithmetic in memory.
DOSFILE ContactFile;
DOSFILE HeadFile;
DOSFILE MessageFile;
DOSFILE DeviceFile;

namespace {

constexpr uint16_t FileNotFound = 2;

// The printer once QNT has printed; null before.
DOSFILE* PrinterFile = nullptr;

// Records read ahead from one open data file: a scan reads them a block at a
// time instead of a seek and a small read each.
constexpr size_t ReadAheadBytes = 0x10000;
struct ReadAhead {
  const DOSFILE* file = nullptr;
  const void* open = nullptr;  // the open file the records came from
  int first = 0;               // the first record held (from 1)
  int count = 0;
  std::string bytes;
};
ReadAhead Ahead[3];

// Both the variable and its open file must match, so records read before the same DOSFILE was
// opened anew are not served.
ReadAhead* AheadOf(const DOSFILE& f) {
  for (ReadAhead& a : Ahead) {
    if (a.file == &f && a.open == f.OPEN.get() && a.count > 0) return &a;
  }
  return nullptr;
}

// Matches on the variable alone, whatever opening the records came from. The buffer stays
// allocated for the next read.
void Forget(const DOSFILE& f) {
  for (ReadAhead& a : Ahead) {
    if (a.file == &f) {
      a.file = nullptr;
      a.count = 0;
    }
  }
}

}  // namespace

std::string DataFileName(std::string_view name) { return DataPath + std::string(name); }

// QNT.CFG is compared as a bare name, the others with the data directory in front, because only
// those live there.
bool IsOwnFile(std::string_view name) {
  if (SAMENAME(name, "QNT.CFG")) return true;
  std::vector<std::string> own = JournalNames();
  own.emplace_back(LockFileName());
  for (const char* data : {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF", "TMP"}) own.emplace_back(data);
  for (const std::string& data : own)
    if (SAMENAME(name, DataFileName(data))) return true;
  return false;
}

// Reading IORESULT also clears it, as in Turbo Pascal, so one call can cover a run of steps and
// the next run starts without an old error.
void Check(int line) {
  const uint16_t code = IORESULT();
  if (code != 0) throw Fault{line, code};
}

void CloseFile(DOSFILE& f) {
  Forget(f);
  if (f.OPEN) CLOSE(f);
  // Discards the result of the close and any error still pending, so this can run while another
  // failure is being handled.
  IORESULT();
}

void CloseAllFiles() {
  CloseFile(ContactFile);
  CloseFile(HeadFile);
  CloseFile(MessageFile);
  CloseFile(DeviceFile);
  if (PrinterFile) CloseFile(*PrinterFile);
}

DOSFILE& Printer() {
  PrinterFile = &LST();
  return *PrinterFile;
}

void OpenData(DOSFILE& f, std::string_view name, uint16_t recsize, int line) {
  CloseFile(f);
  Forget(f);
  ASSIGN(f, DataFileName(name));
  RESET(f, recsize);
  const uint16_t code = IORESULT();
  // Only code 2 leads to REWRITE, which would empty an existing file; a file that is there but
  // cannot be opened raises a Fault instead.
  if (code == FileNotFound) {
    REWRITE(f, recsize);
    Check(line);
  } else if (code != 0) {
    throw Fault{line, code};
  }
}

void OpenContacts(int line) { OpenData(ContactFile, "QNT1.DBF", ContactSize, line); }
void OpenHeads(int line) { OpenData(HeadFile, "QNT2.DBF", HeadSize, line); }
void OpenMessages(int line) { OpenData(MessageFile, "QNT3.DBF", MessageSize, line); }

int Records(DOSFILE& f, int line) {
  const int32_t n = FILESIZE(f);
  Check(line);
  return int(n);
}

long FileBytes(DOSFILE& f, int line) { return long(Records(f, line)) * f.RECSIZE; }

std::string ReadRecord(DOSFILE& f, int n, int line) {
  const size_t size = f.RECSIZE;
  // With a block held from record 1 of the contacts, record 5 is cut from offset 464 * 4 = 1856
  // without touching the disk.
  if (const ReadAhead* a = AheadOf(f); a && n >= a->first && n < a->first + a->count) {
    return a->bytes.substr(size * size_t(n - a->first), size);
  }
  // Read a block from record n on; at the end of the file the single record
  // read gives the error a record past the end gives.
  const uint16_t want = uint16_t(std::max<size_t>(1, ReadAheadBytes / size));
  // The file's own slot, else a free one; its buffer is kept from read to read.
  ReadAhead* slot = std::find_if(std::begin(Ahead), std::end(Ahead), [&](const ReadAhead& a) { return a.file == &f; });
  if (slot == std::end(Ahead)) slot = std::find_if(std::begin(Ahead), std::end(Ahead), [](const ReadAhead& a) { return !a.file; });
  if (slot == std::end(Ahead)) slot = std::begin(Ahead);
  // The slot is emptied before the read, so a Fault from Check leaves no slot that claims records
  // it does not hold.
  slot->file = nullptr;
  slot->count = 0;
  slot->bytes.resize(size * want);
  uint16_t got = 0;
  SEEK(f, n - 1);
  BLOCKREAD(f, slot->bytes.data(), want, &got);
  Check(line);
  // Passing &got makes a short read no error, so the end of the file shows only as a count of 0.
  // The repeat without a count sets the error code for Check.
  if (got == 0) {
    std::string record(size, ' ');
    SEEK(f, n - 1);
    BLOCKREAD(f, record.data(), 1);
    Check(line);
    return record;
  }
  slot->file = &f;
  slot->open = f.OPEN.get();
  slot->first = n;
  slot->count = int(got);
  return slot->bytes.substr(0, size);
}

void WriteRecord(DOSFILE& f, int n, std::string_view record, int line) {
  // BLOCKWRITE takes a full RECSIZE bytes from the buffer, so a shorter record must be padded
  // first.
  const std::string bytes = Pad(record, f.RECSIZE);
  // Dropped before the write, so even when Check throws, a later read goes to the disk and not to
  // the old block.
  Forget(f);
  SEEK(f, n - 1);
  BLOCKWRITE(f, bytes.data(), 1);
  Check(line);
}

void EraseData(std::string_view name, int line) {
  DOSFILE f;
  ASSIGN(f, DataFileName(name));
  ERASE(f);
  const uint16_t code = IORESULT();
  if (code != 0 && code != FileNotFound) throw Fault{line, code};
}

void EraseIfShort(std::string_view name, long minBytes, int line) {
  WithDataLock(DataAccess::Change, line, [&] {
    DOSFILE f;
    ASSIGN(f, DataFileName(name));
    // A record size of 1 makes FILESIZE count bytes. A file that cannot be opened is left alone
    // without a Fault.
    RESET(f, 1);
    if (IORESULT() != 0) return;
    const long bytes = FILESIZE(f);
    CLOSE(f);
    if (IORESULT() == 0 && bytes < minBytes) EraseData(name, line);
  });
}

std::string ReadData(std::string_view name, uint16_t recsize, int line) {
  DOSFILE f;
  ASSIGN(f, DataFileName(name));
  RESET(f, 1);
  const uint16_t code = IORESULT();
  if (code == FileNotFound) return {};
  if (code != 0) throw Fault{line, code};
  const long size = FILESIZE(f);
  // Rounds down to whole records: 1000 bytes of 323-byte messages give 1000 - 31 = 969, three
  // records.
  std::string bytes(size_t(size - size % recsize), ' ');
  // Read in pieces because the count is a uint16_t; a failure in any piece is picked up by the
  // Check after the close.
  for (size_t at = 0; at < bytes.size(); at += 0x8000)
    BLOCKREAD(f, bytes.data() + at, uint16_t(std::min<size_t>(0x8000, bytes.size() - at)));
  CLOSE(f);
  Check(line);
  return bytes;
}

std::string RecordIn(const std::string& bytes, size_t size, int n) {
  const size_t at = size * size_t(n - 1);
  // A record cut short by the end of the bytes is filled up with blanks, so the result has the
  // full size in every case.
  return Pad(at < bytes.size() ? std::string_view(bytes).substr(at, size) : std::string_view(), size);
}

void SetRecordIn(std::string& bytes, size_t size, int n, std::string_view record) {
  const size_t at = size * size_t(n - 1);
  // Setting record 3 of size 3 in an empty string grows it to 9 bytes, with records 1 and 2 blank.
  if (bytes.size() < at + size) bytes.resize(at + size, ' ');
  bytes.replace(at, size, Pad(record, size));
}

// Stops at the first character that is no digit: "12 " gives 12, and a blank field gives 0.
int StoredNumber(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// 7 becomes "7  ", while 0 is written as "000". Pad keeps three characters, so n must not exceed
// 999.
std::string NumberText(int n) { return n == 0 ? "000" : Pad(std::to_string(n), 3); }

std::string Pad(std::string_view s, size_t width) {
  std::string padded(s.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// With 20 characters of which the last 10 are blank, one block of eight brings n to 12, the next
// block differs, and single steps end at 10.
size_t TrimmedLength(std::string_view s) {
  // Fields are mostly trailing blanks: eight at a time, then one by one.
  constexpr uint64_t Blanks = 0x2020202020202020ull;
  size_t n = s.size();
  for (uint64_t w; n >= 8; n -= 8) {
    // Copied rather than read through a pointer, since the end of the view need not be aligned for
    // a uint64_t.
    std::memcpy(&w, s.data() + n - 8, 8);
    if (w != Blanks) break;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

std::string TrimRight(std::string_view s) { return std::string(s.substr(0, TrimmedLength(s))); }
