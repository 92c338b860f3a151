// SAUCE records: the 128-byte description at the end of an ANSI-art file,
// with the comment block before it, read off the data and written anew.
#include <algorithm>

#include "screens/ansiart.h"

namespace {

// Where the fields lie in the record.
constexpr size_t TITLEAT = 7, TITLELEN = 35, AUTHORAT = 42, NAMELEN = 20, GROUPAT = 62, DATEAT = 82,
                 DATELEN = 8, DATATYPEAT = 94, FILETYPEAT = 95, TINFO1AT = 96,
                 TINFO2AT = 98, COMMENTSAT = 104, FLAGSAT = 105, FONTAT = 106, FONTLEN = 22;
constexpr std::string_view SAUCEID = "SAUCE00", COMMENTID = "COMNT";
constexpr char ENDOFFILE = 0x1A;

uint16_t word(std::string_view s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// A text field without the blanks and NULs that pad it.
std::string field(std::string_view s, size_t at, size_t len) {
  std::string_view f = s.substr(at, len);
  const size_t end = f.find_last_not_of(std::string_view(" \0", 2));
  return std::string(end == std::string_view::npos ? std::string_view() : f.substr(0, end + 1));
}

void putField(std::string& s, std::string_view text, size_t len, char pad) {
  const std::string_view kept = text.substr(0, std::min(text.size(), len));
  s += kept;
  s.append(len - kept.size(), pad);
}

void putLittleEndian(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

SAUCESPLIT SPLITSAUCE(std::string_view FILE) {
  SAUCESPLIT split{FILE, {}};
  if (FILE.size() < SAUCESIZE) return split;
  const std::string_view r = FILE.substr(FILE.size() - SAUCESIZE);
  if (r.substr(0, 5) != SAUCEID.substr(0, 5)) return split;
  SAUCEINFO& s = split.SAUCE;
  s.PRESENT = true;
  s.TITLE = field(r, TITLEAT, TITLELEN);
  s.AUTHOR = field(r, AUTHORAT, NAMELEN);
  s.GROUP = field(r, GROUPAT, NAMELEN);
  s.DATE = field(r, DATEAT, DATELEN);
  s.DATATYPE = uint8_t(r[DATATYPEAT]);
  s.FILETYPE = uint8_t(r[FILETYPEAT]);
  s.TINFO1 = word(r, TINFO1AT);
  s.TINFO2 = word(r, TINFO2AT);
  s.FLAGS = uint8_t(r[FLAGSAT]);
  s.FONT = field(r, FONTAT, FONTLEN);
  size_t end = FILE.size() - SAUCESIZE;
  // The comment block sits right before the record when its id is there;
  // a count that does not lead to one is taken as no block.
  const size_t comments = uint8_t(r[COMMENTSAT]);
  const size_t block = COMMENTID.size() + comments * SAUCECOMMENTSIZE;
  if (comments > 0 && end >= block && FILE.substr(end - block, COMMENTID.size()) == COMMENTID) end -= block;
  split.DATA = FILE.substr(0, end);
  return split;
}

std::string SAUCERECORD(const SAUCEINFO& SAUCE, size_t DATASIZE) {
  std::string s(1, ENDOFFILE);
  s += SAUCEID;
  putField(s, SAUCE.TITLE, TITLELEN, ' ');
  putField(s, SAUCE.AUTHOR, NAMELEN, ' ');
  putField(s, SAUCE.GROUP, NAMELEN, ' ');
  putField(s, SAUCE.DATE, DATELEN, ' ');
  putLittleEndian(s, uint32_t(DATASIZE), 4);
  s += char(SAUCE.DATATYPE);
  s += char(SAUCE.FILETYPE);
  putLittleEndian(s, SAUCE.TINFO1, 2);
  putLittleEndian(s, SAUCE.TINFO2, 2);
  putLittleEndian(s, 0, 4);  // TInfo3 and TInfo4
  s += char(0);              // no comment block
  s += char(SAUCE.FLAGS);
  putField(s, SAUCE.FONT, FONTLEN, '\0');
  return s;
}
