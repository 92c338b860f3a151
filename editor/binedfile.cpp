// Loading and saving the text, full paths, and the rescue of an unsaved text
// when the program is ended from outside.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/crt.h"
#include "dos/dos.h"
#include "dos/replacefile.h"
#include "editor/bined.h"
#include "editor/binedwork.h"

namespace bined {

EDCB* ACTIVE = nullptr;

namespace {

// The most bytes one DOS block read or write moves.
constexpr uint32_t BLOCKPIECE = 0x8000;

}  // namespace

uint32_t READBYTES(DOSFILE& f, uint8_t* data, uint32_t n) {
  uint32_t total = 0;
  while (total < n) {
    uint16_t done = 0;
    const uint16_t piece = uint16_t(std::min(n - total, BLOCKPIECE));
    BLOCKREAD(f, data + total, piece, &done);
    total += done;
    if (done < piece) break;
  }
  return total;
}

bool WRITEBYTES(DOSFILE& f, const uint8_t* data, uint32_t n) {
  for (uint32_t total = 0; total < n;) {
    uint16_t done = 0;
    const uint16_t piece = uint16_t(std::min(n - total, BLOCKPIECE));
    BLOCKWRITE(f, data + total, piece, &done);
    if (IORESULT() != 0 || done != piece) return false;
    total += done;
  }
  return true;
}

namespace {

constexpr uint32_t EOFSEARCH = 512;  // a 1Ah ends the text only in the last 512 bytes
constexpr uint16_t DOSFILEEXISTS = 80;  // CREATENEW on a name that is taken

// Writes bytes to a new file of that name, never over an existing one, with
// the permissions of the file LIKE when there is one: 0, or 1 create
// (`taken` tells whether a file had the name), 2 write, 3 close. A file that
// could not be written whole is removed again.
uint16_t writeNew(const std::string& name, const uint8_t* data, uint32_t n, const std::string& like,
                  bool& taken) {
  DOSFILE f;
  ASSIGN(f, name);
  CREATENEW(f, 1, like);
  const uint16_t created = IORESULT();
  taken = created == DOSFILEEXISTS;
  if (created != 0) return 1;
  const bool written = WRITEBYTES(f, data, n);
  CLOSE(f);
  const bool closed = IORESULT() == 0;
  if (!written || !closed) {
    ERASE(f);
    IORESULT();
    return written ? 3 : 2;
  }
  return 0;
}

// The extension of rescue file k: SAV, then SA1 ... SA9, S10 ... S99.
std::string rescueExtension(int k) {
  if (k == 0) return "SAV";
  return k < 10 ? "SA" + std::to_string(k) : "S" + std::to_string(k);
}

// DOS's "access denied".
constexpr uint16_t DOSACCESSDENIEDCODE = 5;

// Whether a file of that name could be made: it is created exclusively (so
// nothing of that name is ever touched) and removed again. A directory that
// may not be written counts: the text is opened all the same, and its save
// says it cannot be made there (the user can write it elsewhere).
bool creatable(const std::string& name) {
  DOSFILE f;
  ASSIGN(f, name);
  CREATENEW(f, 1);
  if (const uint16_t code = IORESULT(); code != 0) return code == DOSACCESSDENIEDCODE;
  CLOSE(f);
  ERASE(f);
  IORESULT();
  return true;
}

// Whether the file F, open as NAME, holds a text of the disk: not a device,
// a FIFO or a socket (or a link to one), whose read could wait for a writer
// or never end, nor a file that says it is empty and yet gives bytes (those
// of /proc and /sys, made as they are read).
bool diskText(DOSFILE& f, const std::string& name) {
  SEARCHREC s;
  FINDFIRST(name, ANYFILE & ~(DIRECTORY | VOLUMEID), s);
  if (DOSERROR != 0 || (s.ATTR & SYSFILE)) return false;
  if (s.SIZE != 0) return true;
  uint8_t probe = 0;
  uint16_t done = 0;
  BLOCKREAD(f, &probe, 1, &done);
  SEEK(f, 0);
  return IORESULT() == 0 && done == 0;
}

// The name of the existing file that NAME reaches, spelt as the host keeps it
// (D:\x.bat for D:\X.BAT when the file lies there as x.bat); NAME itself when
// there is none or the host's spelling cannot be written back.
std::string hostSpelling(const std::string& name) {
  const size_t cut = name.find_last_of("\\:") + 1;
  const std::string bare = name.substr(cut);
  if (bare.find_first_of("*?") != std::string::npos) return name;
  SEARCHREC s;
  std::string found;
  for (FINDFIRST(name, ANYFILE & ~(DIRECTORY | VOLUMEID), s); DOSERROR == 0; FINDNEXT(s)) {
    if (found.empty() || s.NAME == bare) found = s.NAME;
  }
  if (found.empty() || found.find('?') != std::string::npos) return name;
  return name.substr(0, cut) + found;
}

// Puts the text in place of the old file in one step; with the backup
// setting the old content is kept as the .BAK (in the host's spelling of the
// name). Results as SAVEFILEBINARYEDITOR.
uint16_t saveBytes(const std::string& name, const uint8_t* data, uint32_t n, bool backup) {
  const std::string bak = backup ? REPLACEEXTENSION(hostSpelling(name), "BAK") : std::string();
  const uint16_t r = SAVEFILE(name, std::string_view(reinterpret_cast<const char*>(data), n), bak);
  // The result code says what failed; the I/O result is taken so that it
  // does not stop the next save (or any later file call) before it starts.
  IORESULT();
  return r;
}

// The text's name from now on. What a stopped save of the file (or of its
// backup) left beside it goes, wherever the file lives.
void setFileName(WORK& w, const std::string& full) {
  std::memcpy(w.FILEBUF, full.data(), full.size() + 1);
  CLEARSTALETEMPSOF(full);
  CLEARSTALETEMPSOF(REPLACEEXTENSION(hostSpelling(full), "BAK"));
}

}  // namespace

void RESCUEACTIVE() noexcept {
  if (ACTIVE) RESCUEBINARYEDITOR(*ACTIVE);
}

}  // namespace bined

