// The recording table of host file calls and the states a power cut leaves.
#include "tests/support/powerloss.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>

#include "dos/hostfile.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// Logs the file calls made through the DOS layer in one directory and works out which contents a
// power cut could leave there. While a recorder is active, wrappers stand in the host call table:
// they make the real call and log its effect if it succeeded. Being plain functions, they find the
// recorder and the real calls through two globals, so only one recorder can be active at a time.
// The order of use is construct, do the work, stop, ask for the cuts; each state can then be
// written out as a real directory.
PowerLossRecorder* gRecorder = nullptr;
dos::HostFiles gReal;

// More pending calls than this are varied by prefixes and single losses
// instead of by every combination.
constexpr size_t ALLCOMBINATIONS = 10;

// The name of PATH within the recorded directory, or "" for a path elsewhere.
std::string nameIn(const char* path) {
  const fs::path p(path);
  std::error_code ec;
  // Only the parent is resolved, since the last part may not exist yet. A bare "A.TXT" has an
  // empty parent and counts as being in the current directory.
  const fs::path parent = fs::weakly_canonical(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec);
  if (ec || parent != gRecorder->dir_) return {};
  return p.filename().string();
}

int fileOfStat(const struct stat& st) {
  // Device and inode identify a file, so its number survives a rename and is shared by all its
  // hard links.
  const auto it = gRecorder->fileOf_.find({st.st_dev, st.st_ino});
  return it == gRecorder->fileOf_.end() ? -1 : it->second;
}

// The number of the file open on FD, -1 for one outside the record.
int fileOfFd(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return fileOfStat(st);
}

int fileOfName(const char* path) {
  struct stat st;
  // lstat does not follow a symbolic link, so the link is looked up as itself and not as its
  // target.
  return lstat(path, &st) == 0 ? fileOfStat(st) : -1;
}

int newFile(const struct stat& st) {
  // The number is the index of the empty bytes added next. Assigning through [] replaces an older
  // entry, so a new file that gets the inode of an erased one still has a number of its own.
  const int n = int(gRecorder->contents_.size());
  gRecorder->contents_.emplace_back();
  gRecorder->fileOf_[{st.st_dev, st.st_ino}] = n;
  return n;
}

void record(FileCall call) {
  if (gRecorder->recording_) gRecorder->calls_.push_back(std::move(call));
}

