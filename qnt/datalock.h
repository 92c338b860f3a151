// The lock of the data directory that every QNT using it shares: a lock file
// beside the data files (QNT.DBF.LOCK), locked shared while a QNT reads the
// data files and exclusive while one changes them, so that several desks
// can work on one set of files and none writes over another's change.
#pragma once

#include <functional>

enum class DataAccess { Read, Change };

// Thrown when the user gave up waiting for the lock (Escape): nothing was
// changed.
struct LockAbandoned {};

// Runs `body` holding the lock, shared for Read and exclusive for Change.
// Before it, a change that an earlier run left unfinished is completed or
// undone, always under the exclusive lock, so a live change of another QNT
// is never touched. While another QNT holds the lock in the way, "Data files
// in use, waiting ... (Esc to give up)" shows in the dialog box; Escape
// throws LockAbandoned. A call inside `body` runs at once under the lock
// already held (a Read inside a Change; a Change inside a Read is refused,
// as two readers that both wait to write would wait for ever). A lock file
// that cannot be made (a read-only data directory) lets readers read
// unlocked, while a change fails with the Fault of `line`.
void WithDataLock(DataAccess access, int line, const std::function<void()>& body);

// Set by a run without the terminal: a lock in the way is waited for
// without a notice and without Escape.
extern bool LockWaitsQuietly;

// At start-up: completes or undoes an unfinished change, then runs `then`,
// when the exclusive lock can be had at once; while another QNT holds it,
// the change may be its live one, and the first operation that gets the
// lock finishes it.
void RecoverIfFree(int line, const std::function<void()>& then);

// The name of the lock file, which no listing may take.
const char* LockFileName();