using namespace bined;

std::string REPLACEEXTENSION(std::string_view FNAME, std::string_view EXT) {
  const size_t at = FNAME.find_last_of(".\\:");
  if (at != std::string_view::npos && FNAME[at] == '.')
    return std::string(FNAME.substr(0, at + 1)) + std::string(EXT);
  return std::string(FNAME) + "." + std::string(EXT);
}

std::string EXPANDPATH(std::string_view FNAME, std::string_view DEFEXT, bool* stopped) {
  std::string r;
  size_t i = 0;
  char drive;
  if (FNAME.size() >= 2 && FNAME[1] == ':') {
    drive = char(std::toupper(uint8_t(FNAME[0])));
    i = 2;
  } else {
    drive = char('A' + CURRENTDRIVE());
  }
  r = std::string(1, drive) + ":";
  if (i >= FNAME.size() || FNAME[i] != '\\') {
    std::string dir;
    GETDIR(uint8_t(drive - 'A' + 1), dir);
    if (IORESULT() != 0) dir.clear();
    const std::string rest = dir.size() > 3 ? dir.substr(3) : std::string();
    r += '\\';
    r += rest;
    if (!rest.empty()) r += '\\';
  }
  if (stopped) *stopped = false;
  // Directories are taken whole: a host directory may hold a blank or a "+",
  // and cutting its path there would name another file. The stop rule is for
  // the file name at the block-file prompt.
  const size_t lastSlash = FNAME.find_last_of('\\');
  if (lastSlash != std::string_view::npos && lastSlash >= i) {
    r += std::string(FNAME.substr(i, lastSlash + 1 - i));
    i = lastSlash + 1;
  }
  static const char forbidden[] = "\"+,/;<=>[]|";
  for (; i < FNAME.size(); ++i) {
    const uint8_t c = uint8_t(FNAME[i]);
    if (stopped && (c <= 0x20 || std::strchr(forbidden, c) != nullptr)) {
      *stopped = true;
      break;
    }
    r += char(c);
  }
  const size_t slash = r.find_last_of('\\');
  if (r.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) r += DEFEXT;
  return r;
}

