// Whole-file locks of an open file, on open file description locks.
#include "dos/lockfile.h"

#include <fcntl.h>

#include <cerrno>

#include "dos/openfile.h"

namespace {

constexpr uint16_t AccessDenied = 5;
constexpr uint16_t NotOpen = 103;

}  // namespace

uint16_t LOCKFILE(DOSFILE& f, LOCKKIND kind, bool wait) {
  if (!f.OPEN || f.OPEN->device) return NotOpen;
  struct flock l {};
  l.l_type = kind == LOCKKIND::SHARED ? F_RDLCK : kind == LOCKKIND::EXCLUSIVE ? F_WRLCK : F_UNLCK;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 0;  // to the end of the file, however long it grows
  while (::fcntl(f.OPEN->fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return LOCKVIOLATION;
    return AccessDenied;
  }
  return 0;
}
