// The terminfo query of the stream console. VXSHOW is the one program that
// uses it, and is started for every screen a batch file shows: it opens the
// terminfo library only when it writes to a terminal whose colours the
// environment leaves open, so that a screen written to a file or a pipe
// costs no more than cat of it (the library's loading would be a tenth of
// such a run). The other programs link the library as usual.
#include <dlfcn.h>

#include <cstdlib>

namespace console {

namespace {

// The terminfo library this build was linked against (its soname, from the
// build), and the three calls of it used here.
constexpr const char* TERMINFO_LIBRARY = VORNAX_TINFO_SONAME;
using SetupTerm = int (*)(const char*, int, int*);
using TigetNum = int (*)(const char*);
using DelCurTerm = int (*)(void*);

// What a terminal is taken to show when the library is not there to ask:
// today's terminals show colours.
constexpr int COLOURS_WITHOUT_TERMINFO = 256;

}  // namespace

// The number of colours terminfo gives the terminal named by TERM, 0 when it
// is unknown.
int terminfoColours(int fd) {
  const char* term = std::getenv("TERM");
  if (!term || !*term) return 0;
  void* library = dlopen(TERMINFO_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
  if (!library) return COLOURS_WITHOUT_TERMINFO;
  const auto setupterm = reinterpret_cast<SetupTerm>(dlsym(library, "setupterm"));
  const auto tigetnum = reinterpret_cast<TigetNum>(dlsym(library, "tigetnum"));
  const auto delCurterm = reinterpret_cast<DelCurTerm>(dlsym(library, "del_curterm"));
  void** curTerm = static_cast<void**>(dlsym(library, "cur_term"));
  int colours = COLOURS_WITHOUT_TERMINFO;
  int err = 0;
  if (setupterm && tigetnum && delCurterm && curTerm) {
    colours = 0;
    if (setupterm(term, fd, &err) == 0) {
      colours = tigetnum("colors");
      delCurterm(*curTerm);
    }
  }
  dlclose(library);
  return colours > 0 ? colours : 0;
}

}  // namespace console
