// DOS services: drives and directories, directory search, the run time's
// files with their I/O results, devices (printer, serial), date and time,
// the environment and program execution.
//
// Names are DOS names in CP437: "C:\BATS\MENU.BAT", "menu.bat", "..\X.SCR".
// The layer maps drives to host directories and converts names both ways.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// ==== I/O results ====

// With checking off a failing step leaves its code pending and every later
// file step does nothing until IORESULT reads (and clears) it. With checking
// on a failing step prints "Runtime error N at SSSS:OOOO" and ends with code N.
uint16_t IORESULT() noexcept;
void SETIOCHECK(bool on) noexcept;

// ==== Files ====

namespace console { struct OpenFile; }

enum class FILEKIND : uint8_t { UNTYPED, TEXT };

// A file variable of the run time: text, typed (fixed record size) or untyped.
// A typed file is an untyped one whose record size is the record's size.
struct DOSFILE {
  std::string NAME;                        // as assigned, CP437
  FILEKIND KIND = FILEKIND::UNTYPED;
  uint16_t RECSIZE = 128;
  std::shared_ptr<console::OpenFile> OPEN; // null while closed
};

void ASSIGN(DOSFILE& f, std::string_view name) noexcept;
// Typed and untyped files: open an existing file read/write, create or
// truncate one; the record size in bytes.
void RESET(DOSFILE& f, uint16_t recsize = 128) noexcept;
void REWRITE(DOSFILE& f, uint16_t recsize = 128) noexcept;
// Text files: open for reading, create for writing, open for appending.
void RESETTEXT(DOSFILE& f) noexcept;
void REWRITETEXT(DOSFILE& f) noexcept;
void APPENDTEXT(DOSFILE& f) noexcept;
void CLOSE(DOSFILE& f) noexcept;

void SEEK(DOSFILE& f, int32_t record) noexcept;
int32_t FILESIZE(DOSFILE& f) noexcept;      // in records
int32_t FILEPOS(DOSFILE& f) noexcept;       // in records
// Reads and writes whole records. With `done` null, a short read is error 100
// and a short write error 101; with it, the count of records moved is stored.
void BLOCKREAD(DOSFILE& f, void* buffer, uint16_t count, uint16_t* done = nullptr) noexcept;
void BLOCKWRITE(DOSFILE& f, const void* buffer, uint16_t count, uint16_t* done = nullptr) noexcept;

// Text files. Lines end in CR LF on output; CR LF or LF on input.
bool ATEOF(DOSFILE& f) noexcept;            // at the end (a text file: also at a 1Ah)
bool ATEOLN(DOSFILE& f) noexcept;
void READLN(DOSFILE& f, std::string& line) noexcept;
void READCHAR(DOSFILE& f, char& c) noexcept;
void WRITETEXT(DOSFILE& f, std::string_view text) noexcept;
void WRITELNTEXT(DOSFILE& f, std::string_view text = {}) noexcept;

// Closed files only.
void ERASE(DOSFILE& f) noexcept;
void RENAME(DOSFILE& f, std::string_view newName) noexcept;

// The printer LPT1 as a text file, opened for writing on first use.
DOSFILE& LST() noexcept;

// ==== Drives and directories ====

void CHDIR(std::string_view path) noexcept;   // a leading "X:" also selects the drive
void MKDIR(std::string_view path) noexcept;
void RMDIR(std::string_view path) noexcept;
// The current directory of drive `drive` (0 current, 1 A, 2 B, ...), as
// "C:\BATS" or "C:\" for a root. An invalid drive sets IORESULT 15.
void GETDIR(uint8_t drive, std::string& dir) noexcept;
uint8_t CURRENTDRIVE() noexcept;              // 0 = A, 2 = C (DOS function 19h)
void SETDRIVE(uint8_t drive) noexcept;        // 0 = A (DOS function 0Eh)

// ==== Directory search ====

constexpr uint8_t READONLY = 0x01, HIDDEN = 0x02, SYSFILE = 0x04, VOLUMEID = 0x08,
                  DIRECTORY = 0x10, ARCHIVE = 0x20, ANYFILE = 0x3F;

namespace console { struct Search; }

struct SEARCHREC {
  uint8_t ATTR = 0;
  int32_t TIME = 0;                          // packed DOS date and time
  int32_t SIZE = 0;
  std::string NAME;                          // CP437, as the host spells it
  std::shared_ptr<console::Search> STATE;
};
// DOSERROR after a search: 0 found, 2 or 3 for a bad path, 18 no more files.
extern int DOSERROR;
void FINDFIRST(std::string_view pattern, uint8_t attr, SEARCHREC& s) noexcept;
void FINDNEXT(SEARCHREC& s) noexcept;

// ==== Date, time, environment ====

void GETDATE(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) noexcept;
void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) noexcept;
std::string GETENV(std::string_view name);

// ==== Program execution ====

// Runs a program with a parameter line; the terminal is handed over for the
// run. DOSERROR holds 0 or the DOS error (2 not found, 5 access, 8 memory).
void EXEC(std::string_view path, std::string_view commandLine);
uint16_t DOSEXITCODE() noexcept;
