// DIR with the switches of DOS 6.22 (/P /W /A /O /S /B /L, DIRCMD) in DOS's
// layout: the volume lines, "Directory of", one line per entry, the
// "file(s)" and "bytes free" lines.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "command/command_internal.h"
#include "dos/dospath.h"
#include "dos/exec.h"

namespace command::cmd {
namespace {

// Five cells of sixteen characters fill an 80-column row exactly.
constexpr int kWideColumns = 5;
constexpr size_t kWideWidth = 16;

// cmdDir fills one of these twice, from DIRCMD and then from the line, so a switch that the line
// leaves out keeps DIRCMD's setting.
struct Options {
  bool pause = false, wide = false, bare = false, lower = false, sub = false;
  // /A: each letter D R H S A, "-" before one to ask for its absence. None
  // given: neither hidden nor system entries. /A alone: every entry.
  bool attrGiven = false;
  // Upper case and without the colon, as in "-HD". Empty while attrGiven is set means that wanted
  // takes every entry.
  std::string attrs;
  // /O: N name, E extension, S size, D date and time, G directories first;
  // "-" before one reverses it. None given: name order.
  std::string order;
};

struct Entry {
  std::string name;      // DOS name
  std::string hostPath;
  DosAttributes attrs;
  // Zero for a directory, so directories add nothing to the byte totals.
  unsigned long long size = 0;
  time_t mtime = 0;
  // Orders two files of the same second under /O:D.
  long mtimeNs = 0;
};

struct Totals {
  unsigned long long files = 0, bytes = 0;
};

// A comma goes in where the digits still to come are a multiple of three: 1234567 gets one with 6
// left and one with 3 left, giving 1,234,567. The test of i keeps 123 from starting with one.
std::string withCommas(unsigned long long n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The result is cut at 255 characters. Strings must be passed as c_str(), since the arguments go
// straight to snprintf.
std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string lowered(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

// Reads one switch ("/W", "/-P", "/A:HD", "/OGN"); false after DOS's
// message for one it does not know.
bool readSwitch(std::string_view sw, Options& o) {
  std::string u = upper(sw.substr(1));
  bool off = false;
  // "/-P" becomes "P" with off set, which is how a line undoes a switch from DIRCMD.
  if (!u.empty() && u[0] == '-') {
    off = true;
    u.erase(0, 1);
  }
  // "/" and "/-" end here. This must come before substr(1) below, which throws on an empty string.
  if (u.empty()) {
    message("Invalid switch - " + std::string(sw));
    return false;
  }
  std::string arg = u.substr(1);
  if (!arg.empty() && arg[0] == ':') arg.erase(0, 1);
  // Takes the listed letters and "-" in any number and order, and an empty argument too.
  const auto check = [&](std::string_view letters) {
    for (const char c : arg) {
      if (c != '-' && letters.find(c) == std::string_view::npos) {
        message("Parameter format not correct - " + std::string(sw.substr(1)));
        return false;
      }
    }
    return true;
  };
  switch (u[0]) {
    // The option is set before the length is checked, but "/PX" still returns false, and cmdDir
    // then stops without using the options.
    case 'P': o.pause = !off; return u.size() == 1 || (message("Invalid switch - " + std::string(sw)), false);
    case 'W': o.wide = !off; return u.size() == 1 || (message("Invalid switch - " + std::string(sw)), false);
    case 'B': o.bare = !off; return u.size() == 1 || (message("Invalid switch - " + std::string(sw)), false);
    case 'L': o.lower = !off; return u.size() == 1 || (message("Invalid switch - " + std::string(sw)), false);
    case 'S': o.sub = !off; return u.size() == 1 || (message("Invalid switch - " + std::string(sw)), false);
    case 'A':
      if (!check("DRHSA")) return false;
      // "/-A" clears both fields, which brings back the default of leaving out hidden and system
      // entries.
      o.attrGiven = !off;
      o.attrs = off ? std::string() : arg;
      return true;
    case 'O':
      if (!check("NESDG")) return false;
      // "/O" alone means directories first, then names. "/-O" empties the order, so entriesOf
      // skips its sort and the name order of findMatches stands.
      o.order = off ? std::string() : (arg.empty() ? std::string("GN") : arg);
      return true;
    default: message("Invalid switch - " + std::string(sw)); return false;
  }
}

// The switches and names of a DIR line. A switch is a switch wherever its
// "/" stands, glued to a name too ("*.TXT/B").
bool readLine(const Text& tail, Options& o, std::vector<std::string>& names) {
  for (const Word& w : splitWords(tail, true)) {
    // A quoted word is a name as a whole, even with a "/" in it.
    if (!w.raw.empty() && w.raw[0] == '"') {
      names.push_back(w.value);
      continue;
    }
    std::string_view rest = w.value;
    const size_t slash = rest.find('/');
    // "*.TXT/B" has its slash at 5, so "*.TXT" is the name and "/B" goes on to the loop. Without a
    // slash, substr takes the whole word.
    if (slash != 0) names.emplace_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) continue;
    rest.remove_prefix(slash);
    while (!rest.empty()) {
      // The search starts at 1 to pass the switch's own "/": "/W/P" finds 2, reads "/W", and
      // leaves "/P" for the next round.
      const size_t next = rest.find('/', 1);
      if (!readSwitch(rest.substr(0, next), o)) return false;
      rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
    }
  }
  return true;
}

// Every letter given must hold: "-HD" takes only entries that are directories and not hidden.
bool wanted(const Entry& e, const Options& o) {
  if (!o.attrGiven) return !e.attrs.hidden && !e.attrs.system;
  for (size_t i = 0; i < o.attrs.size(); ++i) {
    bool absent = false;
    if (o.attrs[i] == '-') {
      absent = true;
      if (++i >= o.attrs.size()) break;
    }
    bool has = false;
    switch (o.attrs[i]) {
      case 'D': has = e.attrs.directory; break;
      case 'R': has = e.attrs.readOnly; break;
      case 'H': has = e.attrs.hidden; break;
      case 'S': has = e.attrs.system; break;
      case 'A': has = e.attrs.archive; break;
    }
    // Fails both ways: an attribute asked for but missing, or asked to be absent but there.
    if (has == absent) return false;
  }
  return true;
}

// A dot at the start does not begin an extension: ".profile" has none, "A.B.TXT" has "TXT".
std::string extensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// The first key on which two entries differ decides, so "-SN" puts the largest first and orders
// equal sizes by name. The sort is stable, so entries equal on all keys keep the order they came
// in.
void sortEntries(std::vector<Entry>& entries, const std::string& order) {
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    for (size_t i = 0; i < order.size(); ++i) {
      bool reverse = false;
      if (order[i] == '-') {
        reverse = true;
        if (++i >= order.size()) break;
      }
      int c = 0;
      switch (order[i]) {
        case 'N': c = upper(a.name).compare(upper(b.name)); break;
        case 'E': c = upper(extensionOf(a.name)).compare(upper(extensionOf(b.name))); break;
        // Compared rather than subtracted, as a difference of unsigned 64-bit sizes could not go
        // into an int with its sign.
        case 'S': c = a.size < b.size ? -1 : a.size > b.size; break;
        case 'D':
          c = a.mtime != b.mtime ? (a.mtime < b.mtime ? -1 : 1) : (a.mtimeNs < b.mtimeNs ? -1 : a.mtimeNs > b.mtimeNs);
          break;
        // A directory against a file gives 0 - 1 = -1, which puts the directory first.
        case 'G': c = int(b.attrs.directory) - int(a.attrs.directory); break;
      }
      if (c != 0) return reverse ? c > 0 : c < 0;
    }
    return false;
  });
}

// The entries of a directory that match the mask, "." and ".." first
// outside a root, as the switches ask.
std::vector<Entry> entriesOf(const std::string& hostDir, bool root, const std::string& mask, const Options& o) {
  std::vector<Entry> out;
  const std::string prefix = hostDir + (hostDir.back() == '/' ? "" : "/");
  const std::string dosDir = dos::hostPathToDos(hostDir);
  // A mask of "." names matches hidden names too: findMatches is asked with
  // one when the switches want hidden entries.
  std::vector<Match> found = findMatches(joinPattern(dosDir, mask), true);
  // findMatches passes over host names that start with "." unless the mask does too, so they take
  // passes of their own. The passes can find the same file twice.
  if (o.attrGiven && mask[0] != '.') {
    for (Match& m : findMatches(joinPattern(dosDir, "." + mask), true)) found.push_back(std::move(m));
    if (mask == "*.*" || mask == "*") {
      for (Match& m : findMatches(joinPattern(dosDir, ".*"), true)) found.push_back(std::move(m));
    }
    // unique drops only neighbours, so the sort must come before it. It also merges the passes
    // into the name order that stands without /O.
    std::sort(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.name < b.name; });
    found.erase(std::unique(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.hostPath == b.hostPath; }),
                found.end());
  }
  // Added after the sort so that they stay in front. The /S walk passes root as true to keep them
  // out.
  if (!root && !o.bare && (mask == "*.*" || mask == "*")) {
    found.insert(found.begin(), {Match{".", hostDir, true}, Match{"..", prefix + "..", true}});
  }
  for (const Match& m : found) {
    Entry e;
    e.name = m.name;
    e.hostPath = m.hostPath;
    struct stat st {};
    if (::stat(m.hostPath.c_str(), &st) != 0) continue;
    e.attrs = attributesOf(m.hostPath);
    // Keeps the default filter from dropping these two as hidden. They still go through wanted, so
    // "/A:-D" leaves them out.
    if (m.name == "." || m.name == "..") e.attrs.hidden = false;
    e.size = e.attrs.directory ? 0 : (unsigned long long)st.st_size;
    e.mtime = st.st_mtim.tv_sec;
    e.mtimeNs = st.st_mtim.tv_nsec;
    if (wanted(e, o)) out.push_back(std::move(e));
  }
  if (!o.order.empty()) {
    // "." and ".." stay first whatever the order.
    const auto dots = std::find_if(out.begin(), out.end(), [](const Entry& e) { return e.name != "." && e.name != ".."; });
    // The rest is moved out, its emptied places are erased, and it is appended again once sorted.
    // If the filter took both dot entries, dots is the beginning and everything is sorted.
    std::vector<Entry> rest(std::make_move_iterator(dots), std::make_move_iterator(out.end()));
    out.erase(dots, out.end());
    sortEntries(rest, o.order);
    for (Entry& e : rest) out.push_back(std::move(e));
  }
  return out;
}

