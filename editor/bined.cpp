// The engine's entry operations over the control block, and the editing loop.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "console/crt.h"
#include "console/shutdown.h"
#include "editor/bined.h"
#include "editor/binedwork.h"

namespace bined {

void WORKDELETER::operator()(WORK* w) const noexcept { delete w; }

namespace {

constexpr ATTRARRAY MONOARRAY{0x0F, 0x07, 0x07, 0x70};
constexpr ATTRARRAY BWARRAY{0x0F, 0x07, 0x07, 0x70};
constexpr ATTRARRAY COLORARR{0x0E, 0x07, 0x03, 0x1E};

void historyShift(WORK& w) {
  w.POS[PHISTOLD] = w.POS[PHISTNEW];
  w.HISTCOL[1] = w.HISTCOL[0];
  w.POS[PHISTNEW] = w.POS[PCURLINE];
  w.HISTCOL[0] = uint16_t(w.CX);
}

// Leaves the editor: the screen finished, the line stored, the line end that
// the run appended replaced by 1Ah. False when the line cannot be stored: the
// user is told and goes on editing, so no typed text is lost.
bool leave(WORK& w) {
  EDCB& ed = *w.ED;
  DRAWROWS(w, true);
  if (!KEYWAITING(w)) UPDATESTATUS(w);
  if (!STORELINE(w)) return false;
  UNDOCLOSE(w);
  ed.CURSORPOS = CURSOROFFSET(w);
  WINDMIN = w.SAVEDWINDMIN;
  WINDMAX = w.SAVEDWINDMAX;
  WINDOW((WINDMIN & 0xFF) + 1, (WINDMIN >> 8) + 1, (WINDMAX & 0xFF) + 1, (WINDMAX >> 8) + 1);
  GOTOXY(1, (WINDMAX >> 8) - (WINDMIN >> 8) + 1);
  TEXTATTR = w.ATTR.TEXT;
  // Outside a run the text is one piece, as the next run finds it.
  CLOSEGAP(w);
  UNDOLEAVE(w);
  const uint32_t eot = w.END - (TERMLEN(w) - 1);
  w.TEXT[eot] = EOFMARK;
  ed.EOTEXT = eot;
  ed.BLOCKSTART = std::min(w.POS[PBLOCKSTART], eot);
  ed.BLOCKEND = std::min(w.POS[PBLOCKEND], eot);
  w.RUNNING = false;
  return true;
}

}  // namespace
}  // namespace bined

using namespace bined;

