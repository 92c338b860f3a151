// The block commands: marking, hiding, copying, moving and deleting the
// block, reading a file in as a new block, writing the block to a file and
// printing it. The block is two tracked positions, so every change of the
// text keeps it right.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/dosio.h"
#include "dos/replacefile.h"
#include "editor/bined.h"
#include "editor/binedwork.h"

namespace bined {

namespace {

bool shown(const WORK& w) { return w.ED->OPTIONS & EDOPTBLOCK; }
void show(WORK& w) {
  w.ED->OPTIONS |= EDOPTBLOCK;
  MARKALL(w);
}
void setModified(WORK& w) { w.ED->STATUS |= EDSTATTEXTMOD; }

// The text changed under the line buffer: the line comes from the text anew.
void textChanged(WORK& w) {
  w.LOADED = false;
  w.PARTIAL = false;
  w.POS[PTOP] = LINESTART(w, w.POS[PTOP]);
  MARKALL(w);
}

// The insertion point of copy, move and read: the cursor's text position. A
// cursor beyond the end of its line first gets blanks up to it, so that the
// inserted text starts at the cursor's column. The line must be stored.
bool insertionPoint(WORK& w, uint32_t& p) {
  const uint32_t s = w.POS[PCURLINE];
  const uint32_t ce = CONTENTEND(w, s);
  const int width = EXPANDCELLS(TEXTSPAN(w, s, ce - s), ce - s, nullptr, 0);
  if (w.CX <= width) {
    p = s + std::min<uint32_t>(uint32_t(BYTESBEFORE(w, w.CX)), ce - s);
    return true;
  }
  const uint32_t pad = uint32_t(w.CX - width);
  // A block that begins right at the line end stays behind the blanks.
  const bool blockHere = w.POS[PBLOCKSTART] == ce;
  if (!REPLACETEXT(w, ce, 0, std::string(pad, ' '))) return false;
  if (blockHere) w.POS[PBLOCKSTART] += pad;
  textChanged(w);
  p = ce + pad;
  return true;
}

// Copy and Move: a copy of the block at the insertion point, which becomes
// the block. Nothing when the block is hidden or empty, or the point lies
// strictly inside it. Returns the place the old block now has, or false.
bool copyBlock(WORK& w, uint32_t& oldStart) {
  if (!shown(w) || w.POS[PBLOCKSTART] >= w.POS[PBLOCKEND]) return false;
  if (!STORELINE(w)) return false;
  // Storing the line may have taken the whole block away.
  if (w.POS[PBLOCKSTART] >= w.POS[PBLOCKEND]) return false;
  const uint32_t here = CURSOROFFSET(w);
  if (w.POS[PBLOCKSTART] < here && here < w.POS[PBLOCKEND]) return false;
  setModified(w);
  uint32_t p = 0;
  if (!insertionPoint(w, p)) return false;
  const uint32_t bs = w.POS[PBLOCKSTART];
  const uint32_t len = w.POS[PBLOCKEND] - bs;
  if (!REPLACETEXT(w, p, 0, TEXTBYTES(w, bs, bs + len))) return false;
  // The block moved up when it lay at or behind the insertion point.
  oldStart = bs >= p ? bs + len : bs;
  w.POS[PBLOCKSTART] = p;
  w.POS[PBLOCKEND] = p + len;
  textChanged(w);
  return true;
}

void moveBlock(WORK& w) {
  const uint32_t bs = w.POS[PBLOCKSTART], be = w.POS[PBLOCKEND];
  if (shown(w) && bs < be && w.POS[PTOP] >= bs && w.POS[PTOP] < be) w.POS[PTOP] = be;
  uint32_t oldStart = 0;
  if (!copyBlock(w, oldStart)) return;
  // The copy's length: storing the line being edited may have moved the
  // block's ends since they were read above.
  DELETESPACE(w, oldStart, w.POS[PBLOCKEND] - w.POS[PBLOCKSTART]);
  textChanged(w);
  GOTOOFFSET(w, w.POS[PBLOCKSTART]);
}

void deleteBlock(WORK& w) {
  if (!STORELINE(w) || !shown(w)) return;
  setModified(w);
  const uint32_t bs = w.POS[PBLOCKSTART], be = w.POS[PBLOCKEND];
  const uint32_t line = LINESTART(w, bs);
  if (w.POS[PHISTNEW] >= bs && w.POS[PHISTNEW] < be) w.POS[PHISTNEW] = line;
  if (be > bs) DELETESPACE(w, bs, be - bs);
  w.POS[PBLOCKSTART] = w.POS[PBLOCKEND] = line;
  textChanged(w);
  const int col = w.CX;
  SETCURRENTLINE(w, line);
  LOADLINE(w);
  w.CX = col;
}

// The word at the cursor, or the next one, becomes the block.
void markWord(WORK& w) {
  ENSURELINE(w);
  if (w.CX < LINELEN(w) && !ISDELIMITER(w.LB[w.CX])) {
    while (w.CX > 0 && !ISDELIMITER(w.LB[w.CX - 1])) --w.CX;
  } else {
    RUNCOMMAND(w, WORDRIGHT);
    ENSURELINE(w);
  }
  int e = w.CX;
  while (e < LBLASTCOL && !ISDELIMITER(w.LB[e])) ++e;
  const int startBytes = BYTESBEFORE(w, w.CX);
  const int endBytes = BYTESBEFORE(w, e);
  if (!STORELINE(w)) return;
  const uint32_t s = w.POS[PCURLINE];
  const uint32_t ce = CONTENTEND(w, s);
  w.POS[PBLOCKSTART] = std::min(s + uint32_t(startBytes), ce);
  w.POS[PBLOCKEND] = std::min(s + uint32_t(endBytes), ce);
  show(w);
}

// A block file name from the prompt, completed to a full path in its own
// case; false when the answer is empty, stops at a character not allowed in
// names, or the prompt was abandoned.
bool askFileName(WORK& w, const std::string& prompt, std::string& name) {
  if (!PROMPT(w, prompt, w.BLOCKNAME, FILENAMEMAX) || w.BLOCKNAME.empty()) return false;
  bool stopped = false;
  name = EXPANDPATH(w.BLOCKNAME, w.DEFEXTBUF, &stopped);
  return !stopped;
}

void readBlock(WORK& w) {
  if (!STORELINE(w)) return;
  std::string name;
  DOSFILE f;
  for (;;) {
    if (!askFileName(w, "Read block from file", name)) return;
    ASSIGN(f, name);
    RESET(f, 1);
    if (IORESULT() == 0) break;
    NOTICE(w, "File " + SHOWABLENAME(name) + " not found");
  }
  uint32_t p = 0;
  const bool room = FREEBYTES(w) >= WARNFREE;
  const bool placed = room && insertionPoint(w, p);
  if (!placed || FREEBYTES(w) < WARNFREE) {
    CLOSE(f);
    IORESULT();
    // A failed insertion point has told the user already.
    if (!room || placed) NOTICE(w, "ERROR: Out of space");
    return;
  }
  // One read of the room there is, less 500 bytes: a file that fills it
  // all does not fit.
  const uint32_t gap = FREEBYTES(w) - WARNFREE;
  // No more is read than the file holds (and one byte to see it end).
  const int32_t size = FILESIZE(f);
  IORESULT();
  const uint32_t want = size >= 0 ? std::min<uint32_t>(gap, uint32_t(size) + 1) : gap;
  std::vector<uint8_t> data(size_t(want) + 1);
  const uint32_t done = READBYTES(f, data.data(), want);
  const bool readOk = IORESULT() == 0;
  CLOSE(f);
  IORESULT();
  if (!readOk) {
    NOTICE(w, "Error reading file " + SHOWABLENAME(name));
    return;
  }
  if (done >= gap) {
    NOTICE(w, "ERROR: Out of space");
    return;
  }
  const void* eof = std::memchr(data.data(), EOFMARK, done);
  const uint32_t len = eof ? uint32_t(static_cast<const uint8_t*>(eof) - data.data()) : done;
  if (!REPLACETEXT(w, p, 0, std::string(reinterpret_cast<const char*>(data.data()), len))) return;
  w.POS[PBLOCKSTART] = p;
  w.POS[PBLOCKEND] = p + len;
  setModified(w);
  textChanged(w);
  show(w);
  GOTOOFFSET(w, p);
}

void writeBlock(WORK& w) {
  if (!STORELINE(w)) return;
  const uint32_t bs = w.POS[PBLOCKSTART], be = w.POS[PBLOCKEND];
  if (!shown(w) || bs >= be) return;
  for (;;) {
    std::string name;
    if (!askFileName(w, "Write block to file", name)) return;
    DOSFILE f;
    ASSIGN(f, name);
    RESET(f, 1);
    const bool exists = IORESULT() == 0;
    if (exists) {
      CLOSE(f);
      IORESULT();
      if (!ASKYESNO(w, "Overwrite old " + SHOWABLENAME(name))) continue;
    }
    // The block and the 1Ah that ends a written file.
    std::string bytes = TEXTBYTES(w, bs, be);
    bytes += char(EOFMARK);
    // Written beside the old file and put in its place in one step, so a
    // failed write leaves an old file as it was.
    const uint16_t r = SAVEFILE(name, bytes);
    const uint16_t code = IORESULT();
    if (r == SAVECREATE) {
      NOTICE(w, "Unable to create " + SHOWABLENAME(name));
      continue;
    }
    if (r == SAVEDONE) return;
    // A full disk says so; any other failure (a sync, a close) names its
    // cause first, where a long name cannot push it off the line.
    if (code == dos::IODISKFULL || code == 0) NOTICE(w, "Disk full");
    else NOTICE(w, IOERRORTEXT(code) + " writing " + SHOWABLENAME(name));
    return;
  }
}

void printBlock(WORK& w) {
  if (!STORELINE(w)) return;
  BLANKSTATUS(w, w.ATTR.TEXT);
  STATUSWRITE(w, 0, "Printing", w.ATTR.STATUS);
  w.STATUSDRAWN = false;
  uint32_t from = 0, to = TEXTEND(w) + 1;
  if (shown(w) && w.POS[PBLOCKSTART] < w.POS[PBLOCKEND]) {
    from = w.POS[PBLOCKSTART];
    to = w.POS[PBLOCKEND];
  }
  IORESULT();
  DOSFILE& printer = LST();
  bool failed = IORESULT() != 0;
  for (uint32_t p = from; p < to && !failed; ++p) {
    // A key waiting before the next byte is read and ends the printing.
    if (p > from && KEYWAITING(w)) {
      if (READBYTE(w) == 0) READBYTE(w);
      break;
    }
    WRITETEXT(printer, std::string(1, char(TEXTBYTE(w, p))));
    failed = IORESULT() != 0;
  }
  CLOSE(printer);
  failed = (IORESULT() != 0) || failed;
  if (failed) NOTICE(w, "Printer error");
}

}  // namespace

bool INSERTATCURSOR(WORK& w, const std::string& bytes, uint32_t& at) {
  if (!STORELINE(w) || !insertionPoint(w, at)) return false;
  if (!REPLACETEXT(w, at, 0, bytes)) return false;
  setModified(w);
  textChanged(w);
  return true;
}

void BLOCKCOMMAND(WORK& w, uint16_t command) {
  switch (command) {
    case BEGINBLOCK:
    case ENDBLOCK:
      if (!STORELINE(w)) return;
      w.POS[command == BEGINBLOCK ? PBLOCKSTART : PBLOCKEND] = CURSOROFFSET(w);
      show(w);
      return;
    case MARKWORD: markWord(w); return;
    case HIDEBLOCK:
      w.ED->OPTIONS ^= EDOPTBLOCK;
      MARKALL(w);
      return;
    case COPYBLOCK: {
      uint32_t oldStart = 0;
      copyBlock(w, oldStart);
      return;
    }
    case MOVEBLOCK: moveBlock(w); return;
    case DELETEBLOCK: deleteBlock(w); return;
    case READBLOCK: readBlock(w); return;
    case WRITEBLOCK: writeBlock(w); return;
    case PRINTBLOCK: printBlock(w); return;
    default: return;
  }
}

}  // namespace bined
