/*
 * Adds the screens of an art file to a screen file, or writes one stored screen to standard output
 * as art. RUNARTEXCHANGE picks the path from the first argument, and its -1 hands other command
 * lines back to the caller. Both paths load files whole through readWhole and check everything
 * before they write, so a refused request changes nothing. Importing builds the new content in
 * memory and replaces the screen file in one step. Exporting sends one record through the chosen
 * exporter. Failures go through fail, whose 1 becomes the exit code.
 */
#include "vxshow/artexchange.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/crt.h"
#include "dos/dos.h"
#include "dos/replacefile.h"
#include "screens/ansiart.h"
#include "screens/scrnfiles.h"
#include "vxshow/vxshow.h"

namespace {

constexpr const char* PROGRAM = "vxshow";
// An art file larger than this is refused unread: 255 screens of the most
// wasteful form take a few megabytes.
constexpr int32_t ARTFILELIMIT = 64 << 20;
// The count handed to BLOCKREAD is 16 bits wide, so a chunk must stay below 65536.
constexpr uint16_t READCHUNK = 32768;
// The SAUCE text fields.
constexpr size_t TITLEFIELD = 35, NAMEFIELD = 20;

int fail(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM, text.c_str());
  return 1;
}

// The whole content of a file; false with the I/O result in `code` when it
// cannot be read, or `code` 0 when it is larger than `limit`.
bool readWhole(std::string_view name, int32_t limit, std::string& bytes, uint16_t& code) {
  DOSFILE f;
  ASSIGN(f, name);
  RESET(f, 1);
  const int32_t size = FILESIZE(f);
  // One check covers both RESET and FILESIZE; the size is not used unless it passes.
  if ((code = IORESULT()) != 0) return false;
  if (size > limit) {
    CLOSE(f);
    // Takes up the result of CLOSE so that it cannot be mistaken for a later step's error; `code`
    // stays 0, which callers report as too large.
    IORESULT();
    return false;
  }
  bytes.resize(size_t(size));
  for (int32_t done = 0; done < size;) {
    const uint16_t n = uint16_t(std::min<int32_t>(READCHUNK, size - done));
    BLOCKREAD(f, bytes.data() + done, n);
    if ((code = IORESULT()) != 0) {
      CLOSE(f);
      IORESULT();
      return false;
    }
    done += n;
  }
  CLOSE(f);
  // A failing CLOSE makes the whole read count as failed.
  return (code = IORESULT()) == 0;
}

// Whether a file of that name exists (as anything): a missing one is made.
bool exists(std::string_view name) {
  DOSFILE f;
  ASSIGN(f, name);
  RESET(f, 1);
  const uint16_t code = IORESULT();
  if (code == 0) CLOSE(f);
  IORESULT();
  // Only code 2, no such file, means missing. Any other error, such as a bad path, counts as
  // existing, so that the read that follows reports it rather than a new file being started.
  return code != 2;
}

