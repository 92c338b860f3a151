// The engine's working storage and the procedures its parts share. Only the
// engine's own files include this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "dos/dos.h"
#include "editor/edcb.h"

namespace bined {

constexpr int LBCELLS = 250;     // cells of the line buffer
constexpr int LBLASTCOL = 249;   // the last column the cursor reaches (from 1)
constexpr int LBTEXTCOLS = 248;  // the widest line held without a split
constexpr int SPLITCOLS = 242;   // a longer line is split after this many columns
constexpr uint16_t FILLER = 0x100;  // the cells behind a TAB up to the next tab stop
constexpr uint32_t WARNFREE = 500;
constexpr uint8_t CR = 0x0D, LF = 0x0A, TABCHAR = 0x09, EOFMARK = 0x1A, ESCKEY = 0x1B;
constexpr int MAXROWS = 255;  // text rows of the largest text mode

// Text positions kept right through every insertion and deletion. PTARGET
// carries a command's destination through the store of the line it leaves;
// PSEARCH, PSEARCHSTART and PMATCH are where a search goes on, where the
// last search started and the match being replaced.
enum POSITION {
  PBLOCKSTART, PBLOCKEND, PMARK0, PMARK1, PMARK2, PMARK3, PTOP, PCURLINE,
  PHISTNEW, PHISTOLD, PCOUNTED, PTARGET, PSEARCH, PSEARCHSTART, PMATCH, NPOS
};

// The editor's commands, numbered as the key tables list their bindings
// (binedkeys.cpp): a key sequence found as entry n of a table is command n.
// At a prompt some of them act otherwise (binedprompt.cpp).
enum EDCOMMAND : uint16_t {
  NEWLINE = 0, CHARLEFT, CHARRIGHT, WORDLEFT, WORDRIGHT, LINEUP, LINEDOWN, SCROLLUP, SCROLLDOWN,
  PAGEUP, PAGEDOWN, LINEHOME, LINEENDCMD, WINDOWTOP, WINDOWBOTTOM, FILETOP, FILEBOTTOM,
  UNUSED17, UNUSED18,
  PREVERROR, NEXTERROR, BLOCKTOP, BLOCKBOTTOM, PREVPOSITION,
  GOMARKER0, GOMARKER1, GOMARKER2, GOMARKER3,
  TOGGLEINSERT, INSERTLINE, DELETELINE, DELETEEOL, DELETEWORD, DELETECHAR, DELETELEFT,
  BEGINBLOCK, ENDBLOCK, MARKWORD, HIDEBLOCK,
  SETMARKER0, SETMARKER1, SETMARKER2, SETMARKER3,
  COPYBLOCK, MOVEBLOCK, DELETEBLOCK, READBLOCK, WRITEBLOCK, UNUSED48, PRINTBLOCK,
  ENDEDIT,  // ^K D: leave the editor as its own exit
  TABCMD, TOGGLEINDENT, TOGGLETAB, CHECKTEXT,
  UNUSED55, UNUSED56, UNUSED57,
  RESTORELINE, FIND, REPLACE, FINDAGAIN, LITERAL, UNDO, REDO,
  EDCOMMANDS  // the number of commands: the entries of each key table
};
static_assert(GOMARKER0 == 24 && BEGINBLOCK == 35 && ENDEDIT == 50 && CHECKTEXT == 54 && REDO == 64);

// The longest answers the prompts keep. A block file name is a host path and
// is kept whole.
constexpr size_t FINDMAX = 30, OPTIONSMAX = 10, FILENAMEMAX = 255;

// What a key sequence turned out to be.
struct KEYRESULT {
  enum KIND { NONE, CHAR, COMMAND, EXIT, MOUSE, PASTE } KIND = NONE;
  uint16_t VALUE = 0;
};

// An allocator whose elements start with no value: a text buffer of many
// megabytes is then only address space until the text fills it, so the
// program starts as fast and as small as with the DOS buffer.
template <typename T>
struct UNINITIALIZED : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UNINITIALIZED<U>;
  };
  UNINITIALIZED() = default;
  template <typename U>
  explicit UNINITIALIZED(const UNINITIALIZED<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... ARGS>
  void construct(U* p, ARGS&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<ARGS>(args)...);
  }
};

struct WORK {
  // The blocks the control block points at.
  // The file name gets room for any path the host takes (4096 bytes and the
  // drive), not only the 71 characters DOS would allow, so a long path is
  // never cut into another file's name.
  char FILEBUF[4104] = {};
  char CMDBUF[256] = {};
  ERRORENTRY ERRBUF[2] = {};
  char DEFEXTBUF[8] = {};
  MIINSSTRUCT MI;
  CRTINSSTRUCT CI;
  EDCB* ED = nullptr;

