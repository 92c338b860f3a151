// The run time's files: text, typed and untyped files over host descriptors,
// every step leaving its I/O result.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "dos/dos.h"
#include "dos/dosio.h"
#include "dos/dospath.h"
#include "dos/hostfile.h"
#include "dos/openfile.h"

namespace dos {

constexpr char CTRLZ = 0x1A;

int closeOpenFile(OpenFile& f) {
  int err = 0;
  if (f.fd >= 0 && hostFiles().close(f.fd) != 0 && errno != EINTR) err = errno;
  f.fd = -1;
  if (f.child > 0) {
    int status;
    while (waitpid(f.child, &status, 0) < 0 && errno == EINTR) {
    }
    f.child = -1;
  }
  return err;
}

OpenFile::~OpenFile() { closeOpenFile(*this); }

namespace {

enum class Device { NONE, PRINTER, NUL, SERIAL };

// The device a name stands for: "PRN", "LPT1", "NUL" (each with or without
// a colon), "COM1" ... "COM4", with or without ":baud".
Device deviceOf(std::string_view name) {
  std::string n(name.substr(0, name.find_last_not_of(' ') + 1));
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (n.size() >= 4 && n.compare(0, 3, "COM") == 0 && n[3] >= '1' && n[3] <= '4' &&
      (n.size() == 4 || n[4] == ':'))
    return Device::SERIAL;
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "PRN" || n == "LPT1") return Device::PRINTER;
  if (n == "NUL") return Device::NUL;
  return Device::NONE;
}

enum class Mode { READ, UPDATE, CREATE, CREATENEW, CREATETEXT, APPEND };

// DOS's code for a name that is taken (function 5Bh, create new file).
constexpr uint16_t DOSFILEEXISTS = 80;

bool assigned(DOSFILE& f) {
  if (ioPending()) return false;
  if (!f.ASSIGNED) {
    ioFail(IONOTASSIGNED);
    return false;
  }
  return true;
}

// The open file of a step, or null (result set) when it cannot proceed.
OpenFile* openOf(DOSFILE& f) {
  if (!assigned(f)) return nullptr;
  if (!f.OPEN) {
    ioFail(IONOTOPEN);
    return nullptr;
  }
  return f.OPEN.get();
}

OpenFile* inputOf(DOSFILE& f) {
  OpenFile* o = openOf(f);
  if (o && !o->input) {
    ioFail(IONOTINPUT);
    return nullptr;
  }
  return o;
}

OpenFile* outputOf(DOSFILE& f) {
  OpenFile* o = openOf(f);
  if (o && !o->output) {
    // DOS opens such a file and only its write meets the write-protected disk.
    if (o->readOnlyDisk) criticalError(CRITWRITEPROTECT);
    else ioFail(IONOTOUTPUT);
    return nullptr;
  }
  return o;
}

bool openDevice(Device dev, std::string_view name, OpenFile& o) {
  o.device = true;
  switch (dev) {
    case Device::PRINTER:
      o.output = true;
      return openPrinter(o);
    case Device::SERIAL:
      o.output = true;
      return openSerial(name, o);
    case Device::NUL:
      o.fd = hostFiles().open("/dev/null", O_RDWR | O_CLOEXEC, 0);
      if (o.fd < 0) {
        ioFailErrno(errno);
        return false;
      }
      o.input = o.output = true;
      return true;
    case Device::NONE:
      break;
  }
  return false;
}

// Drops a 1Ah that ends the file (searched in its last 128 bytes, as the
// run time does), so appended text follows the real end.
void cutEndMark(int fd) {
  const off_t size = lseek(fd, 0, SEEK_END);
  if (size <= 0) return;
  const off_t from = std::max<off_t>(0, size - 128);
  char tail[128];
  const ssize_t n = pread(fd, tail, size_t(size - from), from);
  for (ssize_t i = 0; i < n; ++i) {
    if (tail[i] == CTRLZ) {
      if (hostFiles().ftruncate(fd, from + i) != 0) return;
      break;
    }
  }
  lseek(fd, 0, SEEK_END);
}

// `like` (CREATENEW only): an existing file whose read, write and execute
// permissions the new file gets.
void openFile(DOSFILE& f, Mode mode, FILEKIND kind, uint16_t recsize, std::string_view like = {}) {
  if (!assigned(f)) return;
  f.OPEN.reset();
  f.KIND = kind;
  f.RECSIZE = recsize ? recsize : 1;
  auto o = std::make_shared<OpenFile>();
  if (const Device dev = deviceOf(f.NAME); dev != Device::NONE) {
    if (openDevice(dev, f.NAME, *o)) f.OPEN = std::move(o);
    return;
  }
  const bool creating = mode == Mode::CREATE || mode == Mode::CREATENEW || mode == Mode::CREATETEXT;
  const ResolvedPath r = resolveDosPath(f.NAME, creating);
  if (r.error) return ioFail(r.error);
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (mode) {
    case Mode::READ: flags |= O_RDONLY; break;
    case Mode::UPDATE: flags |= O_RDWR; break;
    case Mode::CREATE: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::CREATENEW: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Mode::CREATETEXT: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::APPEND: flags |= O_RDWR; break;
  }
  // A file-size limit makes a write fail with an error result; its signal
  // would end the program with the file half written.
  if (mode != Mode::READ) std::signal(SIGXFSZ, SIG_IGN);
  struct stat model {};
  bool modelled = false;
  if (mode == Mode::CREATENEW && !like.empty()) {
    const ResolvedPath m = resolveDosPath(like, false);
    modelled = !m.error && stat(m.hostPath.c_str(), &model) == 0;
  }
  // The umask applies to the permissions of the model as to those of any
  // new file.
  int fd = hostFiles().open(r.hostPath.c_str(), flags, modelled ? model.st_mode & 0777 : 0666);
  o->output = mode != Mode::READ;
  if (fd < 0 && mode == Mode::CREATENEW && errno == EEXIST) return ioFail(DOSFILEEXISTS);
  // A file that may not be written is still opened for reading: its writes
  // then fail with 105.
  if (fd < 0 && mode == Mode::UPDATE && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    o->readOnlyDisk = errno == EROFS;
    fd = hostFiles().open(r.hostPath.c_str(), (flags & ~O_RDWR) | O_RDONLY, 0);
    o->output = false;
  }
  if (fd < 0) return ioFailErrno(errno, DOSFILENOTFOUND);
  o->fd = fd;
  struct stat st;
  if (fstat(fd, &st) != 0) return ioFailErrno(errno);
  if (S_ISDIR(st.st_mode)) return ioFail(DOSACCESSDENIED);
  // Writing to a FIFO whose reader has gone is an error result, not SIGPIPE.
  if (S_ISFIFO(st.st_mode)) std::signal(SIGPIPE, SIG_IGN);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  o->input = mode == Mode::READ || mode == Mode::UPDATE || mode == Mode::CREATE || mode == Mode::CREATENEW;
  if (mode == Mode::APPEND) cutEndMark(fd);
  f.OPEN = std::move(o);
}

// The next byte of a text file without taking it: -1 at the end, -2 after
// a read error (result set).
int peekByte(OpenFile& o) {
  if (o.at >= o.ahead.size()) {
    o.ahead.resize(4096);
    o.at = 0;
    ssize_t n;
    do n = ::read(o.fd, o.ahead.data(), o.ahead.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      o.ahead.clear();
      ioFailErrno(errno);
      return -2;
    }
    o.ahead.resize(size_t(n));
    if (n == 0) return -1;
  }
  return static_cast<unsigned char>(o.ahead[o.at]);
}

// Reads up to n bytes, the read-ahead first; returns the count, or -1 after
// a read error (result set).
ssize_t readBytes(OpenFile& o, char* p, size_t n) {
  size_t got = std::min(n, o.ahead.size() - o.at);
  std::copy_n(o.ahead.data() + o.at, got, p);
  o.at += got;
  while (got < n) {
    const ssize_t k = ::read(o.fd, p + got, n - got);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) {
      ioFailErrno(errno);
      return -1;
    }
    if (k == 0) break;
    got += size_t(k);
  }
  return ssize_t(got);
}

