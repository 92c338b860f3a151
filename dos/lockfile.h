// Locks of a whole open file between programs, as DOS function 5Ch locks a
// region of a file under SHARE, with a shared form for readers besides the
// exclusive one. The lock belongs to the open file (an fcntl lock of the open
// file description, which NFS carries to the other hosts too): it ends when
// the file is unlocked or closed, or its program ends, killed or not.
#pragma once

#include <cstdint>

#include "dos/dos.h"

enum class LOCKKIND : uint8_t { SHARED, EXCLUSIVE, UNLOCKED };

// DOS error 33, lock violation: another program holds a lock in the way.
constexpr uint16_t LOCKVIOLATION = 33;

// Sets the lock of the open file f: 0 when it is set (a held lock of the
// other kind is converted in one step), LOCKVIOLATION when another program's
// lock is in the way (never with `wait`, which waits until it is gone), else
// the DOS code of the failure (5 for an exclusive lock of a file open only
// for reading).
uint16_t LOCKFILE(DOSFILE& f, LOCKKIND kind, bool wait = false);
