// QNT without the terminal: the contacts exported as vCard or CSV, and
// imported from them, each added through the same commit as Add.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "dos/dos.h"
#include "dos/dospath.h"
#include "dos/replacefile.h"
#include "qnt/config.h"
#include "qnt/contacts.h"
#include "qnt/datalock.h"
#include "qnt/exchange.h"
#include "qnt/files.h"
#include "qnt/qnt.h"

namespace {

// A host path as the DOS name that reaches it; empty when no drive holds it.
std::string DosNameOf(const std::string& hostPath) {
  // Relative paths are made absolute first; lexically_normal then resolves . and .. by text alone,
  // without following links. A failure of absolute gives the empty string, like a path on no
  // drive.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, ec);
  return ec ? std::string() : dos::hostPathToDos(absolute.lexically_normal().string());
}

// Messages go to standard error, because standard output may carry the exported text. The callers
// pass the returned 1 on as their own result.
int Failed(const std::string& message) {
  std::fprintf(stderr, "qnt: %s\n", message.c_str());
  return 1;
}

// The data directory of QNT.CFG, or `dataDir`; false with the reason.
bool ChooseDataPath(const std::string& dataDir, std::string& error) {
  // Runs before --data is applied, so a directory from the command line has the last word; a
  // refused path in QNT.CFG matters only without one.
  LoadConfig();
  LockWaitsQuietly = true;
  if (dataDir.empty()) {
    if (!DataPathRefused) return true;
    error = "QNT.CFG names no usable data path; give one with --data DIR";
    return false;
  }
  if (!std::filesystem::is_directory(dataDir)) {
    error = dataDir + " is no directory";
    return false;
  }
  const std::string path = DosNameOf(dataDir);
  if (path.empty()) {
    error = dataDir + " is on no DOS drive (see DOS_DRIVE_C in qnt(1))";
    return false;
  }
  // The path is kept with a closing backslash: C:\QNT gets one added, while the root of a drive
  // already has it. The check for an empty path above must come first, as back() needs a
  // character.
  DataPath = path.back() == '\\' ? path : path + "\\";
  return true;
}

std::string FaultText(const Fault& fault) { return IOERRORTEXT(uint16_t(fault.code)); }

// The whole of a file, or of standard input for "-"; false when it cannot
// be read.
bool ReadSource(const std::string& source, std::string& text, std::string& error) {
  if (source == "-") {
    // istreambuf_iterator passes blanks and line ends through, which formatted reading would skip.
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  DOSFILE f;
  ASSIGN(f, DosNameOf(source));
  // Record size 1 makes the file count in bytes. The block length is passed as 16 bits, hence the
  // steps of 32768 below: 70000 bytes are read as 32768, 32768 and 4464.
  RESET(f, 1);
  const int32_t size = FILESIZE(f);
  text.resize(size_t(std::max(size, 0)));
  for (size_t at = 0; at < text.size(); at += 0x8000)
    BLOCKREAD(f, text.data() + at, uint16_t(std::min<size_t>(0x8000, text.size() - at)));
  CLOSE(f);
  if (const uint16_t code = IORESULT(); code != 0) {
    error = "cannot read " + source + ": " + IOERRORTEXT(code);
    return false;
  }
  return true;
}

}  // namespace

int ExportContacts(ExchangeFormat format, const std::string& target, const std::string& dataDir) {
  std::string error;
  if (!ChooseDataPath(dataDir, error)) return Failed(error);
  std::string contacts;
  try {
    // The lock spans the reading alone; converting and writing work on the copy in memory.
    WithDataLock(DataAccess::Read, 900, [&] { contacts = ReadData("QNT1.DBF", ContactSize, 901); });
  } catch (const Fault& fault) {
    return Failed("cannot read the contacts: " + FaultText(fault));
  }
  const std::string text = format == ExchangeFormat::Vcard ? VcardOf(contacts) : CsvOf(contacts);
  const size_t count = contacts.size() / ContactSize;
  if (target == "-") {
    // fwrite may only fill a buffer; fflush forces the bytes out, so that a full disk shows up as
    // a failure here.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      return Failed("cannot write the contacts to standard output");
    return 0;
  }
  const std::string name = DosNameOf(target);
  if (name.empty()) return Failed(target + " is on no DOS drive");
  // The file is replaced in one step: a failure leaves the old one whole.
  if (SAVEFILE(name, text) != SAVEDONE) return Failed("cannot write " + target + ": " + IOERRORTEXT(IORESULT()));
  std::fprintf(stderr, "qnt: %zu contacts written to %s\n", count, target.c_str());
  return 0;
}

// Parses the whole source before adding anything, so a text that cannot be parsed changes no data.
// The contacts then go one by one through the shared Current record to AddContactUnlessThere.
int ImportContacts(const std::string& source, const std::string& dataDir) {
  std::string error, text;
  if (!ChooseDataPath(dataDir, error)) return Failed(error);
  if (!ReadSource(source, text, error)) return Failed(error);
  std::vector<ImportedContact> contacts;
  if (!ParseContacts(text, contacts, error)) return Failed(source + ": " + error);
  int added = 0, duplicates = 0, number = 0;
  for (const ImportedContact& c : contacts) {
    // Duplicates count too, so the number in a message is the contact's place in the source.
    ++number;
    // Empty fields are copied as well, so that nothing of the previous contact stays in Current.
    for (int n = 1; n <= ContactFields; ++n) Current[n] = c.fields[n];
    const std::string who = "contact " + std::to_string(number) + " (" + (c.fields[Company].empty() ? c.fields[Contact] : c.fields[Company]) + ")";
    try {
      if (!AddContactUnlessThere()) {
        ++duplicates;
        continue;
      }
    } catch (const Fault& fault) {
      // What was added so far stays: each contact is a change of its own.
      std::fprintf(stderr, "qnt: %d contacts added before the failure\n", added);
      return Failed("cannot add " + who + ": " + FaultText(fault));
    }
    ++added;
    for (const std::string& cut : c.cut) std::fprintf(stderr, "qnt: %s: %s\n", who.c_str(), cut.c_str());
  }
  std::fprintf(stderr, "qnt: %d contacts added, %d duplicates skipped\n", added, duplicates);
  return 0;
}

// Returns -1 when none of its options is given, so that the caller can tell this from a finished
// run, which returns 0 or 1. The arguments are checked to the end before an export or import
// begins.
int ExchangeOptions(int argc, const char* const* argv) {
  std::string dataDir, file;
  int action = 0;  // 1 vCard export, 2 CSV export, 3 import
  bool any = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const int which = arg == "--export-vcard" ? 1 : arg == "--export-csv" ? 2 : arg == "--import" ? 3 : 0;
    if (which == 0 && arg != "--data") {
      // Unknown arguments are passed over until one of the four options has been seen; after that
      // they are errors.
      if (any) return Failed("unknown argument " + arg + "; see qnt --help");
      continue;
    }
    any = true;
    if (i + 1 >= argc) return Failed(arg + " needs a " + (arg == "--data" ? "directory" : "file name"));
    if (which == 0) {
      dataDir = argv[++i];
    } else if (action != 0) {
      return Failed("one of --export-vcard, --export-csv and --import at a time");
    } else {
      action = which;
      file = argv[++i];
    }
  }
  if (!any) return -1;
  if (action == 0) return Failed("--data goes with --export-vcard, --export-csv or --import");
  if (action == 3) return ImportContacts(file, dataDir);
  return ExportContacts(action == 1 ? ExchangeFormat::Vcard : ExchangeFormat::Csv, file, dataDir);
}
