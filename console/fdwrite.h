// Writing all of a piece of bytes to a terminal or file descriptor, from
// normal code and from signal handlers alike.
#pragma once

#include <cstddef>

namespace console {

// Writes the N bytes at P to FD: again after a signal, waiting while a
// non-blocking descriptor is full; gives up when the descriptor fails (the
// terminal is gone and nothing more can be shown). Async-signal-safe.
void writeAll(int fd, const char* p, size_t n) noexcept;

}  // namespace console