// Gives back what was read ahead, so that a write lands where reading
// stopped.
void dropAhead(OpenFile& o) {
  if (o.at < o.ahead.size() && !o.device) lseek(o.fd, -off_t(o.ahead.size() - o.at), SEEK_CUR);
  o.ahead.clear();
  o.at = 0;
}

void writeBytes(OpenFile& o, std::string_view bytes) {
  dropAhead(o);
  size_t written;
  if (const int err = writeAll(o.fd, bytes.data(), bytes.size(), written)) ioFailErrno(err);
}

off_t position(OpenFile& o) {
  const off_t p = lseek(o.fd, 0, SEEK_CUR);
  return p < 0 ? 0 : p - off_t(o.ahead.size() - o.at);
}

}  // namespace
}  // namespace dos

using namespace dos;

void ASSIGN(DOSFILE& f, std::string_view name) noexcept {
  f.OPEN.reset();
  f.NAME = std::string(name);
  f.ASSIGNED = true;
}

void RESET(DOSFILE& f, uint16_t recsize) { openFile(f, Mode::UPDATE, FILEKIND::UNTYPED, recsize); }
void REWRITE(DOSFILE& f, uint16_t recsize) { openFile(f, Mode::CREATE, FILEKIND::UNTYPED, recsize); }
void CREATENEW(DOSFILE& f, uint16_t recsize, std::string_view like) {
  openFile(f, Mode::CREATENEW, FILEKIND::UNTYPED, recsize, like);
}
void RESETTEXT(DOSFILE& f) { openFile(f, Mode::READ, FILEKIND::TEXT, 1); }
void REWRITETEXT(DOSFILE& f) { openFile(f, Mode::CREATETEXT, FILEKIND::TEXT, 1); }
void APPENDTEXT(DOSFILE& f) { openFile(f, Mode::APPEND, FILEKIND::TEXT, 1); }

