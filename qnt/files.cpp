// File steps with their checks, record access and the rebuild through TMP.
#include "qnt/files.h"

#include "dos/replacefile.h"
#include "qnt/config.h"

DOSFILE ContactFile;
DOSFILE HeadFile;
DOSFILE MessageFile;
DOSFILE TmpFile;
DOSFILE DeviceFile;

namespace {

constexpr uint16_t FileNotFound = 2;

// The printer once QNT has printed; null before.
DOSFILE* PrinterFile = nullptr;

}  // namespace

std::string DataFileName(std::string_view name) { return DataPath + std::string(name); }

bool IsOwnFile(std::string_view name) {
  if (SAMEFILE(name, "QNT.CFG")) return true;
  for (const char* data : {"QNT1.DBF", "QNT2.DBF", "QNT3.DBF", "TMP"}) {
    if (SAMEFILE(name, DataFileName(data))) return true;
  }
  return false;
}

void Check(int line) {
  const uint16_t code = IORESULT();
  if (code != 0) throw Fault{line, code};
}

void CloseFile(DOSFILE& f) {
  if (f.OPEN) CLOSE(f);
  IORESULT();
}

void CloseAllFiles() {
  CloseFile(ContactFile);
  CloseFile(HeadFile);
  CloseFile(MessageFile);
  CloseFile(TmpFile);
  CloseFile(DeviceFile);
  if (PrinterFile) CloseFile(*PrinterFile);
}

DOSFILE& Printer() {
  PrinterFile = &LST();
  return *PrinterFile;
}

void OpenData(DOSFILE& f, std::string_view name, uint16_t recsize, int line) {
  CloseFile(f);
  ASSIGN(f, DataFileName(name));
  RESET(f, recsize);
  const uint16_t code = IORESULT();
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
  std::string record(f.RECSIZE, ' ');
  SEEK(f, n - 1);
  BLOCKREAD(f, record.data(), 1);
  Check(line);
  return record;
}

void WriteRecord(DOSFILE& f, int n, std::string_view record, int line) {
  const std::string bytes = Pad(record, f.RECSIZE);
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

void RebuildFile(std::string_view name, uint16_t recsize,
                 const std::function<bool(int, std::string&)>& keep, int line) {
  EraseData("TMP", line);
  DOSFILE source;
  ASSIGN(source, DataFileName(name));
  RESET(source, recsize);
  Check(line);
  ASSIGN(TmpFile, DataFileName("TMP"));
  REWRITE(TmpFile, recsize);
  Check(line + 1);
  const int count = Records(source, line);
  std::string record(recsize, ' ');
  int written = 0;
  for (int n = 1; n <= count; ++n) {
    BLOCKREAD(source, record.data(), 1);
    Check(line + 2);
    if (!keep(n, record)) continue;
    WriteRecord(TmpFile, ++written, record, line + 3);
  }
  CLOSE(source);
  Check(line);
  CLOSE(TmpFile);
  Check(line + 1);
  REPLACEFILE(TmpFile, DataFileName(name));
  Check(line + 4);
}

int StoredNumber(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string NumberText(int n) { return n == 0 ? "000" : Pad(std::to_string(n), 3); }

std::string Pad(std::string_view s, size_t width) {
  std::string padded(s.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

std::string TrimRight(std::string_view s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}
