#include "shell/recordfile.h"

#include <string>

#include "dos/dos.h"
#include "dos/replacefile.h"
#include "toolkit/int24.h"

namespace {

// The temporary name: NAME with its last character replaced by "$"
// ("VORNAX.DTA" becomes "VORNAX.DT$"), a valid 8.3 name in the same directory.
std::string TEMPNAME(std::string_view NAME) {
  std::string temp(NAME);
  if (temp.empty()) return "$";
  temp.back() = '$';
  return temp;
}

}  // namespace

bool WRITERECORDFILE(std::string_view NAME, const uint8_t* DATA, uint16_t SIZE) {
  EDINT24RESULT();
  DOSFILE temp;
  ASSIGN(temp, UNUSEDNAME(TEMPNAME(NAME)));
  REWRITE(temp, SIZE);
  BLOCKWRITE(temp, DATA, 1);
  CLOSE(temp);
  if (EDINT24RESULT() == 0) {
    REPLACEFILE(temp, NAME);
    if (EDINT24RESULT() == 0) return true;
  }
  ERASE(temp);
  EDINT24RESULT();
  return false;
}
