#include "shell/replacefile.h"

#include <string>

#include "console/dos.h"
#include "shell/int24.h"

namespace {

// The temporary name: NAME with its last character replaced by "$"
// ("VORNAX.DTA" becomes "VORNAX.DT$"), so it stays a valid 8.3 name in the
// same directory.
std::string TEMPNAME(std::string_view NAME) {
  std::string temp(NAME);
  if (temp.empty()) return "$";
  temp.back() = '$';
  return temp;
}

// The name the existing file is spelled with on disk, so that the new file
// takes its place instead of lying beside it in another case.
std::string EXISTINGNAME(std::string_view NAME) {
  SEARCHREC found;
  FINDFIRST(NAME, READONLY | HIDDEN | SYSFILE | ARCHIVE, found);
  if (DOSERROR != 0) return std::string(NAME);
  const size_t slash = NAME.find_last_of("\\:");
  const std::string dir = slash == std::string_view::npos ? "" : std::string(NAME.substr(0, slash + 1));
  return dir + found.NAME;
}

}  // namespace

bool REPLACEFILE(std::string_view NAME, const uint8_t* DATA, uint16_t SIZE) {
  EDINT24RESULT();
  DOSFILE temp;
  ASSIGN(temp, TEMPNAME(NAME));
  REWRITE(temp, SIZE);
  BLOCKWRITE(temp, DATA, 1);
  CLOSE(temp);
  if (EDINT24RESULT() != 0) {
    ERASE(temp);
    EDINT24RESULT();
    return false;
  }
  const std::string target = EXISTINGNAME(NAME);
  RENAME(temp, target);
  if (EDINT24RESULT() == 0) return true;
  // DOS refuses to rename over an existing file: remove the old one first.
  // The new content is safe in the temporary file meanwhile.
  DOSFILE old;
  ASSIGN(old, target);
  ERASE(old);
  EDINT24RESULT();
  RENAME(temp, target);
  return EDINT24RESULT() == 0;
}