int recOpen(const char* path, int flags, mode_t mode) {
  const std::string name = (flags & O_DIRECTORY) ? std::string() : nameIn(path);
  struct stat before;
  // This has to be asked before the open, because afterwards a file made by O_CREAT exists either
  // way.
  const bool existed = !name.empty() && lstat(path, &before) == 0;
  const int fd = gReal.open(path, flags, mode);
  if (fd < 0 || name.empty()) return fd;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
  // A new file logs only its creation, as it starts empty. An existing one opened for writing with
  // O_TRUNC logs a truncation to 0.
  if (!existed && (flags & O_CREAT)) {
    record({FileCall::CREATE, newFile(st), 0, {}, name, {}});
  } else if ((flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) {
    const int file = fileOfStat(st);
    if (file >= 0) record({FileCall::TRUNCATE, file, 0, {}, {}, {}});
  }
  return fd;
}

void recordWrite(int file, off_t at, const void* data, ssize_t n) {
  // Only the bytes the host took are logged: a write of 464 that returns 100 leaves 100 in the
  // record, and a failed or empty one leaves nothing.
  if (file >= 0 && n > 0) record({FileCall::WRITE, file, at, std::string(static_cast<const char*>(data), size_t(n)), {}, {}});
}

ssize_t recWrite(int fd, const void* data, size_t size) {
  const int file = fileOfFd(fd);
  // The position is read before the write moves it. With O_APPEND the host writes at the end
  // wherever the position stands, so the end is the offset to log.
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (file >= 0 && (fcntl(fd, F_GETFL) & O_APPEND)) at = lseek(fd, 0, SEEK_END);
  const ssize_t n = gReal.write(fd, data, size);
  recordWrite(file, at, data, n);
  return n;
}

ssize_t recPwrite(int fd, const void* data, size_t size, off_t at) {
  const ssize_t n = gReal.pwrite(fd, data, size, at);
  recordWrite(fileOfFd(fd), at, data, n);
  return n;
}

int recFtruncate(int fd, off_t size) {
  const int r = gReal.ftruncate(fd, size);
  if (const int file = fileOfFd(fd); r == 0 && file >= 0) record({FileCall::TRUNCATE, file, size, {}, {}, {}});
  return r;
}

int recReserve(int fd, off_t size) {
  const int r = gReal.reserve(fd, size);
  if (const int file = fileOfFd(fd); r == 0 && file >= 0) record({FileCall::RESERVE, file, size, {}, {}, {}});
  return r;
}

int recFsync(int fd) {
  const int r = gReal.fsync(fd);
  struct stat st;
  // A failed sync is not logged, so the calls before it still count as pending in cuts().
  if (r != 0 || fstat(fd, &st) != 0) return r;
  if (S_ISDIR(st.st_mode) && st.st_dev == gRecorder->dirDevice_ && st.st_ino == gRecorder->dirInode_)
    record({FileCall::SYNCDIR, -1, 0, {}, {}, {}});
  else if (const int file = S_ISREG(st.st_mode) ? fileOfStat(st) : -1; file >= 0)
    record({FileCall::SYNC, file, 0, {}, {}, {}});
  return r;
}

int recRename(const char* from, const char* to, bool noReplace) {
  // The number is looked up before the call, because FROM no longer leads to the file once the
  // rename is done.
  const int file = fileOfName(from);
  const std::string a = nameIn(from), b = nameIn(to);
  const int r = gReal.rename(from, to, noReplace);
  if (r == 0 && file >= 0 && !a.empty() && !b.empty()) record({FileCall::RENAME, file, 0, {}, a, b});
  return r;
}

int recLink(const char* existing, const char* name) {
  // The new name gets the number of the existing file, so both names later show the same bytes.
  const int file = fileOfName(existing);
  const std::string b = nameIn(name);
  const int r = gReal.link(existing, name);
  if (r == 0 && file >= 0 && !b.empty()) record({FileCall::LINK, file, 0, {}, b, {}});
  return r;
}

int recUnlink(const char* path) {
  // Number and name are taken while the path still exists; after the unlink, lstat would find
  // nothing.
  const int file = fileOfName(path);
  const std::string a = nameIn(path);
  const int r = gReal.unlink(path);
  if (r == 0 && file >= 0 && !a.empty()) record({FileCall::UNLINK, file, 0, {}, a, {}});
  return r;
}

// The null slot is close, which the constructor fills with the system's own. A close makes nothing
// durable, so it needs no record.
const dos::HostFiles RECORDING = {recOpen, recWrite, recPwrite, recFtruncate, recReserve,
                                  recFsync, nullptr, recRename, recLink, recUnlink};

void applyData(const FileCall& c, std::string& bytes) {
  switch (c.kind) {
    case FileCall::WRITE:
      // A gap before the write is filled with zeros: 2 bytes at 5 in a file of 3 give 7 bytes,
      // with zeros at 3 and 4. This is also how a lost earlier write shows when a later one
      // survived.
      if (bytes.size() < size_t(c.at) + c.bytes.size()) bytes.resize(size_t(c.at) + c.bytes.size(), '\0');
      bytes.replace(size_t(c.at), c.bytes.size(), c.bytes);
      break;
    case FileCall::TRUNCATE: bytes.resize(size_t(c.at), '\0'); break;
    case FileCall::RESERVE:
      // A reservation can lengthen the file but does not shorten it, unlike a truncation.
      if (bytes.size() < size_t(c.at)) bytes.resize(size_t(c.at), '\0');
      break;
    default: break;
  }
}

void applyEntry(const FileCall& c, std::map<std::string, int>& names) {
  switch (c.kind) {
    case FileCall::CREATE:
    case FileCall::LINK: names[c.name] = c.file; break;
    case FileCall::RENAME:
      // The old name goes only if it still means this file, because earlier calls may have been
      // lost. Say A is file 0 and file 1 was renamed onto it: if that rename is lost and a later
      // unlink of file 1's A is kept, A must stay with file 0.
      if (auto it = names.find(c.name); it != names.end() && it->second == c.file) names.erase(it);
      names[c.to] = c.file;
      break;
    case FileCall::UNLINK:
      if (auto it = names.find(c.name); it != names.end() && it->second == c.file) names.erase(it);
      break;
    default: break;
  }
}

// The ways the pending calls (indexes) can have reached the disk: each one
// kept or lost, every combination while they are few; else every prefix and
// every loss of a single one.
std::vector<std::vector<size_t>> survivals(const std::vector<size_t>& pending) {
  std::vector<std::vector<size_t>> ways;
  const size_t n = pending.size();
  // Each bit of the mask keeps one call, so 10 pending calls give 1024 ways, while 11 give 12
  // prefixes and 11 single losses. With nothing pending there is still one way, the empty one, so
  // the loops in cuts() run once. Kept calls stay in log order.
  if (n <= ALLCOMBINATIONS) {
    for (unsigned long mask = 0; mask < (1ul << n); ++mask) {
      std::vector<size_t> kept;
      for (size_t i = 0; i < n; ++i)
        if (mask & (1ul << i)) kept.push_back(pending[i]);
      ways.push_back(std::move(kept));
    }
    return ways;
  }
  for (size_t p = 0; p <= n; ++p) ways.emplace_back(pending.begin(), pending.begin() + long(p));
  for (size_t lost = 0; lost < n; ++lost) {
    std::vector<size_t> kept;
    for (size_t i = 0; i < n; ++i)
      if (i != lost) kept.push_back(pending[i]);
    ways.push_back(std::move(kept));
  }
  return ways;
}

}  // namespace