// The output of one DIR, with /P's pauses.
struct Lister {
  const Options& o;
  int pageLines;
  int used = 0;
  std::string continuing;  // the directory shown, for "(continuing ...)"

  // All listing lines must go through here to be counted. The pause comes before a line that would
  // not fit, so a listing that just fills the page ends without a prompt.
  void line(const std::string& text) {
    Session& s = session();
    if (o.pause && used >= pageLines) {
      const dos::KeyMode keyMode(s.in);
      say("Press any key to continue . . .");
      if (dos::consoleReadKey(s.in) < 0 && dos::takeInterrupt()) s.interrupted = true;
      say("\r\n\r\n(continuing " + continuing + ")\r\n");
      // The blank line and the "(continuing ...)" line already stand on the new page.
      used = 2;
    }
    say((o.lower ? lowered(text) : text) + "\r\n");
    ++used;
  }
};

// The name takes 12 characters and the size or <DIR> 14, so the dates line up for names that fit.
std::string entryLine(const Entry& e) {
  std::string name = e.name;
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = extensionOf(name);
  std::string column;
  // "README.TXT" is split into "README   TXT". A longer name, or one with a dot or space in its
  // base, is shown whole; "." and ".." take that way too.
  if (base.size() <= 8 && ext.size() <= 3 && base.find_first_of(". ") == std::string::npos) {
    column = format("%-8s %-3s", base.c_str(), ext.c_str());
  } else {
    column = format("%-12s", name.c_str());
  }
  const std::string size = e.attrs.directory ? std::string(" <DIR>        ") : format("%14s", withCommas(e.size).c_str());
  tm when {};
  localtime_r(&e.mtime, &when);
  // Hour 0 shows as 12 with "a", 12 as 12 with "p", and 13 as 1 with "p".
  const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
  return column + size + format(" %02d-%02d-%02d  %2d:%02d%c", when.tm_mon + 1, when.tm_mday, when.tm_year % 100,
                                hour12, when.tm_min, when.tm_hour < 12 ? 'a' : 'p');
}