  // The text buffer: BUFSIZE bytes of text and room for the line end that a
  // run appends. During a run END is the offset of the final LF, and the
  // free room is a gap at offset GAP: the text in front of it lies at the
  // buffer's start, the rest at its end, so a change costs what it changes
  // and how far it lies from the last one, never the length of the text.
  // Outside a run the gap is at the end and the text is one piece (BUFFER).
  std::vector<uint8_t, UNINITIALIZED<uint8_t>> TEXT;
  uint32_t END = 0;
  uint32_t GAP = 0;
  // The text's lines end in LF alone: lines are stored and saved that way,
  // and the save adds no 1Ah.
  bool LFONLY = false;
  // FILESTAMP of the file when the text was loaded or last saved (0: there
  // was none), to notice a change made on the disk meanwhile.
  uint64_t DISKSTAMP = 0;

  std::array<uint32_t, NPOS> POS{};
  std::array<uint16_t, 2> HISTCOL{};  // line-buffer columns of the two history entries

  // The current line: its cells, the cursor cell, whether it is loaded.
  std::array<uint16_t, LBCELLS> LB{};
  int CX = 0;
  bool LOADED = false;
  // A line too long to be split for lack of space is held only in part: the
  // loaded part ends at this text offset and its line end is not replaced.
  bool PARTIAL = false;
  uint32_t PARTEND = 0;
  // The current line is being stored: when it does not fit, the notice says
  // how to give the line's edit up (^Q L), the one way out.
  bool STORING = false;

  // Video: attributes by role.
  ATTRARRAY ATTR{0x07, 0x07, 0x07, 0x70};

  // View and display state.
  int WIDTH = 79;  // W: the window shows WIDTH + 1 columns
  int ROWS = 22;   // R: text rows below the status line
  int HS = 0;      // horizontal scroll column
  int CROW = 1;    // the cursor line's window row, 1 .. ROWS - 1
  std::array<bool, MAXROWS + 1> DIRTY{};
  bool STATUSDRAWN = false;
  bool WARNING = false;
  int PREFIXCELLS = 0;
  bool COUNTVALID = false;   // POS[PCOUNTED] is a line start whose number is COUNTEDNO
  uint32_t COUNTEDNO = 1;
  long SHOWNLINE = -1, SHOWNCOL = -1;  // the numbers on the status line
  uint16_t SAVEDWINDMIN = 0, SAVEDWINDMAX = 0;
  bool RUNNING = false;

  // The prompt strings: kept for the life of the work area and offered as
  // the defaults of the next prompt. REPLACING: the last search replaced.
  std::string FINDSTR, REPLSTR, OPTSTR, BLOCKNAME;
  bool REPLACING = false;

  // The mouse: READBYTE's last 00h stood for a mouse event, not a key; a
  // press in the text whose drag may mark a block, and where it was.
  bool MOUSEKEY = false;
  // READBYTE's last 00h began a paste from the terminal.
  bool PASTEKEY = false;
  // READBYTE's last 00h stood for a change of the terminal's size.
  bool RESIZEKEY = false;
  bool DRAGGING = false;
  bool DRAGMOVED = false;
  int DRAGROW = 0;
  int DRAGCELL = 0;
  // An exit key typed at a prompt: the run ends with this code (-1: none).
  int32_t EXITREQUEST = -1;

  // Undo and redo (binedundo.cpp): the steps taken, the next one to redo,
  // the step count at which the text was as on the disk (-1: none left),
  // and whether the text is still the one the last run left (nothing but
  // the engine changes it; reading a file or a reset starts anew).
  struct UNDOSTEP {
    uint32_t AT = 0;
    std::string OLD, NEW;
  };
  std::vector<UNDOSTEP> UNDOSTEPS;
  size_t UNDONEXT = 0;
  long UNDOSAVED = 0;
  size_t UNDOBYTESHELD = 0;
  bool HISTORYKEPT = false;
  // The step being taken: whether the text changed since the last one, and
  // the stretch the changes lie in: from STEPFROM up to STEPTAIL bytes
  // before the text's end (the same in the old and the new text), and the
  // old bytes of that stretch (STEPOLDFRONT holds, reversed, those taken in
  // at its front, so a run of changes leftwards stays linear).
  bool TEXTTOUCHED = false;
  uint32_t STEPFROM = 0;
  uint32_t STEPTAIL = 0;
  std::string STEPOLDFRONT, STEPOLD;

  // Key input: bytes owed (the scan code of an extended key, a key read
  // ahead while a warning waited).
  std::vector<uint8_t> PENDING;
};

// ==== Text (binedtext.cpp) ====

