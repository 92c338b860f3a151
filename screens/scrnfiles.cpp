// The screen file in use: its full name and its own directory.
#include "screens/scrnfiles.h"

#include "console/crt.h"
#include "dos/dos.h"
#include "toolkit/int24.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxpaths.h"
#include "toolkit/vxtools.h"
#include "toolkit/vxutil.h"

void NOTSAVED(uint16_t CODE) {
  constexpr std::string_view HEAD = " Screen not saved: ", TAIL = ", hit any key to continue. ";
  const std::string reason = IOERRORTEXT(uint16_t(CODE & 0xFF));
  // With 80 columns the reason gets 80 - 7 - 19 - 27 = 27 characters; a longer one is cut so that
  // the key hint after it still fits.
  const size_t room = size_t(SCREENCOLS - 7) - HEAD.size() - TAIL.size();
  ANSWERBOX(5, 10, std::string(HEAD) + reason.substr(0, room) + std::string(TAIL));
}

std::string FULLNAMEOF(std::string_view PATH) {
  if (PATH.size() >= 3 && PATH[1] == ':' && PATH[2] == '\\') return std::string(PATH);
  std::string dir;
  if (PATH.size() >= 2 && PATH[1] == ':') {
    // Clearing bit 0x20 turns a lower-case letter into its capital: 'c' becomes 'C', which gives
    // drive 3, as 0 stands for the current drive.
    const char letter = char(PATH[0] & ~0x20);
    GETDIR(uint8_t(letter - 'A' + 1), dir);
    const bool valid = EDINT24RESULT() == 0;
    return valid ? JOINPATH(dir, PATH.substr(2)) : std::string(PATH);
  }
  GETDIR(0, dir);
  EDINT24RESULT();
  // A path from the root lacks only the drive, so just the "C:" of the current directory goes
  // before it.
  if (!PATH.empty() && PATH[0] == '\\') return dir.substr(0, 2) + std::string(PATH);
  return JOINPATH(dir, PATH);
}

bool ENTERFILEDIRECTORY(std::string_view PATH, std::string& NAME, std::string& SAVED) {
  std::string dir;
  SEP(PATH, dir, NAME);
  if (!dir.empty() && dir.back() == ':') dir += '\\';
  // SAVED is filled before the first return, so callers can pass it to LEAVEFILEDIRECTORY even
  // after a false result.
  GETDIR(0, SAVED);
  EDINT24RESULT();
  if (dir.empty()) return true;
  CHDIR(dir);
  if (EDINT24RESULT() == 0) return true;
  CHDIR(SAVED);
  EDINT24RESULT();
  return false;
}

void LEAVEFILEDIRECTORY(const std::string& SAVED) {
  CHDIR(SAVED);
  EDINT24RESULT();
}

