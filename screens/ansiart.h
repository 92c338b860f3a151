// ANSI art and screen records: the files of ANSI-art editors and BBSes (.ANS
// and .ASC, .BIN, .XB, .ADF, .PCB, .TND with their SAUCE records) read into
// 4000-byte screen records, and a record written as .ANS, .BIN or .XB.
//
// Pure functions from bytes to records and back: no terminal, no file, so
// VXSHOW's command line, the painter and the fuzz targets share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/vxvars.h"

// The size of a SAUCE record and of one line of its comment block.
constexpr size_t SAUCESIZE = 128;
constexpr size_t SAUCECOMMENTSIZE = 64;

// SAUCE data types and file types that the formats use.
constexpr uint8_t SAUCECHARACTER = 1, SAUCEBINARYTEXT = 5, SAUCEXBIN = 6;
constexpr uint8_t SAUCEASCII = 0, SAUCEANSI = 1, SAUCEPCBOARD = 4, SAUCETUNDRA = 8;

// SAUCE flags: bit 0 iCE colours (attribute bit 7 a bright background, not
// blink); bits 1-2 the letter spacing, 01 the 8-pixel one.
constexpr uint8_t SAUCEICE = 0x01, SAUCESPACING8 = 0x02;

// The fields of a SAUCE record that the formats read and write.
struct SAUCEINFO {
  bool PRESENT = false;
  std::string TITLE, AUTHOR, GROUP, DATE;  // DATE: CCYYMMDD
  uint8_t DATATYPE = 0, FILETYPE = 0;
  uint16_t TINFO1 = 0, TINFO2 = 0;
  uint8_t FLAGS = 0;
  std::string FONT;  // TInfoS, "IBM VGA"
};

// A file split into its data and its SAUCE: the data end where the comment
// block (COMNT) or the SAUCE record begins; without a SAUCE they are the
// whole file.
struct SAUCESPLIT {
  std::string_view DATA;
  SAUCEINFO SAUCE;
};
SAUCESPLIT SPLITSAUCE(std::string_view FILE);

// The 128 bytes of a SAUCE record describing `DATASIZE` bytes of data, with
// the end-of-file byte 1Ah before it. Texts longer than their fields (title
// 35, author and group 20) are refused by the caller, never cut here.
std::string SAUCERECORD(const SAUCEINFO& SAUCE, size_t DATASIZE);

// What a file became: its format's name ("ANS", "BIN", ...), its screens
// (tall art paged into 25-row screens), whether it uses iCE colours, and one
// line for each thing the records could not keep. FORMAT is empty when the
// file is none of the formats.
struct ARTIMPORT {
  std::string FORMAT;
  std::vector<SCREENREC> SCREENS;
  bool ICE = false;
  std::vector<std::string> DROPPED;
};

// Reads an ANSI-art file. The format comes from the content (the XBIN and
// TUNDRA24 marks), the SAUCE record, then `EXTENSION` (".BIN", ".ADF",
// ".PCB", any case) for the forms that carry no mark; other files are read as
// ANSI.SYS text when they hold no NUL byte. At most `MAXSCREENSKEPT` screens
// are made; what lies past them is reported dropped.
ARTIMPORT IMPORTART(std::string_view FILE, std::string_view EXTENSION, size_t MAXSCREENSKEPT);

// A record as a file of each format, SAUCE included: .ANS as an ANSI.SYS
// stream (the five bytes it cannot hold as glyphs, 09h 0Ah 0Dh 1Ah 1Bh,
// written as blanks), .BIN as the 4000 bytes themselves, .XB with its header
// and compressed data, no palette or font. SAUCE carries the title, author
// and group, DATE, 80x25, the 8-pixel spacing, "IBM VGA", and with `ICE`
// the iCE flag (XB: also its header's).
std::string EXPORTANS(const SCREENREC& RECORD, const SAUCEINFO& SAUCE, bool ICE);
std::string EXPORTBIN(const SCREENREC& RECORD, const SAUCEINFO& SAUCE, bool ICE);
std::string EXPORTXB(const SCREENREC& RECORD, const SAUCEINFO& SAUCE, bool ICE);
