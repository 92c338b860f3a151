// Power cuts on a directory: the host file calls of a piece of work in one
// directory are recorded through the DOS layer's table of host calls, and
// from the record come the states of the directory that a power cut at any
// moment could have left on the disk. A file's writes (and truncations)
// since its last sync may each be lost, in any combination; the directory's
// entries (files made, renamed, linked, erased) since its last sync may each
// be lost too, in any combination. The sync of a file keeps its bytes, not
// its name; the sync of a directory keeps its names, not the files' bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The directory as it is read back: each name and its bytes.
using DirectoryState = std::map<std::string, std::string>;

struct PowerCut {
  size_t at = 0;           // the calls done before the cut
  bool afterEnd = false;   // the cut came after the work had returned
  DirectoryState files;
};

// One recorded call: on a file's bytes (by the file's number) or on the
// directory's entries.
struct FileCall {
  enum Kind { WRITE, TRUNCATE, RESERVE, SYNC, CREATE, RENAME, LINK, UNLINK, SYNCDIR } kind;
  int file = -1;            // the file written, synced, made, renamed, linked or erased
  long long at = 0;         // WRITE: the offset; TRUNCATE, RESERVE: the size
  std::string bytes;        // WRITE
  std::string name, to;     // CREATE, LINK, UNLINK: name; RENAME: name to `to`
  bool onEntries() const { return kind >= CREATE; }
};

class PowerLossRecorder {
 public:
  // Reads the directory as it is and starts recording its calls.
  explicit PowerLossRecorder(const std::filesystem::path& dir);
  // Stops recording (if `stop` was not called).
  ~PowerLossRecorder();
  PowerLossRecorder(const PowerLossRecorder&) = delete;
  PowerLossRecorder& operator=(const PowerLossRecorder&) = delete;

  // The work has returned: the host's calls are back in use.
  void stop();
  const std::vector<FileCall>& calls() const { return calls_; }
  // A call as a line ("write 3 at 0, 464 bytes"), for a failure's message.
  std::string show(size_t n) const;
  // Every distinct state a cut could leave, at every point of the work and
  // after it.
  std::vector<PowerCut> cuts() const;

  // For the recording table.
  std::filesystem::path dir_;
  unsigned long dirDevice_ = 0, dirInode_ = 0;
  std::map<std::string, int> names_;           // the directory when recording began
  std::vector<std::string> contents_;          // the bytes of each file then, by number
  std::map<std::pair<unsigned long, unsigned long>, int> fileOf_;  // host file to number
  std::vector<FileCall> calls_;
  bool recording_ = false;
};

// Writes STATE as the only content of the directory DIR (emptied first).
void materialize(const DirectoryState& state, const std::filesystem::path& dir);
// STATE shown as lines "NAME: N bytes", for a failure's message.
std::string describe(const DirectoryState& state);

}  // namespace testsupport
