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

struct REGISTERS;

// ==== I/O results ====

// With checking off (the start-up state) a failing step leaves its code
// pending and every later file or directory step does nothing until IORESULT
// reads (and clears) it. With checking on a failing step hands the terminal
// back, prints "Runtime error N at SSSS:OOOO" on standard output and ends the
// program with exit code N through the back-end's halt, the terminal restored.
// That is why the steps below may throw under the headless back-end, whose
// halt throws, and are not noexcept.
//
// Codes: 2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, 15 invalid drive, 17 not the same drive, 80 file exists (CREATENEW),
// 100 disk read error (read past the end), 101 disk write error (disk full),
// 102 file not assigned, 103 file not open, 104 not open for input, 105 not
// open for output, and 150 + the critical-error code for errors that go
// through the critical-error handler: 150 write-protected, 152 drive not
// ready, 160 device write fault, 162 general failure.
uint16_t IORESULT() noexcept;
void SETIOCHECK(bool on) noexcept;
// A short text for an I/O result, for messages: "Disk full" for 101, the
// host's own words for the failure behind other codes that came from it
// ("Permission denied"), a DOS text otherwise.
std::string IOERRORTEXT(uint16_t code);

// ==== Critical errors (INT 24h) ====

// Errors DOS routes through INT 24h (write-protected 00h, drive not ready
// 02h, write fault 0Ah, general failure 0Ch) call the installed handler with
// the code; the handler never prompts, and the failing step then ends with
// I/O result 150 + code. No handler installed: the step just fails.
using CRITICALHANDLER = void (*)(uint8_t code);
CRITICALHANDLER GETCRITICALHANDLER() noexcept;
void SETCRITICALHANDLER(CRITICALHANDLER handler) noexcept;

// ==== Files ====

namespace dos { struct OpenFile; }

enum class FILEKIND : uint8_t { UNTYPED, TEXT };

// A file variable of the run time: text, typed (fixed record size) or untyped.
// A typed file is an untyped one whose record size is the record's size.
struct DOSFILE {
  std::string NAME;                        // as assigned, CP437
  bool ASSIGNED = false;                   // set by ASSIGN; steps before it give 102
  FILEKIND KIND = FILEKIND::UNTYPED;
  uint16_t RECSIZE = 128;
  std::shared_ptr<dos::OpenFile> OPEN; // null while closed
};

// Device names: "PRN", "LPT1" (the printer), "NUL", "COMn" and "COMn:baud"
// (a serial port). Assigning an open file closes it first.
void ASSIGN(DOSFILE& f, std::string_view name) noexcept;
// Typed and untyped files: open an existing file read/write (read-only when
// it may not be written; writes then give 105), create or truncate one; the
// record size in bytes. A file already open is closed first.
void RESET(DOSFILE& f, uint16_t recsize = 128);
void REWRITE(DOSFILE& f, uint16_t recsize = 128);
// Creates a file that must not exist yet (DOS function 5Bh): an existing
// file of that name is never touched, the step fails with 80 (file exists).
// With `like` naming an existing file, the new one gets no permission that
// file lacks, and none that the umask takes from a new file (a copy of a
// private file stays private; one of a device, open to all, does not open).
void CREATENEW(DOSFILE& f, uint16_t recsize = 128, std::string_view like = {});
// Text files: open for reading, create for writing, open for appending.
void RESETTEXT(DOSFILE& f);
void REWRITETEXT(DOSFILE& f);
void APPENDTEXT(DOSFILE& f);
void CLOSE(DOSFILE& f);

void SEEK(DOSFILE& f, int32_t record);
int32_t FILESIZE(DOSFILE& f);      // in records
int32_t FILEPOS(DOSFILE& f);       // in records
// Reads and writes whole records. With `done` null, a short read is error 100
// and a short write error 101; with it, the count of whole records moved is
// stored and a short transfer is no error.
void BLOCKREAD(DOSFILE& f, void* buffer, uint16_t count, uint16_t* done = nullptr);
void BLOCKWRITE(DOSFILE& f, const void* buffer, uint16_t count, uint16_t* done = nullptr);
// Cuts the file off at the current position (a file open for writing).
void TRUNCATE(DOSFILE& f);

// Text files. Lines end in CR LF on output; CR LF or LF on input.
bool ATEOF(DOSFILE& f);            // at the end (a text file: also at a 1Ah)
bool ATEOLN(DOSFILE& f);
// The line up to its end (which is skipped), or up to the end of the file.
void READLN(DOSFILE& f, std::string& line);
// One byte; at the end of the file 1Ah.
void READCHAR(DOSFILE& f, char& c);
void WRITETEXT(DOSFILE& f, std::string_view text);
void WRITELNTEXT(DOSFILE& f, std::string_view text = {});

// Closed files only. ERASE refuses a read-only file (5). RENAME never
// replaces another file (5) and stays on the drive (17); on success NAME is
// the new name.
void ERASE(DOSFILE& f);
void RENAME(DOSFILE& f, std::string_view newName);

// Writes what an open file holds through to the disk (DOS function 68h,
// commit file), so that it survives a crash or a power cut; a device has
// nothing to commit. COMMITDIR does the same for the entries of the directory
// of `name` (files created, renamed or erased in it), so that a rename is
// durable before a later step relies on it.
void COMMIT(DOSFILE& f);
void COMMITDIR(std::string_view name);