// The extension of a path's last name, with its dot.
std::string_view extensionOf(std::string_view path) {
  // Cutting at the last separator first keeps a dot in a directory name out: "ART.OLD/PIC" has no
  // extension.
  const size_t slash = path.find_last_of("/\\:");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string screensText(size_t n) { return std::to_string(n) + (n == 1 ? " screen" : " screens"); }

// Loops because write may take only part of the bytes, and starts again when a signal interrupts
// it. On false, errno is left for the caller's message.
bool writeStdout(std::string_view out) {
  while (!out.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, out.data(), out.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out.remove_prefix(size_t(n));
  }
  return true;
}

int importArt(std::string_view art, std::string_view screens) {
  std::string bytes, old;
  uint16_t code = 0;
  const std::string artName = SHOWABLENAME(art), screensName = SHOWABLENAME(screens);
  if (SAMEFILE(art, screens)) return fail(artName + ": is the screen file itself");
  if (!readWhole(art, ARTFILELIMIT, bytes, code))
    return fail(artName + ": " + (code ? IOERRORTEXT(code) : "too large for ANSI art"));
  const bool isNew = !exists(screens);
  // The stamp is taken before the content is read, so a change made during the read also shows in
  // the comparison before saving.
  const uint64_t stamp = FILESTAMP(screens);
  if (!isNew && !readWhole(screens, (MAXSCREENS + 1) * SCREENBYTES, old, code))
    return fail(screensName + ": " + (code ? IOERRORTEXT(code) : "is not a screen file (too large)"));
  if (old.size() % SCREENBYTES != 0)
    return fail(screensName + ": is not a screen file (its size is not a multiple of 4000 bytes)");
  // An empty file is one VORNAX has just made: it gets its template too.
  if (old.empty()) {
    // Each cell is a character byte followed by its attribute: blanks in 07.
    for (int i = 0; i < SCREENCOLS * SCREENROWS; ++i) old += ' ', old += char(0x07);
  }
  // Record 0 is the template and is not counted. The content holds at least one full record here,
  // so the subtraction cannot wrap: 12000 bytes are 3 records, thus 2 screens.
  const size_t had = old.size() / SCREENBYTES - 1;
  if (had >= size_t(MAXSCREENS)) return fail(screensName + ": already holds 255 screens");

  // The last argument is the room left: with 2 screens present, 253 more.
  const ARTIMPORT imported = IMPORTART(bytes, extensionOf(art), size_t(MAXSCREENS) - had);
  if (imported.FORMAT.empty())
    return fail(artName + ": is not ANSI art (.ANS, .ASC, .BIN, .XB, .ADF, .PCB or .TND)");
  if (imported.SCREENS.empty()) return fail(artName + ": draws nothing");
  for (const SCREENREC& rec : imported.SCREENS) old.append(rec.begin(), rec.end());
  // A screen the generator saved into the file meanwhile would be lost with
  // the replaced file: the import then stops and the file keeps it.
  if (FILESTAMP(screens) != stamp)
    return fail(screensName + ": was changed by another program meanwhile; nothing was added (try again)");
  if (SAVEFILE(screens, old) != SAVEDONE)
    return fail(screensName + ": cannot be written: " + IOERRORTEXT(IORESULT()) + " (it is as it was)");

  const size_t added = imported.SCREENS.size();
  std::string report = "Added " + screensText(added) + " from " + artName + " (" + imported.FORMAT + ") to " +
                       screensName + ": screen" + (added == 1 ? " " : "s ") + std::to_string(had + 1);
  // With 2 screens before and 3 added, the report reads "screens 3 to 5".
  if (added > 1) report += " to " + std::to_string(had + added);
  report += ".\n";
  if (imported.ICE)
    report += "It uses iCE colours (bit 7 a bright background): show it with DOS_BLINK=bright.\n";
  for (const std::string& d : imported.DROPPED) report += "Not kept: " + d + ".\n";
  std::fwrite(report.data(), 1, report.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// A SAUCE text from the command line: CP437, whole, or a message.
bool sauceText(const char* option, std::string_view value, size_t field, std::string& out, std::string& problem) {
  // Characters without a CP437 equivalent become NUL, which an argument cannot itself contain, so
  // finding one proves a loss. The length is checked after conversion, when each character is one
  // byte.
  out = console::utf8ToCp437(value, '\0');
  if (out.find('\0') != std::string::npos) {
    problem = std::string(option) + ": \"" + SHOWABLENAME(value) + "\" has characters that CP437 does not";
    return false;
  }
  if (out.size() > field) {
    problem = std::string(option) + ": at most " + std::to_string(field) + " characters";
    return false;
  }
  return true;
}

int exportArt(int argc, const char* const* argv) {
  if (argc < 3) return fail("--export needs a format: ans, bin or xb");
  const std::string_view format = argv[2];
  std::string (*exporter)(const SCREENREC&, const SAUCEINFO&, bool) = nullptr;
  if (format == "ans") exporter = EXPORTANS;
  if (format == "bin") exporter = EXPORTBIN;
  if (format == "xb") exporter = EXPORTXB;
  if (!exporter) return fail("--export " + SHOWABLENAME(format) + ": the formats are ans, bin and xb");
  SAUCEINFO sauce;
  bool ice = false;
  std::vector<std::string_view> operands;
  for (int k = 3; k < argc; ++k) {
    const std::string_view a = argv[k];
    // Points at the SAUCE field the option fills, so one branch serves all three text options.
    std::string* text = a == "--title" ? &sauce.TITLE : a == "--author" ? &sauce.AUTHOR : a == "--group" ? &sauce.GROUP
                                                                                                           : nullptr;
    if (a == "--ice") {
      ice = true;
    } else if (text) {
      if (k + 1 >= argc) return fail(std::string(a) + " needs a text");
      std::string problem;
      if (!sauceText(argv[k], argv[k + 1], a == "--title" ? TITLEFIELD : NAMEFIELD, *text, problem))
        return fail(problem);
      // Steps over the text, which may therefore begin with "--" itself.
      ++k;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return fail("--export: unknown option " + SHOWABLENAME(a));
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 2) return fail("--export needs a screen number and a screen file");
  // The files hold bytes a terminal acts on (ESC, SO, BEL in the cells of
  // .BIN and .XB, CP437 control pictures in .ANS): they go to a file or a pipe.
  if (isatty(STDOUT_FILENO))
    return fail("--export " + std::string(format) + " writes a file: send standard output to one");
  // Text that is not a number gives 0, which selects the template.
  const int n = SCREENNUMBER(operands[0]);
  std::string file;
  uint16_t code = 0;
  const std::string screensName = SHOWABLENAME(operands[1]);
  if (!readWhole(operands[1], (MAXSCREENS + 1) * SCREENBYTES, file, code))
    return fail(screensName + ": " + (code ? IOERRORTEXT(code) : "is not a screen file (too large)"));
  // Division drops an incomplete last record: 9000 bytes give 2 records, numbered 0 and 1.
  const int records = int(file.size() / SCREENBYTES);
  if (n < 0 || n >= records)
    return fail(screensName + ": has no screen " + SHOWABLENAME(operands[0]) +
                (records > 0 ? " (its screens are 0 to " + std::to_string(records - 1) + ", 0 the template)"
                             : " (it holds none)"));
  SCREENREC rec;
  std::copy_n(file.begin() + ptrdiff_t(n) * SCREENBYTES, SCREENBYTES, rec.begin());
  sauce.DATE = SAUCEDATE();
  if (!writeStdout(exporter(rec, sauce, ice))) return fail(std::string("standard output: ") + std::strerror(errno));
  return 0;
}

}  // namespace

std::string SAUCEDATE() {
  uint16_t year, month, day, weekday;
  GETDATE(year, month, day, weekday);
  char text[9];
  // The remainders hold the fields to 4, 2 and 2 digits, which with the closing NUL fill the 9
  // bytes exactly; 7 March 1995 gives "19950307".
  std::snprintf(text, sizeof text, "%04u%02u%02u", unsigned(year % 10000), unsigned(month % 100), unsigned(day % 100));
  return text;
}

int RUNARTEXCHANGE(int argc, const char* const* argv) {
  if (argc < 2) return -1;
  const std::string_view option = argv[1];
  if (option == "--import") {
    if (argc != 4) return fail("--import needs an art file and a screen file");
    return importArt(argv[2], argv[3]);
  }
  if (option == "--export") return exportArt(argc, argv);
  return -1;
}
