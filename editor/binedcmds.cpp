// The editor's commands: cursor movement, scrolling, editing, modes, the
// position history, markers and the error list; find, replace and the block
// commands are handed to their own files.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/binedwork.h"

namespace bined {

namespace {

void setModified(WORK& w) { w.ED->STATUS |= EDSTATTEXTMOD; }

// A tab's FILLER cells count as blank here, but its leading TABCHAR cell does not.
bool isBlank(uint16_t c) { return c == ' ' || c == FILLER; }

// The lowest row the cursor may take. Text rows count from 1 and the last one is kept free: 24
// rows give 23, and a window of a single row still gives 1.
int limitRow(const WORK& w) { return std::max(w.ROWS - 1, 1); }

// FILLER cells belong to no byte of the text, so a cursor left on one moves right to the next real
// cell, at most to column LBLASTCOL - 1.
void offFiller(WORK& w) {
  while (w.CX < LBLASTCOL - 1 && w.LB[w.CX] == FILLER) ++w.CX;
}

void clampColumn(WORK& w) { w.CX = std::clamp(w.CX, 0, LBLASTCOL - 1); }

// Makes line s current with the cursor on cell `col`.
bool gotoLine(WORK& w, uint32_t s, int col) {
  // The target waits in a tracked position because storing the edited line can change its length
  // and shift every line behind it. It is read back only after STORELINE; using `s` directly could
  // land in the middle of a line.
  w.POS[PTARGET] = s;
  if (!STORELINE(w)) return false;
  SETCURRENTLINE(w, LINESTART(w, w.POS[PTARGET]));
  LOADLINE(w);
  w.CX = col;
  clampColumn(w);
  offFiller(w);
  return true;
}

// Stops early on the last line, so a caller may ask for more lines than there are.
uint32_t linesForward(const WORK& w, uint32_t s, int n) {
  for (int i = 0; i < n && !ISLASTLINE(w, s); ++i) s = NEXTLINE(w, s);
  return s;
}

uint32_t linesBack(const WORK& w, uint32_t s, int n) {
  for (int i = 0; i < n && s > 0; ++i) s = PREVLINE(w, s);
  return s;
}

// Puts edited bytes back into the line buffer, refusing a line wider than the
// buffer holds (the bell sounds and nothing changes).
bool relayLine(WORK& w, const std::string& bytes, size_t cursorByte) {
  // Without its blanks at the end (npos + 1 is 0: a line of blanks only).
  const size_t kept = bytes.find_last_not_of(' ') + 1;
  // A null buffer makes EXPANDCELLS only measure, with tabs at their full width. The check comes
  // before SETLINE, so a refused edit leaves both the buffer and the cursor as they were.
  if (EXPANDCELLS(reinterpret_cast<const uint8_t*>(bytes.data()), kept, nullptr, 0) > LBTEXTCOLS) {
    BELL();
    return false;
  }
  // The cursor is handed over as a byte index, not a column, since an edit in front of a tab
  // changes how many cells that tab covers.
  SETLINE(w, bytes, cursorByte);
  MARKROW(w, w.CROW);
  return true;
}

// The column that Tab aligns to: a word right on the line above with only
// blanks as delimiters, or the first word of the current line when the cursor
// stands beyond the text above. -1 on the first line.
int alignColumn(WORK& w) {
  // With "ab  cd" above, a cursor on column 0 skips the word to 2 and the blanks to 4, and gets 4.
  // From 4 it gets 6, just past the text above. From 6 on, the first word of the current line
  // decides, which may lie left of the cursor.
  const uint32_t s = w.POS[PCURLINE];
  if (s == 0) return -1;
  const uint32_t above = PREVLINE(w, s);
  const uint32_t ce = CONTENTEND(w, above);
  std::array<uint16_t, LBCELLS> cells;
  cells.fill(' ');
  EXPANDCELLS(TEXTSPAN(w, above, ce - above), ce - above, cells.data(), LBCELLS);
  int len = LBCELLS;
  while (len > 0 && isBlank(cells[len - 1])) --len;
  int i = w.CX;
  if (i < len) {
    while (i < len && !isBlank(cells[i])) ++i;
    while (i < len && isBlank(cells[i])) ++i;
    return i;
  }
  const int own = LINELEN(w);
  for (int j = 0; j < own; ++j)
    if (!isBlank(w.LB[j])) return j;
  return w.CX;
}

void tabAlign(WORK& w) {
  const int target = alignColumn(w);
  if (target < 0) return;
  // Only insert mode with a target to the right puts blanks into the line, and the cursor follows
  // behind them. Otherwise the cursor alone moves, also to the left, and the text stays as it is.
  if ((w.ED->OPTIONS & EDOPTINSERT) && target > w.CX) {
    std::string bytes = LINEBYTES(w, 0, LBCELLS);
    const size_t k = size_t(BYTESBEFORE(w, w.CX));
    const size_t n = size_t(target - w.CX);
    bytes.insert(k, n, ' ');
    relayLine(w, bytes, k + n);
  } else {
    w.CX = std::min(target, LBLASTCOL - 1);
    offFiller(w);
  }
}

// Breaks the line at the cursor (or behind its last non-blank character).
void breakLine(WORK& w, bool follow) {
  // The byte index is taken from the line buffer before STORELINE and then held to the content end
  // of the stored line, so the break cannot fall behind the line's terminator.
  const int at = std::min(w.CX, LINELEN(w));
  const size_t k = size_t(BYTESBEFORE(w, at));
  if (!STORELINE(w)) return;
  const uint32_t s = w.POS[PCURLINE];
  const uint32_t pos = s + std::min<uint32_t>(uint32_t(k), CONTENTEND(w, s) - s);
  if (!REPLACETEXT(w, pos, 0, w.LFONLY ? "\n" : "\r\n")) return;
  // Tested after the terminator is in. A break at column 0 of an indented line therefore finds the
  // terminator at `s`, not a blank, and does not indent.
  const bool indent = (w.ED->OPTIONS & EDOPTINDENT) && TEXTBYTE(w, s) == ' ';
  // The part left above is a line the cursor has left: like any stored line
  // it keeps no blanks at its end.
  uint32_t cut = pos;
  while (cut > s && TEXTBYTE(w, cut - 1) == ' ') --cut;
  // Breaking "ab  cd" in front of the c has pos at s + 4 and cut at s + 2. Two blanks go, the
  // terminator slides down to cut, and the new line starts TERMLEN bytes behind it.
  DELETESPACE(w, cut, pos - cut);
  // The rows below the cursor move down by one, so just the opened row and the cursor's own row
  // need drawing for the break.
  SCROLLTEXT(w, w.CROW + 1, -1);
  MARKROW(w, w.CROW);
  LOADLINE(w);
  // INSERTLINE ends here, with the cursor still on the upper part in its old column.
  if (!follow) return;
  SETCURRENTLINE(w, cut + TERMLEN(w));
  LOADLINE(w);
  w.CX = 0;
  // The line above is now the upper part, so from column 0 the alignment finds its first word:
  // four blanks before that word give column 4.
  if (indent) tabAlign(w);
}

// Joins the next line to this one at the cursor, padding with blanks.
void joinNext(WORK& w) {
  const uint32_t s = w.POS[PCURLINE];
  if (ISLASTLINE(w, s)) return;
  if (!STORELINE(w)) return;
  // Measured after the store, since the line's end may have moved with it. The replacement runs
  // from the content end through the LF, so the whole terminator goes. With text 3 cells wide and
  // the cursor on column 5, two blanks take its place and the next line starts at the cursor.
  const uint32_t ce = CONTENTEND(w, s);
  const uint32_t le = LINEEND(w, s);
  const int width = EXPANDCELLS(TEXTSPAN(w, s, ce - s), ce - s, nullptr, 0);
  const int pad = std::max(w.CX - width, 0);
  if (!REPLACETEXT(w, ce, le + 1 - ce, std::string(size_t(pad), ' '))) return;
  LOADLINE(w);
  MARKFROM(w, w.CROW);
}

void wordLeft(WORK& w) {
  // Starts on the cell before the cursor, or on the line's last one when the cursor is beyond it.
  // In "foo bar", column 7 leads to 4 and column 4 to 0. With no word to the left, the cursor goes
  // to the end of the line above.
  int j = std::min(w.CX, LINELEN(w)) - 1;
  while (j >= 0 && ISDELIMITER(w.LB[j])) --j;
  if (w.CX == 0 || j < 0) {
    const uint32_t s = w.POS[PCURLINE];
    if (s == 0) return;
    if (gotoLine(w, PREVLINE(w, s), 0)) {
      w.CX = std::min(LINELEN(w), LBLASTCOL - 1);
      offFiller(w);
    }
    return;
  }
  while (j >= 0 && !ISDELIMITER(w.LB[j])) --j;
  w.CX = j + 1;
}

void wordRight(WORK& w) {
  const int len = LINELEN(w);
  // Skips the rest of the word and the delimiters behind it: in "foo bar" column 0 leads to 4, and
  // 4 to 7, the line's end. From there the next call searches the following lines.
  if (w.CX < len) {
    int i = w.CX;
    while (i < len && !ISDELIMITER(w.LB[i])) ++i;
    while (i < len && ISDELIMITER(w.LB[i])) ++i;
    w.CX = i;
    offFiller(w);
    return;
  }
  std::array<uint16_t, LBCELLS> cells;
  // These lines are read straight from the text, so nothing is stored until a word turns up. If
  // none does, the cursor stays where it is.
  for (uint32_t p = w.POS[PCURLINE]; !ISLASTLINE(w, p);) {
    p = NEXTLINE(w, p);
    const uint32_t ce = CONTENTEND(w, p);
    // EXPANDCELLS returns the full width even when the buffer is smaller, so the cap keeps the
    // loop inside `cells`.
    const int width = std::min(EXPANDCELLS(TEXTSPAN(w, p, ce - p), ce - p, cells.data(), LBCELLS), LBCELLS);
    for (int i = 0; i < width; ++i) {
      if (!ISDELIMITER(cells[i])) {
        gotoLine(w, p, i);
        return;
      }
    }
  }
}

void deleteWord(WORK& w) {
  if (w.CX >= LINELEN(w)) {
    joinNext(w);
    return;
  }
  std::string bytes = LINEBYTES(w, 0, LBCELLS);
  const size_t k = size_t(BYTESBEFORE(w, w.CX));
  // The byte under the cursor decides how much goes: a run of blanks, a word without the blanks
  // behind it, or a single other delimiter. In "a;;b" at column 1 one semicolon goes; a tab also
  // goes alone.
  const uint8_t c = uint8_t(bytes[k]);
  size_t e = k + 1;
  if (c == ' ') {
    while (e < bytes.size() && bytes[e] == ' ') ++e;
  } else if (!ISDELIMITER(c)) {
    while (e < bytes.size() && !ISDELIMITER(uint8_t(bytes[e]))) ++e;
  }
  bytes.erase(k, e - k);
  relayLine(w, bytes, k);
}

void deleteLine(WORK& w) {
  // The line is not stored first: edits still in the buffer go with it. The following line then
  // starts at the same offset, so PCURLINE stays right and LOADLINE fetches the new content. The
  // last line has no successor to move up and is only emptied.
  const uint32_t s = w.POS[PCURLINE];
  if (ISLASTLINE(w, s)) {
    DELETESPACE(w, s, CONTENTEND(w, s) - s);
  } else {
    DELETESPACE(w, s, NEXTLINE(w, s) - s);
    SCROLLTEXT(w, w.CROW, 1);
  }
  w.PARTIAL = false;
  LOADLINE(w);
  MARKROW(w, w.CROW);
  clampColumn(w);
  offFiller(w);
}

void pageMove(WORK& w, bool down) {
  if (!STORELINE(w)) return;
  // One row less than the window, so a line stays in view across the page. Top and cursor line
  // move by the same count, which keeps the cursor's row unless an end of the text cuts one of
  // them short.
  const int n = w.ROWS - 1;
  const uint32_t cur = w.POS[PCURLINE];
  if (down) {
    // The top moves first because SETCURRENTLINE works out the cursor's row from it; against the
    // old top it would scroll the window itself.
    w.POS[PTOP] = linesForward(w, w.POS[PTOP], n);
    SETCURRENTLINE(w, linesForward(w, cur, n));
  } else {
    w.POS[PTOP] = linesBack(w, w.POS[PTOP], n);
    SETCURRENTLINE(w, linesBack(w, cur, n));
  }
  MARKALL(w);
  LOADLINE(w);
  offFiller(w);
}

void scrollUp(WORK& w) {
  const uint32_t top = w.POS[PTOP];
  if (top == 0 || !STORELINE(w)) return;
  SCROLLTEXT(w, 1, -1);
  w.POS[PTOP] = PREVLINE(w, top);
  // On the lowest row allowed, the cursor keeps its row and takes the line before. Elsewhere it
  // keeps its line, which is now one row further down.
  if (w.CROW + 1 > limitRow(w)) {
    w.POS[PCURLINE] = PREVLINE(w, w.POS[PCURLINE]);
    w.LOADED = false;
    LOADLINE(w);
    offFiller(w);
  } else {
    ++w.CROW;
  }
}

void scrollDown(WORK& w) {
  const uint32_t top = w.POS[PTOP];
  uint32_t p = top;
  // Every row but the last must have a line after it, so scrolling ends once a single empty row
  // shows at the bottom.
  for (int i = 0; i < w.ROWS - 1; ++i) {
    if (ISLASTLINE(w, p)) return;
    p = NEXTLINE(w, p);
  }
  if (!STORELINE(w)) return;
  SCROLLTEXT(w, 1, 1);
  w.POS[PTOP] = NEXTLINE(w, top);
  // The cursor's line is leaving at the top, so the cursor passes to the next line and stays on
  // row 1.
  if (w.CROW - 1 < 1) {
    w.POS[PCURLINE] = NEXTLINE(w, w.POS[PCURLINE]);
    w.LOADED = false;
    LOADLINE(w);
    offFiller(w);
  } else {
    --w.CROW;
  }
}

void errorJump(WORK& w, bool next) {
  ERRORENTRY* list = ERRORLIST(w);
  if (!STORELINE(w)) return;
  const uint32_t here = CURSOROFFSET(w);
  const ERRORENTRY* found = nullptr;
  // The list ends at the first entry whose FLAG is not 1, and a null list is empty. Forward takes
  // the first match and backward the last, so the entries must be in ascending order of OFFSET to
  // give the nearest error.
  for (const ERRORENTRY* e = list; e && e->FLAG == 1; ++e) {
    if (next && (e->OFFSET > here || (here == 0 && e->OFFSET == 0))) {
      found = e;
      break;
    }
    if (!next && e->OFFSET < here) found = e;
  }
  if (!found) {
    NOTICE(w, "*** No Errors Found");
    return;
  }
  GOTOOFFSET(w, found->OFFSET);
  const char* text = w.ED->RESERVED2 ? w.ED->RESERVED2(found->NUMBER) : "";
  SHOWMESSAGE(w, "Error " + std::to_string(found->NUMBER) + ": " + (text ? text : ""));
  // SHOWMESSAGE clears WARNING, so it has to be set afterwards.
  w.WARNING = true;
}

// ^O C: the caller's check of the text as it stands fills the error list,
// and its notice stays on the status line until the next key. Without a
// check the key does nothing.
void checkText(WORK& w) {
  if (!w.ED->CHECK || !STORELINE(w)) return;
  // Built after the store, so the check sees the line being edited too. The view points into the
  // text and copies nothing.
  const std::string_view text(reinterpret_cast<const char*>(TEXTSPAN(w, 0, TEXTEND(w))), TEXTEND(w));
  SHOWMESSAGE(w, w.ED->CHECK(*w.ED, text));
  w.WARNING = true;
}

}  // namespace

bool ISDELIMITER(uint16_t c) {
  static const char delims[] = "<>,[].*+-/$:=(){}^#\\';\t ";
  // Zero is ruled out first because strchr would match it with the string's own terminator. Bytes
  // from 80h up count as parts of words.
  return c == FILLER || (c < 0x80 && c != 0 && std::strchr(delims, int(c)) != nullptr);
}

ERRORENTRY* ERRORLIST(WORK& w) { return w.ED ? w.ED->RESERVED1 : nullptr; }

bool GOTOOFFSET(WORK& w, uint32_t p) {
  w.POS[PTARGET] = p;
  if (!STORELINE(w)) return false;
  p = w.POS[PTARGET];
  const uint32_t last = w.END - (TERMLEN(w) - 1);
  p = std::min(p, last);
  const uint32_t s = LINESTART(w, p);
  SETCURRENTLINE(w, s);
  LOADLINE(w);
  // An offset inside the line's terminator becomes the end of its content. Laying the loaded line
  // out again through SETLINE turns the byte index into a column, tabs included.
  const uint32_t k = std::min(p, CONTENTEND(w, s)) - s;
  SETLINE(w, LINEBYTES(w, 0, LBCELLS), k);
  return true;
}

void TYPECHAR(WORK& w, uint8_t c) {
  setModified(w);
  if (w.CX >= LBLASTCOL - 1) {
    BELL();
    return;
  }
  std::string bytes = LINEBYTES(w, 0, LBCELLS);
  const size_t k = size_t(BYTESBEFORE(w, w.CX));
  // Overwriting replaces one byte, so typing over a tab removes all its cells and the text behind
  // it moves left.
  if (w.ED->OPTIONS & EDOPTINSERT) bytes.insert(k, 1, char(c));
  else bytes[k] = char(c);
  relayLine(w, bytes, k + 1);
}

void RUNCOMMAND(WORK& w, uint16_t command) {
  const uint32_t s = w.POS[PCURLINE];
  switch (command) {
    case NEWLINE:
      if (w.ED->OPTIONS & EDOPTINSERT) {
        setModified(w);
        breakLine(w, true);
      } else {
        // In overwrite mode the key splits nothing: it goes to the start of the next line, or of
        // the same line when that is the last.
        gotoLine(w, ISLASTLINE(w, s) ? s : NEXTLINE(w, s), 0);
      }
      break;
    case CHARLEFT:
      // Backwards the cursor runs over a tab's FILLER cells to its TABCHAR cell; offFiller would
      // push it right again.
      if (w.CX > 0) --w.CX;
      while (w.CX > 0 && w.LB[w.CX] == FILLER) --w.CX;
      break;
    case CHARRIGHT:
      if (w.CX < LBLASTCOL - 1) ++w.CX;
      offFiller(w);
      break;
    case WORDLEFT: wordLeft(w); break;
    case WORDRIGHT: wordRight(w); break;
    case LINEUP:
      if (s > 0) gotoLine(w, PREVLINE(w, s), w.CX);
      break;
    case LINEDOWN:
      if (!ISLASTLINE(w, s)) gotoLine(w, NEXTLINE(w, s), w.CX);
      break;
    case SCROLLUP: scrollUp(w); break;
    case SCROLLDOWN: scrollDown(w); break;
    case PAGEUP: pageMove(w, false); break;
    case PAGEDOWN: pageMove(w, true); break;
    case LINEHOME: w.CX = 0; break;
    case LINEENDCMD:
      w.CX = std::min(LINELEN(w), LBLASTCOL - 1);
      offFiller(w);
      break;
    case WINDOWTOP: gotoLine(w, w.POS[PTOP], w.CX); break;
    // Row 1 is the top line, so a limit of 23 takes 22 steps, fewer in a short text.
    case WINDOWBOTTOM: gotoLine(w, linesForward(w, w.POS[PTOP], limitRow(w) - 1), w.CX); break;
    case FILETOP: gotoLine(w, 0, 0); break;
    case FILEBOTTOM:
      // The column is set only after the move, because LINELEN measures the line now in the
      // buffer.
      if (gotoLine(w, LINESTART(w, w.END), 0)) {
        w.CX = std::min(LINELEN(w), LBLASTCOL - 1);
        offFiller(w);
      }
      break;
    case PREVERROR: errorJump(w, false); break;
    case NEXTERROR: errorJump(w, true); break;
    case BLOCKTOP: GOTOOFFSET(w, w.POS[PBLOCKSTART]); break;
    case BLOCKBOTTOM: GOTOOFFSET(w, w.POS[PBLOCKEND]); break;
    case PREVPOSITION:
      // The column is kept apart from the offset, so a place beyond the end of its line can be
      // returned to as well.
      gotoLine(w, LINESTART(w, std::min(w.POS[PHISTOLD], w.END)), w.HISTCOL[1]);
      break;
    case GOMARKER0: case GOMARKER0 + 1: case GOMARKER0 + 2: case GOMARKER0 + 3:
      GOTOOFFSET(w, w.POS[PMARK0 + (command - GOMARKER0)]);
      break;
    case TOGGLEINSERT:
      w.ED->OPTIONS ^= EDOPTINSERT;
      w.STATUSDRAWN = false;
      break;
    case INSERTLINE:
      setModified(w);
      breakLine(w, false);
      break;
    case DELETELINE:
      setModified(w);
      deleteLine(w);
      break;
    case DELETEEOL:
      setModified(w);
      // Only the buffer is blanked; the text keeps the old line until the next store, so
      // RESTORELINE can still bring it back.
      for (int i = w.CX; i < LBCELLS; ++i) w.LB[i] = ' ';
      MARKROW(w, w.CROW);
      break;
    case DELETEWORD:
      setModified(w);
      deleteWord(w);
      break;
    case DELETECHAR: {
      setModified(w);
      std::string bytes = LINEBYTES(w, 0, LBCELLS);
      const size_t k = size_t(BYTESBEFORE(w, w.CX));
      if (k < bytes.size()) bytes.erase(k, 1);
      relayLine(w, bytes, k);
      break;
    }
    case DELETELEFT:
      setModified(w);
      if (w.CX == 0) {
        // At column 0 the cursor first goes to the end of the line above, and joinNext then pulls
        // this line up behind it.
        if (s > 0 && gotoLine(w, PREVLINE(w, s), 0)) {
          w.CX = std::min(LINELEN(w), LBLASTCOL - 1);
          joinNext(w);
        }
      } else {
        std::string bytes = LINEBYTES(w, 0, LBCELLS);
        const size_t k = size_t(BYTESBEFORE(w, w.CX));
        bytes.erase(k - 1, 1);
        relayLine(w, bytes, k - 1);
      }
      break;
    case SETMARKER0: case SETMARKER0 + 1: case SETMARKER0 + 2: case SETMARKER0 + 3:
      // The offset counts in the text, so the line must be stored first. The marker is a tracked
      // position and moves with later edits.
      if (STORELINE(w)) w.POS[PMARK0 + (command - SETMARKER0)] = CURSOROFFSET(w);
      break;
    case TABCMD:
      setModified(w);
      // The option chooses between a real tab character and moving to the column found from the
      // words above.
      if (w.ED->OPTIONS & EDOPTTAB) TYPECHAR(w, TABCHAR);
      else tabAlign(w);
      break;
    case TOGGLEINDENT:
      w.ED->OPTIONS ^= EDOPTINDENT;
      w.STATUSDRAWN = false;
      break;
    case TOGGLETAB:
      w.ED->OPTIONS ^= EDOPTTAB;
      w.STATUSDRAWN = false;
      break;
    case CHECKTEXT: checkText(w); break;
    case RESTORELINE:
      setModified(w);
      // Edits live in the line buffer until STORELINE, so loading again brings back the line as
      // last stored.
      LOADLINE(w);
      offFiller(w);
      MARKROW(w, w.CROW);
      break;
    case LITERAL: {
      SHOWPREFIX(w, "^P");
      // The next byte goes into the line as it comes, which lets control characters be typed; a
      // blank cancels.
      const uint8_t b = READBYTE(w);
      if (b != ' ') TYPECHAR(w, b);
      break;
    }
    case FIND: FINDCOMMAND(w); break;
    case REPLACE: REPLACECOMMAND(w); break;
    case FINDAGAIN: FINDNEXTCOMMAND(w); break;
    case UNDO: UNDOCOMMAND(w); break;
    case REDO: REDOCOMMAND(w); break;
    default:
      // The block commands; the numbers without an action do nothing.
      BLOCKCOMMAND(w, command);
      break;
  }
}

}  // namespace bined