uint16_t READFILEBINARYEDITOR(EDCB& EDDATA, std::string_view FNAME) {
  WORK& w = *EDDATA.DATAPTR;
  // A file that is there is named as the disk spells it.
  const std::string full = TRUENAME(EXPANDPATH(FNAME, w.DEFEXTBUF));
  // A name longer than the host takes names no file; it is never cut short
  // into the name of another.
  if (full.size() >= sizeof w.FILEBUF) return 4;
  DOSFILE f;
  ASSIGN(f, full);
  RESET(f, 1);
  if (const uint16_t code = IORESULT(); code != 0) {
    // Only a file that is not there and could be made starts a new, empty
    // text; otherwise the text and its name stay as they are.
    if (code != 2 || !creatable(full)) return 4;
    setFileName(w, full);
    w.HISTORYKEPT = false;
    EDDATA.EOTEXT = 0;
    w.TEXT[0] = 0;
    w.LFONLY = false;
    w.DISKSTAMP = 0;
    return 1;
  }
  if (!diskText(f, full)) {
    CLOSE(f);
    IORESULT();
    return 4;
  }
  // The 1Ah that a save puts behind a full buffer does not count.
  const int32_t size = FILESIZE(f);
  if (IORESULT() != 0 || size > int32_t(EDDATA.BUFSIZE) + 1) {
    CLOSE(f);
    IORESULT();
    return 2;
  }
  std::vector<uint8_t> bytes(size_t(size) + 1);
  const bool ok = READBYTES(f, bytes.data(), uint32_t(size)) == uint32_t(size) && IORESULT() == 0;
  CLOSE(f);
  IORESULT();
  if (!ok) return 3;
  uint32_t eot = uint32_t(size);
  const uint32_t from = eot > EOFSEARCH ? eot - EOFSEARCH : 0;
  if (const void* z = std::memchr(bytes.data() + from, EOFMARK, eot - from))
    eot = uint32_t(static_cast<const uint8_t*>(z) - bytes.data());
  if (eot > EDDATA.BUFSIZE) return 2;
  setFileName(w, full);
  w.DISKSTAMP = FILESTAMP(full);
  uint8_t* t = w.TEXT.data();
  w.HISTORYKEPT = false;
  std::memcpy(t, bytes.data(), eot);
  const void* lf = std::memchr(t, LF, eot);
  const uint32_t firstLf = lf ? uint32_t(static_cast<const uint8_t*>(lf) - t) : eot;
  w.LFONLY = lf && (firstLf == 0 || t[firstLf - 1] != CR);
  t[eot] = 0;
  EDDATA.EOTEXT = eot;
  return 0;
}

uint16_t SAVEFILEBINARYEDITOR(EDCB& EDDATA, bool MAKEBACKUP) {
  WORK& w = *EDDATA.DATAPTR;
  if (w.FILEBUF[0] == 0) return 1;
  uint8_t* t = w.TEXT.data();
  // Text whose lines end in LF alone is saved as it came, without the 1Ah.
  t[EDDATA.EOTEXT] = EOFMARK;
  const uint32_t n = EDDATA.EOTEXT + (w.LFONLY ? 0u : 1u);
  const uint16_t r = saveBytes(w.FILEBUF, t, n, MAKEBACKUP);
  if (r == 0) {
    EDDATA.STATUS = 0;
    w.DISKSTAMP = FILESTAMP(w.FILEBUF);
    w.UNDOSAVED = long(w.UNDONEXT);
  }
  return r;
}