void CLOSE(DOSFILE& f) {
  OpenFile* o = openOf(f);
  if (!o) return;
  const int err = closeOpenFile(*o);
  f.OPEN.reset();
  if (err) ioFailErrno(err);
}

void SEEK(DOSFILE& f, int32_t record) {
  OpenFile* o = openOf(f);
  if (!o || o->device) return;
  if (record < 0) return ioFail(IOREADPASTEND);
  o->ahead.clear();
  o->at = 0;
  if (lseek(o->fd, off_t(record) * f.RECSIZE, SEEK_SET) < 0) ioFailErrno(errno);
}

int32_t FILESIZE(DOSFILE& f) {
  OpenFile* o = openOf(f);
  if (!o || o->device) return 0;
  struct stat st;
  if (fstat(o->fd, &st) != 0) {
    ioFailErrno(errno);
    return 0;
  }
  return int32_t(std::min<off_t>(st.st_size / f.RECSIZE, INT32_MAX));
}

int32_t FILEPOS(DOSFILE& f) {
  OpenFile* o = openOf(f);
  if (!o || o->device) return 0;
  return int32_t(std::min<off_t>(position(*o) / f.RECSIZE, INT32_MAX));
}

void BLOCKREAD(DOSFILE& f, void* buffer, uint16_t count, uint16_t* done) {
  if (done) *done = 0;
  OpenFile* o = inputOf(f);
  if (!o) return;
  const size_t want = size_t(count) * f.RECSIZE;
  const ssize_t got = readBytes(*o, static_cast<char*>(buffer), want);
  if (got < 0) return;
  const uint16_t records = uint16_t(size_t(got) / f.RECSIZE);
  if (done) *done = records;
  else if (records < count) ioFail(IOREADPASTEND);
}

void BLOCKWRITE(DOSFILE& f, const void* buffer, uint16_t count, uint16_t* done) {
  if (done) *done = 0;
  OpenFile* o = outputOf(f);
  if (!o) return;
  dropAhead(*o);
  size_t written;
  const int err = writeAll(o->fd, static_cast<const char*>(buffer), size_t(count) * f.RECSIZE, written);
  const uint16_t records = uint16_t(written / f.RECSIZE);
  if (done) *done = records;
  const bool full = err == ENOSPC || err == EFBIG || err == EDQUOT;
  if (err && !(full && done)) ioFailErrno(err);
}

void TRUNCATE(DOSFILE& f) {
  OpenFile* o = outputOf(f);
  if (!o || o->device) return;
  if (hostFiles().ftruncate(o->fd, position(*o)) != 0) ioFailErrno(errno);
}

bool ATEOF(DOSFILE& f) {
  OpenFile* o = openOf(f);
  if (!o) return true;
  if (f.KIND == FILEKIND::TEXT) {
    if (!o->input) {
      ioFail(IONOTINPUT);
      return true;
    }
    const int c = peekByte(*o);
    return c < 0 || c == CTRLZ;
  }
  if (o->device) return !o->input;
  struct stat st;
  if (fstat(o->fd, &st) != 0) {
    ioFailErrno(errno);
    return true;
  }
  return position(*o) >= st.st_size;
}

bool ATEOLN(DOSFILE& f) {
  OpenFile* o = inputOf(f);
  if (!o) return true;
  const int c = peekByte(*o);
  return c < 0 || c == CTRLZ || c == '\r' || c == '\n';
}

