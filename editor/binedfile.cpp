// Loading and saving the text, full paths, and the rescue of an unsaved text
// when the program is ended from outside.
#include <algorithm>
#include <cstring>
#include <string>

#include "dos/dos.h"
#include "dos/replacefile.h"
#include "editor/bined.h"
#include "editor/binedwork.h"

namespace bined {

EDCB* ACTIVE = nullptr;

namespace {

constexpr uint32_t EOFSEARCH = 512;  // a 1Ah ends the text only in the last 512 bytes

bool fileExists(const std::string& name) {
  DOSFILE f;
  ASSIGN(f, name);
  RESET(f, 1);
  const bool ok = IORESULT() == 0;
  if (ok) {
    CLOSE(f);
    IORESULT();
  }
  return ok;
}

void eraseQuietly(const std::string& name) {
  DOSFILE f;
  ASSIGN(f, name);
  ERASE(f);
  IORESULT();
}

// Writes bytes to a new file of that name: 0, or 1 create, 2 write, 3 close.
uint16_t writeWhole(const std::string& name, const uint8_t* data, uint32_t n) {
  DOSFILE f;
  ASSIGN(f, name);
  REWRITE(f, 1);
  if (IORESULT() != 0) return 1;
  uint16_t done = 0;
  if (n > 0) BLOCKWRITE(f, data, uint16_t(n), &done);
  const bool written = IORESULT() == 0 && done == n;
  CLOSE(f);
  const bool closed = IORESULT() == 0;
  if (!written || !closed) {
    eraseQuietly(name);
    return written ? 3 : 2;
  }
  return 0;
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

// Puts the text in place of the old file: the new text goes to a temporary
// file beside it first, so a failing write leaves the old file whole; with
// the backup setting the old file then becomes the .BAK. The file keeps the
// host's spelling of its name even though the old one is renamed away first.
uint16_t saveBytes(std::string name, const uint8_t* data, uint32_t n, bool backup) {
  const std::string temp = UNUSEDNAME(REPLACEEXTENSION(name, "$$$"));
  const uint16_t r = writeWhole(temp, data, n);
  if (r != 0) return r;
  if (backup && fileExists(name)) {
    name = hostSpelling(name);
    const std::string bak = REPLACEEXTENSION(name, "BAK");
    eraseQuietly(bak);
    DOSFILE old;
    ASSIGN(old, name);
    RENAME(old, bak);
    IORESULT();
  }
  // One step: at every moment a complete file carries the name.
  DOSFILE t;
  ASSIGN(t, temp);
  REPLACEFILE(t, name);
  // On failure the temporary file stays: it holds the new text.
  return IORESULT() == 0 ? 0 : 1;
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
  // the file name itself.
  const size_t lastSlash = FNAME.find_last_of('\\');
  if (lastSlash != std::string_view::npos && lastSlash >= i) {
    r += std::string(FNAME.substr(i, lastSlash + 1 - i));
    i = lastSlash + 1;
  }
  static const char forbidden[] = "\"+,/;<=>[]|";
  for (; i < FNAME.size(); ++i) {
    const uint8_t c = uint8_t(FNAME[i]);
    if (c <= 0x20 || std::strchr(forbidden, c) != nullptr) {
      if (stopped) *stopped = true;
      break;
    }
    r += char(c);
  }
  const size_t slash = r.find_last_of('\\');
  if (r.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) r += DEFEXT;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

uint16_t READFILEBINARYEDITOR(EDCB& EDDATA, std::string_view FNAME) {
  WORK& w = *EDDATA.DATAPTR;
  const std::string full = EXPANDPATH(FNAME, w.DEFEXTBUF);
  uint8_t* t = w.TEXT.data();
  // A name too long to keep is kept as no name, never cut short into another.
  if (full.size() >= sizeof w.FILEBUF) {
    w.FILEBUF[0] = 0;
    EDDATA.EOTEXT = 0;
    t[0] = 0;
    w.LFONLY = false;
    return 1;
  }
  std::memcpy(w.FILEBUF, full.data(), full.size() + 1);
  DOSFILE f;
  ASSIGN(f, full);
  RESET(f, 1);
  if (IORESULT() != 0) {
    EDDATA.EOTEXT = 0;
    t[0] = 0;
    w.LFONLY = false;
    return 1;
  }
  const int32_t size = FILESIZE(f);
  if (IORESULT() != 0 || size > int32_t(EDDATA.BUFSIZE)) {
    CLOSE(f);
    IORESULT();
    return 2;
  }
  uint16_t done = 0;
  if (size > 0) BLOCKREAD(f, t, uint16_t(size), &done);
  const bool ok = IORESULT() == 0 && done == uint16_t(size);
  CLOSE(f);
  IORESULT();
  if (!ok) {
    EDDATA.EOTEXT = 0;
    t[0] = 0;
    w.LFONLY = false;
    return 3;
  }
  uint32_t eot = uint32_t(size);
  const uint32_t from = eot > EOFSEARCH ? eot - EOFSEARCH : 0;
  if (const void* z = std::memchr(t + from, EOFMARK, eot - from))
    eot = uint32_t(static_cast<const uint8_t*>(z) - t);
  const void* lf = std::memchr(t, LF, eot);
  const uint32_t firstLf = lf ? uint32_t(static_cast<const uint8_t*>(lf) - t) : eot;
  w.LFONLY = lf && (firstLf == 0 || t[firstLf - 1] != CR);
  t[eot] = 0;
  EDDATA.EOTEXT = uint16_t(eot);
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
  if (r == 0) EDDATA.STATUS = 0;
  return r;
}

uint16_t RESCUEBINARYEDITOR(EDCB& EDDATA) {
  if (!EDDATA.DATAPTR || !(EDDATA.STATUS & EDSTATTEXTMOD) || EDDATA.FILESTR[0] == 0) return 0;
  WORK& w = *EDDATA.DATAPTR;
  const uint8_t* t = w.TEXT.data();
  std::string text;
  if (w.RUNNING) {
    const uint32_t eot = w.END - (TERMLEN(w) - 1);
    const uint32_t s = w.POS[PCURLINE];
    const uint32_t rest = w.LOADED ? (w.PARTIAL ? w.PARTEND : CONTENTEND(w, s)) : s;
    text.assign(reinterpret_cast<const char*>(t), s);
    if (w.LOADED) {
      std::string line = LINEBYTES(w, 0, LBCELLS);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line;
    }
    text.append(reinterpret_cast<const char*>(t) + rest, eot - rest);
  } else {
    text.assign(reinterpret_cast<const char*>(t), EDDATA.EOTEXT);
  }
  if (!w.LFONLY) text += char(EOFMARK);
  const std::string name = REPLACEEXTENSION(EDDATA.FILESTR, "SAV");
  eraseQuietly(name);
  return writeWhole(name, reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
}
