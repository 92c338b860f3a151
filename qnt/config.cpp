// Loading QNT.CFG and the port remapping.
#include "qnt/config.h"

#include "console/bios.h"
#include "dos/dos.h"
#include "qnt/files.h"

// Keeps the dialing and data path settings in globals, filled first with defaults and then from a
// fixed-width record of QNT.CFG. LoadConfig reads the record, SplitConfig cuts it into the
// globals, and a marked record makes RemapPort patch the BIOS port table. BuildConfigRecord lays
// out the same fields for writing, so both directions share the offsets. A nonzero RemapBase means
// that a patched slot is waiting for UndoRemap.
std::string ComPort;
std::string BaudRate;
std::string ModemInit;
std::string DialCommand;
std::string AreaCode;
std::string DialPrefix;
std::string DataPath;
bool DataPathRefused = false;

uint16_t RemapSlot = 0;
uint16_t SavedPortWord = 0;
uint16_t RemapBase = 0;

void DefaultConfig() {
  ComPort = "1";
  BaudRate = "300";
  ModemInit = "AT";
  AreaCode = "";
  DialPrefix = "1";
  DialCommand = "DP";
  DataPath = "";
}

namespace {

// The fields of the 100-byte QNT.CFG record; bytes 36-53 and 55-59 are blanks.
struct ConfigField {
  size_t offset, width;
};
constexpr ConfigField CfgPort{0, 1}, CfgBaud{1, 4}, CfgInit{5, 20}, CfgDial{25, 2}, CfgArea{27, 3},
    CfgPrefix{30, 6}, CfgRemap{54, 1}, CfgPath{60, DataPathWidth};
// The first six fields must touch, as BuildConfigRecord joins them by width alone while
// SplitConfig cuts them by offset.
static_assert(CfgBaud.offset == CfgPort.offset + CfgPort.width && CfgInit.offset == CfgBaud.offset + CfgBaud.width &&
              CfgDial.offset == CfgInit.offset + CfgInit.width && CfgArea.offset == CfgDial.offset + CfgDial.width &&
              CfgPrefix.offset == CfgArea.offset + CfgArea.width &&
              CfgRemap.offset >= CfgPrefix.offset + CfgPrefix.width && CfgPath.offset > CfgRemap.offset &&
              CfgPath.offset + CfgPath.width == ConfigSize);

std::string FieldOf(const std::string& record, ConfigField f) { return record.substr(f.offset, f.width); }

}  // namespace

bool SplitConfig(const std::string& record) {
  const std::string r = Pad(record, ConfigSize);
  ComPort = FieldOf(r, CfgPort);
  BaudRate = FieldOf(r, CfgBaud);
  ModemInit = TrimRight(FieldOf(r, CfgInit));
  DialCommand = FieldOf(r, CfgDial);
  // Keeps its three-character width, as DialLine compares it with the first three characters of
  // the phone.
  AreaCode = FieldOf(r, CfgArea);
  DialPrefix = TrimRight(FieldOf(r, CfgPrefix));
  // A path stored without its separator (one of 40 characters, where it did
  // not fit) still names the directory, not a prefix of the file names.
  DataPath = NormalizePath(TrimRight(FieldOf(r, CfgPath)));
  DataPathRefused = !PathCharactersValid(DataPath);
  if (DataPathRefused) DataPath.clear();
  return r[CfgRemap.offset] != ' ';
}

bool PathCharactersValid(std::string_view path) {
  for (const char c : path) {
    // Unsigned, so that characters from 80h up do not count as negative and fail the test against
    // 20h.
    const uint8_t b = uint8_t(c);
    if (b < 0x20 || b == 0x7F || b == 0xFF || std::string_view("\"*?<>|").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

namespace {

// Points the COM1 slot (port 3) or the COM2 slot (port 4) of the BIOS port
// table at the port's base address, so that the port is reached as COM1 or COM2.
void RemapPort() {
  if (ComPort != "3" && ComPort != "4") return;
  RemapBase = ComPort == "3" ? 0x3E8 : 0x2E8;
  // Table entries are two bytes wide: port 3 gives offset 0, port 4 offset 2.
  RemapSlot = uint16_t((ComPort[0] - '3') * 2);
  SavedPortWord = MEMW(BIOSDATASEG, RemapSlot);
  SETMEMW(BIOSDATASEG, RemapSlot, RemapBase);
  // Changed last, since the base and the slot are derived from the old number.
  ComPort = ComPort == "3" ? "1" : "2";
}

}  // namespace

void LoadConfig() {
  DefaultConfig();
  DataPathRefused = false;
  RemapBase = 0;
  DOSFILE f;
  ASSIGN(f, "QNT.CFG");
  // With records of 100 bytes FILESIZE counts whole ones, so a 60-byte file gives 0 and is erased
  // below.
  RESET(f, ConfigSize);
  if (IORESULT() != 0) return;
  const int32_t records = FILESIZE(f);
  if (IORESULT() != 0 || records < 1) {
    CLOSE(f);
    IORESULT();
    ERASE(f);
    IORESULT();
    return;
  }
  std::string record(ConfigSize, ' ');
  SEEK(f, 0);
  BLOCKREAD(f, record.data(), 1);
  // Fetched before CLOSE, so that the outcome of the read is not mixed with that of closing.
  const uint16_t code = IORESULT();
  CLOSE(f);
  IORESULT();
  if (code != 0) return;
  if (SplitConfig(record)) RemapPort();
}

void UndoRemap() {
  if (RemapBase == 0) return;
  SETMEMW(BIOSDATASEG, RemapSlot, SavedPortWord);
  RemapBase = 0;
}

std::string NormalizePath(std::string path) {
  // "C" becomes "C:", while "C:" and an empty path stay; "C:\DATA" becomes "C:\DATA\", and a
  // second pass changes nothing more.
  if (path.size() == 1) path += ':';
  else if (path.size() > 2 && path.back() != '\\') path += '\\';
  return path;
}

std::string BuildConfigRecord(const std::string& port, const std::string& baud,
                              const std::string& init, const std::string& tone,
                              const std::string& area, const std::string& prefix,
                              const std::string& path) {
  std::string r = Pad(port, CfgPort.width) + Pad(baud, CfgBaud.width) + Pad(init, CfgInit.width) + "D" +
                  Pad(tone, CfgDial.width - 1) + Pad(area, CfgArea.width) + Pad(prefix, CfgPrefix.width);
  r = Pad(r, CfgPath.offset) + Pad(path, CfgPath.width);
  r = Pad(r, ConfigSize);
  // Ports 3 and 4 get the mark that SplitConfig reports and LoadConfig answers with RemapPort.
  if (!port.empty() && port[0] > '2') r[CfgRemap.offset] = 'X';
  return r;
}