// The printer LPT1 as a text file, opened for writing on first use (and
// again after a CLOSE).
DOSFILE& LST();

// Whether two names reach the same existing file (through any spelling,
// directory or link); false when either is missing.
bool SAMEFILE(std::string_view a, std::string_view b) noexcept;
// Whether two names reach one file, or would once it is created: the same
// existing file, or one directory and names equal but for case (a link that
// reaches no file yet counts as the name it holds).
bool SAMENAME(std::string_view a, std::string_view b) noexcept;
// A name (or path) as it is shown: each control code, which written to the
// screen would move the cursor, ring or break a frame, as "?", the form a
// directory search gives such a name.
std::string SHOWABLENAME(std::string_view name);
// A value that changes whenever the file a name reaches is written or
// replaced (its identity, size and time of change to the nanosecond); 0
// when there is no such file.
uint64_t FILESTAMP(std::string_view name) noexcept;

// ==== Drives and directories ====

// Directory steps leave their result in IORESULT: 3 path not found, 5 access
// denied (MKDIR of an existing name, RMDIR of a non-empty directory), 15
// invalid drive, 16 RMDIR of the current directory.
void CHDIR(std::string_view path);   // a leading "X:" also selects the drive
void MKDIR(std::string_view path);
void RMDIR(std::string_view path);
// The current directory of drive `drive` (0 current, 1 A, 2 B, ...), as
// "C:\BATS" or "C:\" for a root. An invalid drive sets IORESULT 15.
void GETDIR(uint8_t drive, std::string& dir);
uint8_t CURRENTDRIVE() noexcept;              // 0 = A, 2 = C (DOS function 19h)
// The full DOS path of an existing file or directory with every name
// spelled as it is on the disk ("c:\bats\menu.bat" gives "C:\BATS\Menu.bat"
// when so stored; DOS function 60h); PATH as it is when nothing is there.
std::string TRUENAME(std::string_view path);
void SETDRIVE(uint8_t drive);                 // 0 = A (DOS function 0Eh); 15 when unmapped

// ==== Directory search ====

constexpr uint8_t READONLY = 0x01, HIDDEN = 0x02, SYSFILE = 0x04, VOLUMEID = 0x08,
                  DIRECTORY = 0x10, ARCHIVE = 0x20, ANYFILE = 0x3F;

namespace dos { struct Search; }

// Attributes from the host: READONLY when the entry cannot be written,
// HIDDEN for a name starting with ".", DIRECTORY, SYSFILE for devices, FIFOs
// and sockets, ARCHIVE for regular files. Normal entries are always found;
// hidden, system and directory entries only when the mask asks for them.
struct SEARCHREC {
  uint8_t ATTR = 0;
  int32_t TIME = 0;                          // packed DOS date and time
  int32_t SIZE = 0;
  std::string NAME;                          // CP437, as the host spells it
  std::shared_ptr<dos::Search> STATE;
};
// DOSERROR after a search: 0 found, 3 for a missing directory or an invalid
// drive, 18 no more files (also when nothing matches). Entries come in byte
// order of their host names, "." and ".." first outside a root.
extern int DOSERROR;
void FINDFIRST(std::string_view pattern, uint8_t attr, SEARCHREC& s) noexcept;
void FINDNEXT(SEARCHREC& s) noexcept;

// ==== Date, time, environment ====

// The host clock, or DOS_CLOCK ("YYYY-MM-DD HH:MM:SS") when set, which the
// back-end's elapsed time moves on. dayOfWeek: 0 Sunday.
void GETDATE(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) noexcept;
void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) noexcept;
// Set this program's DOS clock (never the host's): later GETDATE and GETTIME
// run on from the new date or time. False, with nothing changed, for a date
// outside 1980-2099 or one that does not exist, or a time out of range.
bool SETDATE(uint16_t year, uint16_t month, uint16_t day) noexcept;
bool SETTIME(uint16_t hour, uint16_t minute, uint16_t second, uint16_t hundredths) noexcept;
// Puts the clock back on its source (resetDosState does, for a fresh start).
namespace dos { void resetClock() noexcept; }
// An environment variable in CP437; empty when unset.
std::string GETENV(std::string_view name);

// ==== Software interrupts ====

// A software interrupt as the BIOS and DOS answer it: INT 10h and 16h as the
// BIOS serves them (console/bios.h), INT 17h the printer, INT 21h MSDOS.
// Anything else sets the carry flag.
void INTR(uint8_t intno, REGISTERS& regs);
// INT 21h.
void MSDOS(REGISTERS& regs);
// MSDOS where DS:DX or DS:SI would point at an ASCIIZ string: that
// string is `asciiz`. 3Bh changes to the directory it names; 47h stores the
// current directory of drive DL (0 current) there, without drive and leading
// "\", as DOS does.
void MSDOS(REGISTERS& regs, std::string& asciiz);

// ==== Program execution ====

// Runs a program with a parameter line; the terminal is handed over for the
// run. DOSERROR holds 0 or the DOS error (2 not found, 5 access, 8 memory).
void EXEC(std::string_view path, std::string_view commandLine);
uint16_t DOSEXITCODE() noexcept;
