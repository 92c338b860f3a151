// The files of QNT and their error handling. Every file and device step is
// checked; a failure that no screen handles itself becomes a Fault, which the
// error trap of the main loop catches.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos.h"

// A failing file or device step: the stable number of the operation and the
// DOS or run-time error code. Thrown only inside QNT and caught by its error
// trap, so it never leaves the program's own code.
struct Fault {
  int line;
  int code;
};

// Record sizes of the data files.
constexpr uint16_t ContactSize = 464;
constexpr uint16_t HeadSize = 3;
constexpr uint16_t MessageSize = 323;
constexpr uint16_t ConfigSize = 100;

// The program-wide files: contacts (file 1), message heads (file 2),
// messages (file 3), and the listing or serial device.
extern DOSFILE ContactFile;
extern DOSFILE HeadFile;
extern DOSFILE MessageFile;
extern DOSFILE DeviceFile;

// The data directory followed by the name.
std::string DataFileName(std::string_view name);

// Throws a Fault with `line` when a file step failed.
void Check(int line);
// Whether a typed name reaches one of QNT's own files (QNT.CFG, the data
// files, TMP, the journal and its temporary files), existing or not, which a
// listing must never take.
bool IsOwnFile(std::string_view name);

// Closes every file QNT may hold open (the printer included) and forgets any
// pending error.
void CloseAllFiles();
// The printer LPT1, opened for output on first use. Only printing goes
// through here, so that closing the files never opens the printer (which
// would send an empty job to a print command).
DOSFILE& Printer();

// Opens a data file (in the data directory) as a record file, creating it
// when it is missing.
void OpenData(DOSFILE& f, std::string_view name, uint16_t recsize, int line);
void OpenContacts(int line);
void OpenHeads(int line);
void OpenMessages(int line);
// Length of an open record file in bytes.
long FileBytes(DOSFILE& f, int line);
// Number of records of an open record file.
int Records(DOSFILE& f, int line);

// Reads and writes record n (from 1) of an open record file as a string of
// the record size.
std::string ReadRecord(DOSFILE& f, int n, int line);
void WriteRecord(DOSFILE& f, int n, std::string_view record, int line);

// Closes a file when it is open.
void CloseFile(DOSFILE& f);
// Deletes a closed data file; a missing one is no failure.
void EraseData(std::string_view name, int line);

// Deletes a data file shorter than `minBytes` (one that holds no record),
// under the exclusive lock, so a file another QNT has just filled stays.
void EraseIfShort(std::string_view name, long minBytes, int line);

// The whole records of a data file (the data directory's QNT1.DBF ...); a
// missing file reads as empty, a cut last record is left out.
std::string ReadData(std::string_view name, uint16_t recsize, int line);

// Record n (from 1) of a file's bytes, blank past the end; and its
// replacement, the bytes growing with blank records to reach it.
std::string RecordIn(const std::string& bytes, size_t size, int n);
void SetRecordIn(std::string& bytes, size_t size, int n, std::string_view record);

// "000" and record numbers as stored: digits left-justified in 3 characters.
int StoredNumber(std::string_view digits);
std::string NumberText(int n);

// Pads or cuts a string to a width; trims trailing spaces.
std::string Pad(std::string_view s, size_t width);
std::string TrimRight(std::string_view s);
// The length of a string without its trailing spaces.
size_t TrimmedLength(std::string_view s);