uint32_t TERMLEN(const WORK& w);                   // 1 for LF alone, else 2
uint32_t LINEEND(const WORK& w, uint32_t s);       // the LF ending the line at s
uint32_t CONTENTEND(const WORK& w, uint32_t s);    // behind the line's last character
uint32_t LINESTART(const WORK& w, uint32_t p);     // the line holding p
bool ISLASTLINE(const WORK& w, uint32_t s);
uint32_t NEXTLINE(const WORK& w, uint32_t s);      // s itself on the last line
uint32_t PREVLINE(const WORK& w, uint32_t s);      // 0 on the first line
uint32_t FREEBYTES(const WORK& w);

// Reading the text across its gap: the byte at p, the bytes [from, to) as a
// copy (or added to a string), and n bytes at p made one piece in the buffer (the gap moved out of
// them, which costs at most n/2 bytes moved) for reading them in place; the
// pointer holds until the text next changes or is read so.
inline uint32_t GAPLENGTH(const WORK& w) { return uint32_t(w.TEXT.size()) - (w.END + 1); }
inline uint8_t TEXTBYTE(const WORK& w, uint32_t p) { return w.TEXT[p < w.GAP ? p : p + GAPLENGTH(w)]; }
std::string TEXTBYTES(const WORK& w, uint32_t from, uint32_t to);
void APPENDTEXT(const WORK& w, uint32_t from, uint32_t to, std::string& out);
const uint8_t* TEXTSPAN(WORK& w, uint32_t p, uint32_t n);
// The first LF in [from, to), or `to`.
uint32_t NEXTLF(const WORK& w, uint32_t from, uint32_t to);
// The gap to the end of the text: the text one piece from the buffer's start.
void CLOSEGAP(WORK& w);

// The space manager, through which every change of the text goes. An
// insertion that does not fit shows "ERROR: Out of space", waits for ESC
// and returns false with the text unchanged.
void DELETESPACE(WORK& w, uint32_t p, uint32_t n);
// Replaces n bytes at p by `bytes` (n = 0: inserts them), the size change
// made behind the common part.
bool REPLACETEXT(WORK& w, uint32_t p, uint32_t n, const std::string& bytes);
// The same for a caller that has made sure of the room: no warning shown.
void SPLICETEXT(WORK& w, uint32_t p, uint32_t n, const std::string& bytes);
// The end of the searchable text: the final line end (its CR, or its LF).
uint32_t TEXTEND(const WORK& w);

// ==== Undo and redo (binedundo.cpp) ====

// The history starts afresh with the text as it now stands (a run start on
// a text read anew, or one the history does not know).
void UNDORESET(WORK& w);
// At a run start: the history goes on when the text is still the one it
// ended on, else it starts afresh.
void UNDORESUME(WORK& w);
// The space manager is about to replace n bytes at p: the step being taken
// takes them in.
void UNDOTOUCH(WORK& w, uint32_t p, uint32_t n);
// Ends the step being taken: what changed since the last step becomes one
// step (nothing when the text is as it was).
void UNDOCLOSE(WORK& w);
// At a run's end: the history holds for the text as it is left.
void UNDOLEAVE(WORK& w);
// The text is as on the disk now (read or saved).
void UNDOMARKSAVED(WORK& w);
void UNDOCOMMAND(WORK& w);  // ^U
void REDOCOMMAND(WORK& w);  // Alt-U

// ==== Line buffer (binedline.cpp) ====

// Lays bytes out as cells (TAB, then fillers to the next multiple of 8);
// returns the width, which may exceed `max` cells stored.
int EXPANDCELLS(const uint8_t* bytes, size_t n, uint16_t* cells, int max);
int LINELEN(const WORK& w);                        // behind the last non-blank cell
std::string LINEBYTES(const WORK& w, int from, int to);  // cells [from, to), no fillers
int BYTESBEFORE(const WORK& w, int cell);          // non-filler cells before `cell`
// Puts bytes into the line buffer, the cursor on the cell of byte `cursorByte`.
void SETLINE(WORK& w, const std::string& bytes, size_t cursorByte);
void LOADLINE(WORK& w);                            // from the text, splitting a long line
void ENSURELINE(WORK& w);
// Writes the line back; false (after "ERROR: Out of space") when it does not fit.
bool STORELINE(WORK& w);
// The text offset of the cursor after the line is stored, clamped to the line.
uint32_t CURSOROFFSET(WORK& w);

// ==== Display (bineddisplay.cpp) ====

