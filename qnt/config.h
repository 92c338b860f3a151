// The configuration of QNT: the record of QNT.CFG in the current directory,
// the remapping of serial ports 3 and 4 onto COM1 and COM2, and the
// Initialize screen that writes the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ConfigRecord, as held in memory.
extern std::string ComPort;       // "1" to "4"
extern std::string BaudRate;      // as typed, stored width 4
extern std::string ModemInit;
extern std::string DialCommand;   // "DT" or "DP"
extern std::string AreaCode;
extern std::string DialPrefix;
extern std::string DataPath;      // ends in a separator, or empty

// Port remapping state: the BIOS port-table slot (byte offset in segment
// 0040h), the word saved from it, and the base port written in its place
// (0 when no remapping is active).
extern uint16_t RemapSlot;
extern uint16_t SavedPortWord;
extern uint16_t RemapBase;

// The defaults used when QNT.CFG is missing or short.
void DefaultConfig();
// Reads QNT.CFG (deleting a short one and falling back to the defaults) and
// remaps port 3 or 4 when the record says so.
void LoadConfig();
// Splits a 100-byte record into the fields; returns whether byte 55 asks for
// the port remapping.
bool SplitConfig(const std::string& record);
// The 100-byte record of the fields as the Initialize screen confirmed them.
std::string BuildConfigRecord(const std::string& port, const std::string& baud,
                              const std::string& init, const std::string& tone,
                              const std::string& area, const std::string& prefix,
                              const std::string& path);
// The path as the Initialize screen stores it: a drive letter gets ":", a
// longer path its "\".
std::string NormalizePath(std::string path);
// Whether a path holds only characters a DOS path can hold (no control
// characters, no 7Fh or FFh, none of " * ? < > |).
bool PathCharactersValid(std::string_view path);
// Set by LoadConfig when QNT.CFG named a data path that is no path: the
// path is then empty and the Initialize screen asks for another.
extern bool DataPathRefused;
// The widest data path QNT.CFG holds, its separator included.
constexpr size_t DataPathWidth = 40;

// Writes the saved word back into the remapped slot.
void UndoRemap();

// The Initialize screen. Returns true after saving QNT.CFG, false when the
// user left it for the main menu.
bool InitializeScreen();