uint16_t INITBINARYEDITOR(int EXITLINE, EDCB& EDDATA, uint32_t DATALEN, uint8_t CX1, uint8_t CY1,
                          uint8_t CX2, uint8_t CY2, bool WAITFORRETRACE, uint16_t COPTIONS,
                          std::string_view DEFEXTENSION, const uint8_t* EXITTABLE,
                          EVENTPROC USEREVENTPROCPTR, bool& INITBINCALLED) {
  if (DATALEN <= WORKSTORAGE) return 1;
  const uint32_t bufsize = DATALEN - WORKSTORAGE;
  // A work area of the same size is taken over with the text it holds, so a
  // new job can resume on it; another one goes first, so two never coexist.
  if (!EDDATA.DATAPTR || EDDATA.DATASEGLEN != DATALEN) {
    EDDATA.DATAPTR.reset();
    std::unique_ptr<WORK, WORKDELETER> work(new (std::nothrow) WORK);
    if (!work) return 1;
    try {
      work->TEXT.resize(size_t(bufsize) + 2);
      work->TEXT[0] = 0;
    } catch (const std::bad_alloc&) {
      return 1;
    }
    EDDATA.DATAPTR = std::move(work);
  }
  WORK& w = *EDDATA.DATAPTR;
  w.ED = &EDDATA;
  EDDATA.X1 = uint8_t(CX1 - 1);
  EDDATA.Y1 = uint8_t(CY1 - 1);
  EDDATA.X2 = uint8_t(CX2 - 1);
  EDDATA.Y2 = uint8_t(CY2 - 1);
  EDDATA.DATASEGLEN = DATALEN;
  EDDATA.OPTIONS = COPTIONS;
  EDDATA.FILESTR = w.FILEBUF;
  EDDATA.COMMANDS = w.CMDBUF;
  EDDATA.RESERVED1 = w.ERRBUF;
  EDDATA.RESERVED2 = nullptr;
  EDDATA.EVENT = USEREVENTPROCPTR;
  EDDATA.MISTRUCT = &w.MI;
  EDDATA.COMTAB = EXITTABLE;
  w.MI.CISTRUCT = &w.CI;
  w.MI.DEFEXT = w.DEFEXTBUF;
  std::memset(w.DEFEXTBUF, 0, sizeof w.DEFEXTBUF);
  const size_t extLen = std::min(DEFEXTENSION.size(), sizeof w.DEFEXTBUF - 1);
  std::memcpy(w.DEFEXTBUF, DEFEXTENSION.data(), extLen);
  w.CI.CRTSNOW = WAITFORRETRACE ? 0xFF : 0;
  w.CI.ATTRMONO = MONOARRAY;
  w.CI.ATTRBW = BWARRAY;
  w.CI.ATTRCOLOR = COLORARR;
  if (!INITBINCALLED) {
    EDDATA.EOTEXT = 0;
    w.HISTORYKEPT = false;
    EDDATA.CURSORPOS = uint32_t(EXITLINE);
    EDDATA.BLOCKSTART = EDDATA.BLOCKEND = 0;
    EDDATA.STATUS = 0;
  }
  INITBINCALLED = true;
  // The editor's own part: the installation area with the key tables, the
  // video and the buffer.
  w.MI.EISTRUCT = &INSTALLEDKEYS;
  SETUPVIDEO(w);
  w.FINDSTR.clear();
  w.REPLSTR.clear();
  w.OPTSTR.clear();
  w.BLOCKNAME.clear();
  w.REPLACING = false;
  EDDATA.BUFFER = w.TEXT.data();
  EDDATA.BUFSIZE = bufsize;
  EDDATA.EOTEXT = std::min(EDDATA.EOTEXT, bufsize);
  ACTIVE = &EDDATA;
  SETSHUTDOWNHOOK(RESCUEACTIVE);
  return 0;
}

void RESETBINARYEDITOR(EDCB& EDDATA) {
  WORK& w = *EDDATA.DATAPTR;
  EDDATA.STATUS = 0;
  EDDATA.BLOCKSTART = EDDATA.BLOCKEND = 0;
  w.POS.fill(0);
  w.HISTCOL.fill(0);
  w.COUNTVALID = false;
  w.HS = 0;
  w.CROW = 1;
  w.LOADED = false;
  // A text read anew starts its own history at the next run.
  w.HISTORYKEPT = false;
}

