// The terminfo query of the stream console, apart from the console headers
// because curses.h claims names such as WINDOW.
#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace console {

// The number of colours terminfo gives the terminal named by TERM, 0 when it
// is unknown.
int terminfoColours(int fd) {
  const char* term = std::getenv("TERM");
  if (!term || !*term) return 0;
  int err = 0;
  if (setupterm(term, fd, &err) != 0) return 0;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours > 0 ? colours : 0;
}

}  // namespace console