void SETUPVIDEO(WORK& w);
void SETGEOMETRY(WORK& w);
// Takes the terminal's new size: the text mode and the window follow it,
// the cursor line stays in view, everything is drawn again.
void RESIZEWINDOW(WORK& w);
void MARKALL(WORK& w);
void MARKFROM(WORK& w, int row);
void MARKROW(WORK& w, int row);
// Draws the rows that need it; unless `force` it stops when a key waits.
void DRAWROWS(WORK& w, bool force);
void UPDATESTATUS(WORK& w);
void PLACECURSOR(WORK& w);
void ADJUSTHSCROLL(WORK& w);
void SCROLLTEXT(WORK& w, int firstRow, int lines);  // lines > 0 up, < 0 down
// Makes line s current (the old line must be stored) and moves the view by
// the scrolling rules.
void SETCURRENTLINE(WORK& w, uint32_t s);
void SHOWMESSAGE(WORK& w, const std::string& text);
// Writes on the status row from window column `col`, clipped to the window.
void STATUSWRITE(WORK& w, int col, const std::string& text, uint8_t attr);
void BLANKSTATUS(WORK& w, uint8_t attr);
// The hardware cursor to window column `col` of the status row.
void STATUSCURSOR(WORK& w, int col);
void SHOWPREFIX(WORK& w, const std::string& keys);
void CLEARPREFIX(WORK& w);
// Shows text and ". Press <ESC>" and waits for ESC.
void NOTICE(WORK& w, const std::string& text);
void BELL();

// ==== Keys (binedkeys.cpp) ====

// The built-in installation area: the two key tables in the format of the
// caller's exit table.
struct EDINSSTRUCT {
  const uint8_t* EXTENDEDKEYS;
  const uint8_t* CONTROLKEYS;
};
extern const EDINSSTRUCT INSTALLEDKEYS;

bool KEYWAITING(WORK& w);
uint8_t READBYTE(WORK& w);
void UNREADBYTE(WORK& w, uint8_t b);
KEYRESULT READKEYSEQUENCE(WORK& w);

// ==== The mouse (binedmouse.cpp) ====

// Takes the mouse event waiting and acts on it.
void MOUSECOMMAND(WORK& w);
// Takes the mouse event waiting as the answer to a Y/N question: 'Y' or 'N'
// for a left click on that letter shown on the screen, 'N' for a right
// click, 0 for any other event.
uint8_t CLICKEDLETTER();

// ==== Commands (binedcmds.cpp) ====

void RUNCOMMAND(WORK& w, uint16_t command);
// The word delimiters of the word commands (the filler cell among them).
bool ISDELIMITER(uint16_t c);
void TYPECHAR(WORK& w, uint8_t c);
// Moves to a text offset: the line is stored, the offset clamped to the final
// line end; false when the line could not be stored.
bool GOTOOFFSET(WORK& w, uint32_t p);

// ==== Prompts (binedprompt.cpp) ====

// Asks for a value on the status line: the prompt, ": " and the previous
// value as the default. True when accepted with Enter (the value updated);
// false after ^U ("*** INTERRUPTED" shown and answered) or an exit key (then
// EXITREQUEST holds its code).
bool PROMPT(WORK& w, const std::string& text, std::string& value, size_t max);
// The question and " (Y/N)? " on the status line; true for Y, false for N.
bool ASKYESNO(WORK& w, const std::string& question);
// How a control byte is shown: "^" and its letter.
std::string SHOWNBYTES(const std::string& bytes);

// ==== Find and replace (binedfind.cpp) ====

void FINDCOMMAND(WORK& w);     // ^Q F
void REPLACECOMMAND(WORK& w);  // ^Q A
void FINDNEXTCOMMAND(WORK& w); // ^L

// ==== Blocks (binedblock.cpp) ====

// Runs block command `command` (35-38, 43-47, 49); other numbers do nothing.
void BLOCKCOMMAND(WORK& w, uint16_t command);
// Puts bytes into the text at the cursor, as a block read from a file is
// put (blanks first up to a cursor beyond the line end); `at` is where they
// went. False, with the text unchanged, when they do not fit (said).
bool INSERTATCURSOR(WORK& w, const std::string& bytes, uint32_t& at);

// ==== Paste (binedpaste.cpp) ====

// The rest of a paste whose start READBYTE has just given, as bytes: its
// CR, LF and CR LF each one line end of the text's kind.
std::string READPASTE(WORK& w);
// A paste at the cursor: the text goes in as it was pasted (no indent, no
// commands), the cursor behind it.
void PASTECOMMAND(WORK& w);

// ==== Files (binedfile.cpp) ====

// Reads up to n bytes of the open file in DOS block reads; how many came
// (fewer at the end or on an error, which IORESULT then holds).
uint32_t READBYTES(DOSFILE& f, uint8_t* data, uint32_t n);
// Writes the n bytes in DOS block writes; false when one failed (its I/O
// result taken).
bool WRITEBYTES(DOSFILE& f, const uint8_t* data, uint32_t n);

// The control block whose text a signal's rescue writes out.
extern EDCB* ACTIVE;
void RESCUEACTIVE() noexcept;

// The error list in use, or null.
ERRORENTRY* ERRORLIST(WORK& w);

}  // namespace bined
