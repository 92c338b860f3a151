// The data directory's lock: the lock file, the wait with its notice, and
// the recovery of an unfinished change under the exclusive lock.
#include "qnt/datalock.h"

#include "console/crt.h"
#include "dos/dos.h"
#include "dos/lockfile.h"
#include "qnt/files.h"
#include "qnt/journal.h"
#include "qnt/screen.h"

namespace {

constexpr const char* LockName = "QNT.DBF.LOCK";
constexpr uint16_t FileNotFound = 2;
constexpr char Escape = 27;
// How often a waiting QNT looks at the lock again and at the keyboard.
constexpr unsigned PollMs = 50;

DOSFILE LockFile;
int Depth = 0;            // nesting of WithDataLock
DataAccess Held = DataAccess::Read;
bool Unlocked = false;    // reading without a lock file

void CloseLock() {
  if (LockFile.OPEN) CLOSE(LockFile);
  IORESULT();
}

// Opens the lock file of the current data directory, creating it when it is
// missing; the DOS code of the failure, or 0.
uint16_t OpenLock() {
  CloseLock();
  ASSIGN(LockFile, DataFileName(LockName));
  RESET(LockFile, 1);
  uint16_t code = IORESULT();
  if (code == FileNotFound) {
    REWRITE(LockFile, 1);
    code = IORESULT();
  }
  return code;
}

// Sets the lock, waiting while another QNT holds one in the way; 0, or the
// DOS code of a lock that cannot be set at all.
uint16_t Acquire(LOCKKIND kind) {
  if (LockWaitsQuietly) return LOCKFILE(LockFile, kind, true);
  bool waiting = false;
  for (;;) {
    const uint16_t code = LOCKFILE(LockFile, kind);
    if (code == 0) break;
    if (code != LOCKVIOLATION) return code;
    if (!waiting) {
      waiting = true;
      DialogBox();
      WriteAt(7, 22, "Data files in use, waiting ... (Esc to give up)");
    }
    // Keys typed meanwhile are read for an Escape; the others are dropped,
    // as the screen they were typed at is not the one that follows.
    if (KEYWAIT(PollMs)) {
      const std::string key = ReadKeyString();
      if (key.size() == 1 && key[0] == Escape) throw LockAbandoned{};
    }
  }
  if (waiting) DialogBox();
  return 0;
}

bool JournalThere() {
  for (const std::string& name : JournalNames()) {
    SEARCHREC s;
    FINDFIRST(DataFileName(name), ANYFILE, s);
    if (DOSERROR == 0) return true;
  }
  return false;
}

// Takes the lock for the outermost WithDataLock.
void Lock(DataAccess access, int line) {
  Unlocked = false;
  if (const uint16_t code = OpenLock(); code != 0) {
    if (access == DataAccess::Change) throw Fault{line, code};
    Unlocked = true;
    return;
  }
  if (access == DataAccess::Change) {
    if (const uint16_t code = Acquire(LOCKKIND::EXCLUSIVE); code != 0) throw Fault{line, code};
    RecoverData(line);
    return;
  }
  if (const uint16_t code = Acquire(LOCKKIND::SHARED); code != 0) throw Fault{line, code};
  // A journal seen under the shared lock was left by a change that ended
  // unfinished (its QNT held the exclusive lock while it lived): it is
  // finished under the exclusive lock, which then becomes shared in one
  // step. A lock file open only for reading allows no exclusive lock: the
  // reading goes on, as the recovery there could erase nothing anyway.
  if (!JournalThere()) return;
  LOCKFILE(LockFile, LOCKKIND::UNLOCKED);
  const bool exclusive = Acquire(LOCKKIND::EXCLUSIVE) == 0;
  if (exclusive) RecoverData(line);
  if (const uint16_t code = Acquire(LOCKKIND::SHARED); code != 0) throw Fault{line, code};
}

// Runs BODY with the lock just taken as ACCESS counted as held (inner
// WithDataLock calls then take nothing), and lets the lock go after it,
// however it ends.
void RunHeld(DataAccess access, const std::function<void()>& body) {
  Held = access;
  ++Depth;
  try {
    body();
  } catch (...) {
    --Depth;
    CloseLock();
    throw;
  }
  --Depth;
  CloseLock();
}

}  // namespace

bool LockWaitsQuietly = false;

const char* LockFileName() { return LockName; }

void WithDataLock(DataAccess access, int line, const std::function<void()>& body) {
  if (Depth > 0) {
    if (access == DataAccess::Change && Held == DataAccess::Read) throw Fault{line, LOCKVIOLATION};
    body();
    return;
  }
  try {
    Lock(access, line);
  } catch (...) {
    CloseLock();
    throw;
  }
  RunHeld(access, body);
}

void RecoverIfFree(int line, const std::function<void()>& then) {
  if (OpenLock() != 0 || LOCKFILE(LockFile, LOCKKIND::EXCLUSIVE) != 0) {
    CloseLock();
    return;
  }
  RunHeld(DataAccess::Change, [&] {
    RecoverData(line);
    then();
  });
}
