/*
 * Offers the editor's eight actions; the eighth ends in SAVE while FILEMODIFIED is set, or in as
 * many blanks, so every item keeps one width and the selection bar stays even.
 */
#include "shell/pulldowns.h"

#include "toolkit/vxvars.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

void EDITMENU(uint8_t CHR) {
  WORDS[1] = " Edit file in editor            ";
  WORDS[2] = " Load a batch file for editing  ";
  WORDS[3] = " Pick batch file for editing    ";
  WORDS[4] = " Begin editing a new batch file ";
  WORDS[5] = " Delete a batch file            ";
  WORDS[6] = " Run a batch file               ";
  WORDS[7] = " Print a batch file             ";
  WORDS[8] = std::string(" Save file in editor       ") + (FILEMODIFIED ? "SAVE " : "     ");
  SHOWCOLOR(4);
  GENMENU(22, 3, WORDS, CHR, 3, 8);
}