PowerLossRecorder::PowerLossRecorder(const fs::path& dir) : dir_(fs::canonical(dir)) {
  struct stat st;
  stat(dir_.c_str(), &st);
  dirDevice_ = st.st_dev;
  dirInode_ = st.st_ino;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // Subdirectories and symbolic links are left out of the starting state.
    if (lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A second hard link finds its inode already present, takes the same number and adds no second
    // copy of the bytes. Numbers and contents_ must grow together.
    const auto [it, fresh] = fileOf_.insert({{st.st_dev, st.st_ino}, int(contents_.size())});
    if (fresh) {
      std::ifstream in(entry.path(), std::ios::binary);
      contents_.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    names_[entry.path().filename().string()] = it->second;
  }
  // The recorder has to be in place before the table is switched, since the wrappers use it
  // without a null check.
  gRecorder = this;
  recording_ = true;
  dos::HostFiles table = RECORDING;
  table.close = dos::systemHostFiles().close;
  gReal = dos::setHostFiles(table);
}

PowerLossRecorder::~PowerLossRecorder() { stop(); }

void PowerLossRecorder::stop() {
  // The destructor calls this again after an explicit stop, and the second call must not install
  // the table again. The log and the starting state remain, so cuts() works afterwards.
  if (!recording_) return;
  recording_ = false;
  dos::setHostFiles(gReal);
  gRecorder = nullptr;
}

std::string PowerLossRecorder::show(size_t n) const {
  // The words follow the order of FileCall::Kind, so a new kind needs its word at the same place.
  static const char* const kinds[] = {"write", "truncate", "reserve", "sync", "create",
                                      "rename", "link", "unlink", "sync directory"};
  const FileCall& c = calls_[n];
  std::ostringstream s;
  s << kinds[c.kind];
  if (c.file >= 0) s << " file " << c.file;
  if (c.kind == FileCall::WRITE) s << " at " << c.at << ", " << c.bytes.size() << " bytes";
  if (c.kind == FileCall::TRUNCATE || c.kind == FileCall::RESERVE) s << " to " << c.at;
  if (!c.name.empty()) s << " " << c.name;
  if (!c.to.empty()) s << " to " << c.to;
  return s.str();
}

std::vector<PowerCut> PowerLossRecorder::cuts() const {
  // The key includes whether the work had returned, so a state possible both during and after it
  // is reported once for each.
  std::set<std::pair<bool, DirectoryState>> seen;
  std::vector<PowerCut> result;
  // Each cut point replays the log from the start. For create A, write A, sync A, sync directory:
  // after two calls A may be missing, empty or written; after three, missing or written; after
  // four, only written.
  for (size_t at = 0; at <= calls_.size(); ++at) {
    // The directory: what its last sync kept, and the entries since.
    std::map<std::string, int> durableNames = names_;
    std::vector<size_t> pendingEntries;
    std::map<int, std::vector<size_t>> pendingData;
    std::vector<std::string> durable = contents_;
    for (size_t i = 0; i < at; ++i) {
      const FileCall& c = calls_[i];
      // This test must come first, because onEntries() is true for SYNCDIR as well.
      if (c.kind == FileCall::SYNCDIR) {
        for (size_t j : pendingEntries) applyEntry(calls_[j], durableNames);
        pendingEntries.clear();
      } else if (c.onEntries()) {
        pendingEntries.push_back(i);
      } else if (c.kind == FileCall::SYNC) {
        for (size_t j : pendingData[c.file]) applyData(calls_[j], durable[size_t(c.file)]);
        pendingData[c.file].clear();
      } else {
        pendingData[c.file].push_back(i);
      }
    }
    for (const std::vector<size_t>& entries : survivals(pendingEntries)) {
      std::map<std::string, int> names = durableNames;
      for (size_t j : entries) applyEntry(calls_[j], names);
      // The files that carry a name, each with every way its bytes survived.
      std::vector<int> files;
      // A file without a name cannot be read back and is skipped. One with two names is listed
      // once, so both names show the same version.
      for (const auto& [name, file] : names)
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
      std::vector<std::vector<std::string>> versions;
      for (int file : files) {
        // The set merges ways that end in the same bytes, which keeps the product of versions
        // below small.
        std::set<std::string> ways;
        for (const std::vector<size_t>& kept : survivals(pendingData[file])) {
          std::string bytes = durable[size_t(file)];
          for (size_t j : kept) applyData(calls_[j], bytes);
          ways.insert(bytes);
        }
        versions.emplace_back(ways.begin(), ways.end());
      }
      // Every combination of the files' versions.
      std::vector<size_t> pick(files.size(), 0);
      for (;;) {
        DirectoryState state;
        for (const auto& [name, file] : names) {
          const size_t k = size_t(std::find(files.begin(), files.end(), file) - files.begin());
          state[name] = versions[k][pick[k]];
        }
        const bool afterEnd = at == calls_.size();
        if (seen.insert({afterEnd, state}).second) result.push_back({at, afterEnd, std::move(state)});
        // The picks count up like an odometer: with 2 and 3 versions they run 00, 10, 01, 11, 02,
        // 12, then the carry passes the last file and the loop ends. With no files, the single
        // empty state is added and the loop stops.
        size_t k = 0;
        while (k < pick.size() && ++pick[k] == versions[k].size()) pick[k++] = 0;
        if (k == pick.size()) break;
      }
    }
  }
  return result;
}

void materialize(const DirectoryState& state, const fs::path& dir) {
  // Subdirectories go too, so nothing of a state written earlier can be mistaken for part of this
  // one.
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : state) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
  }
}

std::string describe(const DirectoryState& state) {
  std::ostringstream s;
  for (const auto& [name, bytes] : state) s << "  " << name << ": " << bytes.size() << " bytes\n";
  return s.str();
}

}  // namespace testsupport
