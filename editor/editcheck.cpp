// The checker of command/ seen from the IDE: its problems as the engine's
// error list (an entry per problem, numbered from 1, whose text is the
// problem's), and the question before a run.
#include "editor/editcheck.h"

#include <vector>

#include "command/check.h"
#include "editor/bined.h"
#include "toolkit/vxmsg.h"
#include "toolkit/vxutil.h"

namespace {

// The list's entries end with one whose flag is 0; the engine moves their
// offsets with the text while it runs.
std::vector<ERRORENTRY> gList(1, ERRORENTRY{});
std::vector<std::string> gTexts;

const char* PROBLEMTEXT(uint16_t NUMBER) {
  return NUMBER >= 1 && NUMBER <= gTexts.size() ? gTexts[NUMBER - 1].c_str() : "";
}

// The DOS directory of a full DOS name ("C:\BATS" of "C:\BATS\MENU.BAT").
std::string DIRECTORYOF(const std::string& NAME) {
  const size_t sep = NAME.find_last_of("\\/");
  if (sep == std::string::npos) return std::string();
  return NAME.substr(0, sep == 0 || NAME[sep - 1] == ':' ? sep + 1 : sep);
}

std::string COUNTED(size_t N, std::string_view WHAT) {
  return std::to_string(N) + " " + std::string(WHAT) + (N == 1 ? "" : "s");
}

}  // namespace

void ATTACHERRORLIST(EDCB& ED, bool FRESH) {
  if (FRESH) {
    gList.assign(1, ERRORENTRY{});
    gTexts.clear();
  }
  ED.RESERVED1 = gList.data();
  ED.RESERVED2 = PROBLEMTEXT;
  ED.CHECK = CHECKEDITORTEXT;
}

std::string CHECKEDITORTEXT(EDCB& ED, std::string_view TEXT) {
  const std::vector<command::Problem> found = command::checkBatchText(TEXT, DIRECTORYOF(FILENAMEBINARYEDITOR(ED)));
  // An entry's number is 16 bits; a text has never held that many problems.
  const size_t n = std::min<size_t>(found.size(), UINT16_MAX);
  gList.assign(n + 1, ERRORENTRY{});
  gTexts.clear();
  for (size_t i = 0; i < n; ++i) {
    gList[i] = ERRORENTRY{1, uint32_t(found[i].offset), uint16_t(i + 1), 0};
    gTexts.push_back(found[i].text + (found[i].error ? "" : " (warning)"));
  }
  ED.RESERVED1 = gList.data();
  ED.RESERVED2 = PROBLEMTEXT;
  if (n == 0) return "No problems found";
  return COUNTED(n, "problem") + " found, Alt-X shows " + (n == 1 ? "it" : "them");
}

bool RUNANYWAY(std::string_view NAME, int Y) {
  std::vector<command::Problem> found;
  // A file that cannot be read runs, and the interpreter says why it fails.
  if (!command::checkBatchFile(NAME, found)) return true;
  size_t errors = 0;
  for (const command::Problem& p : found) errors += p.error ? 1 : 0;
  if (errors == 0) return true;
  TEXTBOX(22, Y, " " + COUNTED(errors, "problem") + " found, run anyway? (Y/N) ");
  WARNING();
  CURSOFF();
  return ANSWEREDYES();
}