uint16_t USEBINARYEDITOR(EDCB& EDDATA, std::string_view STARTCOMMANDS) {
  WORK& w = *EDDATA.DATAPTR;
  w.ED = &EDDATA;
  if (!STARTCOMMANDS.empty()) {
    const size_t n = std::min(STARTCOMMANDS.size(), sizeof w.CMDBUF - 1);
    std::memcpy(w.CMDBUF, STARTCOMMANDS.data(), n);
    w.CMDBUF[n] = 0;
  }
  const uint32_t eot = EDDATA.EOTEXT;
  if (w.LFONLY) {
    w.TEXT[eot] = LF;
    w.END = eot;
  } else {
    w.TEXT[eot] = CR;
    w.TEXT[eot + 1] = LF;
    w.END = eot + 1;
  }
  w.GAP = w.END + 1;
  w.POS[PBLOCKSTART] = std::min<uint32_t>(EDDATA.BLOCKSTART, eot);
  w.POS[PBLOCKEND] = std::min<uint32_t>(EDDATA.BLOCKEND, eot);
  for (uint32_t& p : w.POS) p = std::min(p, w.END);
  w.POS[PTOP] = LINESTART(w, w.POS[PTOP]);
  w.POS[PCURLINE] = LINESTART(w, w.POS[PCURLINE]);
  w.RUNNING = true;
  w.WARNING = false;
  w.EXITREQUEST = -1;
  w.PENDING.clear();
  // The text may have changed since the last run: the line comes from it anew.
  w.LOADED = false;
  UNDORESUME(w);
  SETGEOMETRY(w);
  w.SAVEDWINDMIN = WINDMIN;
  w.SAVEDWINDMAX = WINDMAX;
  if (!(EDDATA.OPTIONS & EDOPTNOUPDATE)) {
    MARKALL(w);
    w.STATUSDRAWN = false;
    WINDOW(EDDATA.X1 + 1, EDDATA.Y1 + 1, EDDATA.X1 + w.WIDTH + 1, EDDATA.Y1 + w.ROWS + 1);
    GOTOOFFSET(w, EDDATA.CURSORPOS);
    if (EDDATA.OPTIONS & EDOPTERRORJUMP) RUNCOMMAND(w, NEXTERROR);
  }
  for (;;) {
    ENSURELINE(w);
    while (w.CX < LBLASTCOL - 1 && w.LB[w.CX] == FILLER) ++w.CX;
    w.POS[PTOP] = LINESTART(w, w.POS[PTOP]);
    ADJUSTHSCROLL(w);
    DRAWROWS(w, false);
    if (w.WARNING) {
      // The warning stays until a key comes; that key is then processed.
      // Meanwhile the cursor stands in the text, where an error jump put it.
      PLACECURSOR(w);
      UNREADBYTE(w, READBYTE(w));
      w.WARNING = false;
      w.STATUSDRAWN = false;
    }
    CLEARPREFIX(w);
    if (!KEYWAITING(w)) UPDATESTATUS(w);
    PLACECURSOR(w);
    const KEYRESULT key = READKEYSEQUENCE(w);
    switch (key.KIND) {
      case KEYRESULT::CHAR:
        TYPECHAR(w, uint8_t(key.VALUE));
        break;
      case KEYRESULT::EXIT:
        if (leave(w)) return key.VALUE;
        break;
      case KEYRESULT::COMMAND:
        if (key.VALUE == ENDEDIT) {
          if (leave(w)) return EDEXITOWN;
          break;
        }
        historyShift(w);
        RUNCOMMAND(w, key.VALUE);
        // Each command is a step of its own; typed characters gather until
        // the next command.
        UNDOCLOSE(w);
        // An exit key typed at a prompt ends the run at once.
        if (w.EXITREQUEST >= 0) {
          const uint16_t code = uint16_t(w.EXITREQUEST);
          w.EXITREQUEST = -1;
          if (leave(w)) return code;
        }
        break;
      case KEYRESULT::MOUSE:
        MOUSECOMMAND(w);
        UNDOCLOSE(w);
        break;
      case KEYRESULT::PASTE:
        UNDOCLOSE(w);
        PASTECOMMAND(w);
        UNDOCLOSE(w);
        break;
      case KEYRESULT::NONE:
        break;
    }
  }
}

bool MODIFIEDFILEBINARYEDITOR(const EDCB& EDDATA) { return EDDATA.STATUS & EDSTATTEXTMOD; }

std::string FILENAMEBINARYEDITOR(const EDCB& EDDATA) {
  return EDDATA.FILESTR ? std::string(EDDATA.FILESTR) : std::string();
}

void RELEASEBINARYEDITORHEAP(EDCB& EDDATA) {
  if (ACTIVE == &EDDATA) ACTIVE = nullptr;
  EDDATA.DATAPTR.reset();
  EDDATA.FILESTR = EDDATA.COMMANDS = nullptr;
  EDDATA.RESERVED1 = nullptr;
  EDDATA.MISTRUCT = nullptr;
  EDDATA.BUFFER = nullptr;
  EDDATA.BUFSIZE = 0;
}
