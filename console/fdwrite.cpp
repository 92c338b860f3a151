/*
 * Loops over write(), moving the pointer on by each partial count, and polls a full descriptor for
 * at most 100 ms before trying again.
 */
#include "console/fdwrite.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace console {

void writeAll(int fd, const char* p, size_t n) noexcept {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd pfd = {fd, POLLOUT, 0};
        ::poll(&pfd, 1, 100);
        continue;
      }
      return;
    }
    p += w;
    n -= size_t(w);
  }
}

}  // namespace console