std::string wideName(const Entry& e) { return e.attrs.directory ? "[" + e.name + "]" : e.name; }

void totalLine(Lister& out, const Totals& t) {
  out.line(format("%9llu file(s) %14s bytes", t.files, withCommas(t.bytes).c_str()));
}

// Lists one directory (and with /S those under it); returns whether it
// listed anything.
bool listDirectory(Lister& out, const std::string& hostDir, bool root, const std::string& mask, Totals& all,
                   bool& first) {
  const Options& o = out.o;
  const std::vector<Entry> entries = entriesOf(hostDir, root, mask, o);
  const std::string dosDir = dos::hostPathToDos(hostDir);
  if (!entries.empty()) {
    Totals here;
    if (!o.bare) {
      if (!first || o.sub) out.line("");
      // Set before the heading goes out, so that a pause at the heading already names this
      // directory.
      out.continuing = dosDir;
      out.line(" Directory of " + dosDir);
      out.line("");
    }
    first = false;
    std::string row;
    int column = 0;
    for (const Entry& e : entries) {
      // Directories count as files here, "." and ".." among them.
      ++here.files;
      here.bytes += e.size;
      if (o.bare) {
        out.line(o.sub ? joinPattern(dosDir, e.name) : e.name);
      } else if (o.wide) {
        std::string cell = wideName(e);
        // Rounds up to the next multiple of 16 with at least one blank left over: 10 characters
        // take 16, but 16 take 32, so neighbouring names never touch.
        cell.resize(std::max(kWideWidth, (cell.size() / kWideWidth + 1) * kWideWidth), ' ');
        row += cell;
        if (++column == kWideColumns) {
          out.line(row.substr(0, row.find_last_not_of(' ') + 1));
          row.clear();
          column = 0;
        }
      } else {
        out.line(entryLine(e));
      }
    }
    // The last row, when it has fewer than five cells.
    if (!row.empty()) out.line(row.substr(0, row.find_last_not_of(' ') + 1));
    if (!o.bare) totalLine(out, here);
    all.files += here.files;
    all.bytes += here.bytes;
  }
  bool listed = !entries.empty();
  if (o.sub) {
    // The directory is read again with options of its own, so /S goes down into subdirectories
    // that the mask or /A leaves out of the listing, hidden ones included.
    Options dirsOnly;
    dirsOnly.attrGiven = true;
    dirsOnly.attrs = "D";
    for (const Entry& d : entriesOf(hostDir, true, "*.*", dirsOnly)) {
      if (d.name == "." || d.name == "..") continue;
      struct stat st {};
      // A link to a directory is listed, not followed: a loop would never end.
      if (::lstat(d.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      // "|=" always makes the call; "||" would skip the remaining directories once something was
      // listed.
      listed |= listDirectory(out, d.hostPath, false, mask, all, first);
    }
  }
  return listed;
}

}  // namespace

// Returns both lines, each ending in CR LF, or an empty string when the drive has no root or its
// file system cannot be asked. Drive 0 is A.
std::string volumeLines(int drive) {
  const std::string root = dos::driveRoot(drive);
  struct statvfs fs {};
  if (root.empty() || ::statvfs(root.c_str(), &fs) != 0) return std::string();
  // The label is the name of the directory the drive stands for; a drive on
  // the host's root has none. The serial number is the file system's id.
  std::string trimmed = root;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // A root of "/srv/games/" gives the label "games".
  const std::string label = trimmed == "/" ? std::string() : trimmed.substr(trimmed.rfind('/') + 1);
  const std::string letter(1, char('A' + drive));
  // The low 32 bits, shown as two halves: 0x1A2B3C4D becomes 1A2B-3C4D.
  const unsigned id = unsigned(fs.f_fsid & 0xFFFFFFFFu);
  return (label.empty() ? " Volume in drive " + letter + " has no label\r\n"
                        : " Volume in drive " + letter + " is " + upper(dos::hostNameToDos(label)) + "\r\n") +
         format(" Volume Serial Number is %04X-%04X\r\n", id >> 16, id & 0xFFFF);
}

void cmdDir(const Text& tail) {
  Options o;
  std::vector<std::string> names;
  // DIRCMD's switches come first, so the line's own override them.
  const std::string preset = variable("DIRCMD");
  if (!preset.empty() && !readLine(typed(preset), o, names)) return;
  // Names in DIRCMD are dropped; only its switches count.
  names.clear();
  if (!readLine(tail, o, names)) return;
  if (names.size() > 1) {
    message("Too many parameters - " + names[1]);
    return;
  }
  std::string pattern = names.empty() ? std::string("*.*") : names[0];
  // A plain name that resolves to a directory lists its contents: "C:\DOS" becomes "C:\DOS\*.*".
  // Otherwise its last part stays as the mask.
  if (!hasWildcards(pattern)) {
    const dos::ResolvedPath p = dos::resolveDosDir(pattern);
    if (!p.error) pattern = joinPattern(pattern, "*.*");
  }
  std::string dir, mask;
  splitPattern(pattern, dir, mask);
  if (mask.empty()) mask = "*.*";
  // A mask without a dot matches any extension: "README" becomes "README.*".
  if (mask.find('.') == std::string::npos) mask += ".*";
  const dos::ResolvedPath where = dos::resolveDosDir(dirArgument(dir));
  if (where.error) {
    message(where.error == 15 ? "Invalid drive specification" : "Invalid directory");
    return;
  }
  // A 25-row screen gives pages of 23 lines; max keeps the page at one line or more on a tiny
  // screen. The Lister holds a reference to o, which must outlive it.
  Lister out{o, std::max(screenSize().rows - 2, 1), 0, std::string()};
  if (!o.bare) {
    out.line("");
    const std::string volume = volumeLines(where.drive);
    // Hands the lines over one by one, since Lister counts a call as one line. The search relies
    // on volumeLines ending each line with CR LF.
    for (size_t at = 0; at < volume.size();) {
      const size_t end = volume.find("\r\n", at);
      out.line(volume.substr(at, end - at));
      at = end + 2;
    }
  }
  Totals all;
  bool first = true;
  const bool root = where.hostPath == dos::driveRoot(where.drive);
  if (!listDirectory(out, where.hostPath, root, mask, all, first)) {
    // listDirectory prints no heading for a directory without matches, so it is given here.
    if (!o.bare) out.line(" Directory of " + dos::hostPathToDos(where.hostPath) + "\r\n");
    message("File not found");
    return;
  }
  if (o.bare) return;
  if (o.sub) {
    out.line("");
    out.line("Total files listed:");
    totalLine(out, all);
  }
  struct statvfs fs {};
  // The cast comes before the multiplication so that the product is 64 bits wide. A failed statvfs
  // shows as 0.
  const unsigned long long free =
      ::statvfs(where.hostPath.c_str(), &fs) == 0 ? (unsigned long long)fs.f_bavail * fs.f_frsize : 0;
  // Width 32 ends the number under the byte count of totalLine: 9 + 1 + 7 + 1 + 14.
  out.line(format("%32s bytes free", withCommas(free).c_str()));
}

}  // namespace command::cmd