bool SAVEASBINARYEDITOR(EDCB& EDDATA, bool MAKEBACKUP, uint16_t& CODE, std::string& NAME) {
  WORK& w = *EDDATA.DATAPTR;
  w.ED = &EDDATA;
  SETGEOMETRY(w);
  const uint16_t min = WINDMIN, max = WINDMAX;
  WINDOW(EDDATA.X1 + 1, EDDATA.Y1 + 1, EDDATA.X1 + w.WIDTH + 1, EDDATA.Y1 + w.ROWS + 1);
  const std::string oldName = w.FILEBUF;
  std::string answer = oldName;
  bool given = false;
  // Another file of the answered name is replaced only when the user says so.
  while (PROMPT(w, "Save as", answer, sizeof w.FILEBUF - 1) && !answer.empty()) {
    NAME = EXPANDPATH(answer, w.DEFEXTBUF);
    SEARCHREC s;
    FINDFIRST(NAME, ANYFILE & ~(DIRECTORY | VOLUMEID), s);
    given = DOSERROR != 0 || SAMEFILE(NAME, oldName) || ASKYESNO(w, "File already exists, overwrite");
    if (given) break;
  }
  w.EXITREQUEST = -1;
  WINDMIN = min;
  WINDMAX = max;
  WINDOW((WINDMIN & 0xFF) + 1, (WINDMIN >> 8) + 1, (WINDMAX & 0xFF) + 1, (WINDMAX >> 8) + 1);
  if (!given) return false;
  if (NAME.size() >= sizeof w.FILEBUF) {
    CODE = 1;
    return true;
  }
  // The old name and its disk stamp come back when the save fails.
  const uint64_t oldStamp = w.DISKSTAMP;
  std::memcpy(w.FILEBUF, NAME.data(), NAME.size() + 1);
  CODE = SAVEFILEBINARYEDITOR(EDDATA, MAKEBACKUP);
  if (CODE != 0) {
    std::memcpy(w.FILEBUF, oldName.data(), oldName.size() + 1);
    w.DISKSTAMP = oldStamp;
  }
  return true;
}

bool CHANGEDONDISKBINARYEDITOR(const EDCB& EDDATA) {
  if (!EDDATA.DATAPTR || EDDATA.DATAPTR->FILEBUF[0] == 0) return false;
  return FILESTAMP(EDDATA.DATAPTR->FILEBUF) != EDDATA.DATAPTR->DISKSTAMP;
}

uint16_t RESCUEBINARYEDITOR(EDCB& EDDATA) {
  if (!EDDATA.DATAPTR || !(EDDATA.STATUS & EDSTATTEXTMOD) || EDDATA.FILESTR[0] == 0) return 0;
  WORK& w = *EDDATA.DATAPTR;
  std::string text;
  if (w.RUNNING) {
    // The text as it stands, across its gap, with the line being edited.
    const uint32_t eot = w.END - (TERMLEN(w) - 1);
    const uint32_t s = w.POS[PCURLINE];
    const uint32_t rest = w.LOADED ? (w.PARTIAL ? w.PARTEND : CONTENTEND(w, s)) : s;
    text = TEXTBYTES(w, 0, s);
    if (w.LOADED) {
      std::string line = LINEBYTES(w, 0, LBCELLS);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line;
    }
    text += TEXTBYTES(w, rest, eot);
  } else {
    text.assign(reinterpret_cast<const char*>(w.TEXT.data()), EDDATA.EOTEXT);
  }
  if (!w.LFONLY) text += char(EOFMARK);
  // An earlier rescue is never replaced: the first free name is taken. The
  // rescue of a private file is as private as the file.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  uint16_t r = 1;
  bool taken = true;
  for (int k = 0; k < 100 && taken; ++k) {
    const std::string name = REPLACEEXTENSION(EDDATA.FILESTR, rescueExtension(k));
    r = writeNew(name, bytes, uint32_t(text.size()), EDDATA.FILESTR, taken);
  }
  return r;
}