void READLN(DOSFILE& f, std::string& line) {
  line.clear();
  OpenFile* o = inputOf(f);
  if (!o) return;
  for (int c = peekByte(*o); c >= 0 && c != CTRLZ; c = peekByte(*o)) {
    ++o->at;
    if (c == '\r') {
      if (peekByte(*o) == '\n') ++o->at;
      return;
    }
    if (c == '\n') return;
    line += char(c);
  }
}

void READCHAR(DOSFILE& f, char& c) {
  c = CTRLZ;
  OpenFile* o = inputOf(f);
  if (!o) return;
  const int b = peekByte(*o);
  if (b < 0 || b == CTRLZ) return;
  ++o->at;
  c = char(b);
}

void WRITETEXT(DOSFILE& f, std::string_view text) {
  if (OpenFile* o = outputOf(f)) writeBytes(*o, text);
}

void WRITELNTEXT(DOSFILE& f, std::string_view text) {
  if (OpenFile* o = outputOf(f)) writeBytes(*o, std::string(text) + "\r\n");
}

void ERASE(DOSFILE& f) {
  if (!assigned(f)) return;
  if (deviceOf(f.NAME) != Device::NONE) return ioFail(DOSACCESSDENIED);
  const ResolvedPath r = resolveDosPath(f.NAME, false);
  if (r.error) return ioFail(r.error);
  struct stat st;
  const bool there = lstat(r.hostPath.c_str(), &st) == 0;
  if (there && S_ISDIR(st.st_mode)) return ioFail(DOSACCESSDENIED);
  // DOS keeps a read-only file from being erased, as its listing marks it.
  if (there && !S_ISLNK(st.st_mode) && readOnlyEntry(r.hostPath)) return ioFail(DOSACCESSDENIED);
  if (hostFiles().unlink(r.hostPath.c_str()) != 0) ioFailErrno(errno);
}

void RENAME(DOSFILE& f, std::string_view newName) {
  if (!assigned(f)) return;
  if (deviceOf(f.NAME) != Device::NONE || deviceOf(newName) != Device::NONE)
    return ioFail(DOSACCESSDENIED);
  const ResolvedPath from = resolveDosPath(f.NAME, false);
  if (from.error) return ioFail(from.error);
  const ResolvedPath to = resolveDosPath(newName, true);
  if (to.error) return ioFail(to.error);
  if (to.drive != from.drive) return ioFail(IONOTSAMEDRIVE);
  if (to.exists) {
    // Only the file itself may be there, found under another case.
    struct stat a, b;
    if (lstat(from.hostPath.c_str(), &a) != 0 || lstat(to.hostPath.c_str(), &b) != 0 ||
        a.st_dev != b.st_dev || a.st_ino != b.st_ino)
      return ioFail(DOSACCESSDENIED);
  }
  // The new name as given, even when it only changes the case.
  std::string target = to.hostPath;
  if (to.exists) {
    const std::string_view given = newName.substr(newName.find_last_of("\\/:") + 1);
    target = target.substr(0, target.rfind('/') + 1) + dosNameToHost(dosBareName(given));
  }
  // Never over another file, even one that appeared since the check.
  if (target != from.hostPath &&
      hostFiles().rename(from.hostPath.c_str(), target.c_str(), true) != 0) {
    if (errno != EINVAL || hostFiles().rename(from.hostPath.c_str(), target.c_str(), false) != 0)
      return ioFailErrno(errno == EEXIST ? EACCES : errno, DOSPATHNOTFOUND);
  }
  f.NAME = std::string(newName);
}

void COMMIT(DOSFILE& f) {
  OpenFile* o = openOf(f);
  if (!o || o->device) return;
  if (hostFiles().fsync(o->fd) != 0 && errno != EINVAL) ioFailErrno(errno);
}

void COMMITDIR(std::string_view name) {
  if (ioPending()) return;
  const ResolvedPath r = resolveDosPath(name, true);
  if (r.error) return ioFail(r.error);
  const std::string dir = r.hostPath.substr(0, std::max<size_t>(1, r.hostPath.rfind('/')));
  const int fd = hostFiles().open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return ioFailErrno(errno, DOSPATHNOTFOUND);
  const int err = hostFiles().fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  hostFiles().close(fd);
  if (err) ioFailErrno(err);
}

DOSFILE& LST() {
  static DOSFILE printer;
  if (!printer.ASSIGNED) ASSIGN(printer, "PRN");
  if (!printer.OPEN && !ioPending()) REWRITETEXT(printer);
  return printer;
}
