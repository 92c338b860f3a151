#include "shell/vxfile.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "console/crt.h"
#include "dos/dos.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxscrn.h"
#include "toolkit/dosshell.h"
#include "toolkit/int24.h"
#include "toolkit/pulldowns.h"
#include "shell/menubar.h"
#include "shell/showdir.h"
#include "toolkit/vxhooks.h"
#include "shell/vxinit.h"
#include "toolkit/vxvars.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

namespace {

// The template a New file on an existing name becomes a copy of.
constexpr std::string_view TEMPLATENAME = "Vornax.seg";

// A bare drive ("A:") is changed into at its root, as "A:\".
std::string CHANGEABLE(std::string DIR) {
  if (!DIR.empty() && DIR.back() == ':') DIR += '\\';
  return DIR;
}


// ==== Pick ====

void PICKFROMLIST() {
  if (PICK == 0) {
    SHOWCOLOR(COLORMSGFRAME);
    FRAME(3, 5, 60, 7);
    SHOWCOLOR(COLORMSGTEXT);
    POSWRITE(4, 6, "  No files previously loaded, hit any key to continue.");
    WARNING();
    GETKEY();
    return;
  }
  const int choice = PICKMENU(RECENT, PICK, 3, 5, PICKLINE[1], SLOTFILE);
  if (choice == MENUESCAPED) return;
  INUSE = RECENT[choice];
  PICKLINE[1] = int16_t(choice);
  std::string dir, name;
  SEP(INUSE, dir, name);
  const std::string current = CURRENTDIR();
  bool here = true;
  if (!dir.empty()) {
    CHDIR(CHANGEABLE(dir));
    here = EDINT24RESULT() == 0;
  }
  RECNUM = here ? GETRECORDS(name) : 0;
  RETURNTO(current);
  SEEWHERE(" File ");
}

// ==== New file ====

// Characters DOS refuses in a name it creates: a file of such a name (made
// by another system) can be deleted but not created again.
constexpr std::string_view NOTCREATABLE = "\"<>|";

void CANNOTCREATE(int Y = 8) { ANSWERBOX(4, Y, " Cannot create file, hit any key to continue. "); }

// The size of the file NAME, or -1 when no file has the name. The
// interpreter's COPY tells the menu nothing, so whether a copy arrived
// whole (a full disk, a read-only file) is read from the disk.
int32_t SIZEOF(const std::string& NAME) {
  if (NAME.find_first_of("?*") != std::string::npos) return -1;
  SEARCHREC found;
  FINDFIRST(NAME, READONLY | HIDDEN | SYSFILE, found);
  return DOSERROR == 0 ? found.SIZE : -1;
}

// Whether the existing file NAME of the current directory is the template
// FOUND of TEMPLATEDIR itself: the same directory and the same entry.
bool ISTEMPLATE(const std::string& NAME, const std::string& TEMPLATEDIR, const SEARCHREC& FOUND) {
  if (NAME.find_first_of("\\/") != std::string::npos || CURRENTDIR() != TEMPLATEDIR) return false;
  SEARCHREC target;
  FINDFIRST(NAME, READONLY | HIDDEN | SYSFILE, target);
  return DOSERROR == 0 && target.NAME == FOUND.NAME;
}

// Replaces the existing file NAME of the current directory with a copy of the
// template in TEMPLATEDIR. When the copy cannot be made (no template, or a
// name DOS cannot create) the file is left as it is, since deleting it would
// lose it with nothing in its place; the template itself already is such a
// copy and is left alone too. Returns whether NAME now holds the template.
bool REPLACEWITHTEMPLATE(const std::string& NAME, const std::string& TEMPLATEDIR) {
  const std::string templatePath = JOINPATH(TEMPLATEDIR, TEMPLATENAME);
  SEARCHREC found;
  FINDFIRST(templatePath, READONLY | HIDDEN | SYSFILE, found);
  if (DOSERROR != 0) {
    ANSWERBOX(4, 8, " Cannot locate " + std::string(TEMPLATENAME) + ", hit any key to continue. ");
    return false;
  }
  if (ISTEMPLATE(NAME, TEMPLATEDIR, found)) return true;
  if (NAME.find_first_of(NOTCREATABLE) != std::string::npos) {
    CANNOTCREATE();
    return false;
  }
  // COPY puts the copy in place of the old file in one step, so a copy that
  // fails leaves the old file as it was.
  EXECSHRINK("Copy " + QUOTEDNAME(templatePath) + " " + QUOTEDNAME(NAME), "", false);
  if (SIZEOF(NAME) == found.SIZE) return true;
  CANNOTCREATE();
  return false;
}

// Creates NAME in the current directory as an empty file.
bool CREATEEMPTY(const std::string& NAME) {
  DOSFILE f;
  ASSIGN(f, NAME);
  // Never over a file that has appeared under the name since the question.
  CREATENEW(f, 1);
  CLOSE(f);
  if (EDINT24RESULT() == 0) return true;
  CANNOTCREATE();
  return false;
}

void NEWFILE() {
  // The answer keeps the last text typed while the prompt asks again.
  std::string answer;
  for (;;) {
    int16_t confirmed = 0;
    POPUP(" File to start ", 3, 6, 53, 8, confirmed, answer, PATHLENGTH);
    if (confirmed == 0) return;
    std::string dir, name;
    SEP(answer, dir, name);
    const std::string current = CURRENTDIR();
    int16_t choice = 0;
    if (!dir.empty()) LOGDRIVE(4, 8, CHANGEABLE(dir), choice);
    bool made = false;
    if (choice == 0 && !name.empty()) {
      if (EXISTS(name)) {
        MSG(4, 8, 4);
        WARNING();
        made = ANSWEREDYES() && REPLACEWITHTEMPLATE(name, current);
      } else {
        made = CREATEEMPTY(name);
      }
    }
    if (made) {
      if (dir.empty()) INUSE = JOINPATH(current, name);
      else if (dir.back() == ':') INUSE = CHANGEABLE(dir) + name;
      else INUSE = JOINPATH(dir, name);
    }
    SHOWSCREEN(SLOTFILE);
    RETURNTO(current);
    if (made) {
      ADDSCREENPICK(INUSE);
      return;
    }
  }
}

// ==== Write to ====

void WRITETO() {
  CURSOFF();
  std::string target;
  int16_t confirmed = 0;
  POPUP(" File name to write to ", 3, 7, 53, 9, confirmed, target, PATHLENGTH);
  if (confirmed == 0) return;
  std::string dir, name;
  SEP(target, dir, name);
  const std::string current = CURRENTDIR();
  int16_t choice = 0;
  if (!dir.empty()) {
    LOGDRIVE(4, 9, CHANGEABLE(dir), choice);
    RETURNTO(current);
    if (choice != 0) return;
  }
  std::string useDir, useName;
  SEP(INUSE, useDir, useName);
  if (!useDir.empty()) {
    LOGDRIVE(4, 9, CHANGEABLE(useDir), choice);
    if (choice != 0) return;
  }
  if (!useName.empty() && EXISTS(useName)) {
    EXECSHRINK("Copy " + QUOTEDNAME(INUSE) + " " + QUOTEDNAME(target), "", false);
    // A copy that did not arrive whole says so (a target that is a
    // directory or a pattern is left to COPY).
    SEARCHREC place;
    FINDFIRST(target, DIRECTORY, place);
    const bool folder = DOSERROR == 0 && (place.ATTR & DIRECTORY) != 0;
    if (!folder && target.find_first_of("?*") == std::string::npos && target.back() != '\\' &&
        target.back() != ':' && SIZEOF(target) != SIZEOF(useName))
      CANNOTCREATE(9);
  } else {
    MSG(4, 9, 5);
    WARNING();
    CURSOFF();
    GETKEY();
  }
  RETURNTO(current);
}

// ==== Directory, Change dir, Os shell ====

void LISTDIRECTORY() {
  SAVESCREEN(SLOTFILE);
  std::string mask = JOINPATH(CURRENTDIR(), "*.*");
  int16_t confirmed = 0;
  POPUP(" File mask ", 3, 8, 60, 10, confirmed, mask, PATHLENGTH);
  SHOWSCREEN(SLOTFILE);
  CURSOFF();
  if (confirmed != 0) SHOWDIR(mask);
  SHOWSCREEN(SLOTFILE);
}

void CHANGEDIR() {
  int16_t choice = 0;
  do {
    std::string path = CURRENTDIR();
    if (path.empty() || path.back() != '\\') path += '\\';
    int16_t confirmed = 0;
    POPUP(" Path of directory ", 3, 9, 60, 11, confirmed, path, PATHLENGTH);
    choice = 0;
    if (confirmed != 0) LOGDRIVE(4, 11, path, choice);
    SHOWSCREEN(SLOTFILE);
  } while (choice != 0);
}

void OSSHELL() {
  std::string command;
  int16_t confirmed = 0;
  POPUP(" Dos Command ", 3, 10, 60, 12, confirmed, command);
  if (confirmed == 0) return;
  if (!command.empty()) command[0] = char(std::toupper(static_cast<unsigned char>(command[0])));
  EXECONCLEARSCREEN(command, "Vornax . . . ", true);
  CURSOFF();
  CLRSCR();
}

}  // namespace

void FILEMENU(uint8_t CHR) {
  FILLPULLDOWN(SLOTFILE);
  switch (PULLDOWNMENU(SLOTFILE, CHR)) {
    case 1: LOADFILE(3, 4, 60, 6, 1); break;
    case 2: PICKFROMLIST(); break;
    case 3: NEWFILE(); break;
    case 4: WRITETO(); break;
    case 5: LISTDIRECTORY(); break;
    case 6: CHANGEDIR(); break;
    case 7: OSSHELL(); break;
    case 8: FINISHED = true; break;
    default: break;
  }
}

