#pragma once
// The record of the personal menu ("VxMenu.dta"), shared by VORNAX's menu
// designer and by VXMENU: 29 length-prefixed strings of 80 characters (the
// title, then a key and an item text for each of 14 rows) and the base text
// height of the graphic menu. These calls only turn the record into bytes and
// back; each program opens the file in its own way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t MENUDATASIZE = 2351;  // 29 STRING80 fields of 81 bytes, then the 16-bit text height at 2349
constexpr int MENUFIELDS = 29;
constexpr int MENUROWSMAX = 14;

struct MENUDATAREC {
  std::array<std::string, MENUFIELDS> FIELDS;  // [0] the title; [2r-1] the key of row r; [2r] the item of row r (r = 1..14); CP437 bytes, at most 80 each
  int16_t TEXTHEIGHT = 0;
};

// Fills REC from the MENUDATASIZE bytes at BYTES; a length byte over 80 counts as 80.
void DECODEMENUDATA(const uint8_t* BYTES, MENUDATAREC& REC);
// Writes REC as MENUDATASIZE bytes at BYTES; the bytes after each field's text
// are zeros, and a field longer than 80 characters keeps its first 80.
void ENCODEMENUDATA(const MENUDATAREC& REC, uint8_t* BYTES);
// The number of menu rows: rows 1.. up to (not including) the first empty key, 0..14.
int MENUROWS(const MENUDATAREC& REC);
