// FC: compares two files as DOS 6.22 does, line by line (the differing lines
// with the line before and the line where the files agree again) or byte by
// byte (/B, and for program files), "FC: no differences encountered" when
// there are none. ERRORLEVEL 0 the same, 1 different, 2 not compared.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "command/command_internal.h"
#include "dos/dospath.h"

namespace command::cmd {
namespace {

constexpr int kDifferent = 1;
constexpr int kFailed = 2;
// How far apart two files may drift before FC gives up, in lines.
constexpr size_t kResyncWindow = 1000;

struct FcOptions {
  bool binary = false, ignoreCase = false, numbers = false;
};

std::vector<std::string> linesOfText(const std::string& data) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < data.size()) {
    size_t end = data.find('\n', at);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

bool sameLine(const std::string& a, const std::string& b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (dos::upperDosLetter(a[i]) != dos::upperDosLetter(b[i])) return false;
  }
  return true;
}

std::string numbered(const std::string& line, size_t n, bool numbers) {
  if (!numbers) return line + "\r\n";
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "%5zu:  ", n + 1);
  return prefix + line + "\r\n";
}

// Text comparison; returns whether the files differ, or -1 when FC gave up.
int compareText(const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& nameA,
                const std::string& nameB, const FcOptions& o) {
  const size_t n = a.size(), m = b.size();
  const auto eq = [&](size_t x, size_t y) { return sameLine(a[x], b[y], o.ignoreCase); };
  // The files agree again at (x, y) when two lines in a row match there (or
  // one before the end of either file), or both files end.
  const auto resync = [&](size_t x, size_t y) {
    if (x == n || y == m) return x == n && y == m;
    return eq(x, y) && (x + 1 == n || y + 1 == m || eq(x + 1, y + 1));
  };
  bool differ = false;
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && eq(i, j)) {
      ++i, ++j;
      continue;
    }
    size_t di = 0, dj = 0;
    bool found = false;
    for (size_t d = 1; !found && d <= kResyncWindow * 2; ++d) {
      for (size_t k = 0; k <= d && !found; ++k) {
        if (i + k > n || j + d - k > m) continue;
        if (resync(i + k, j + d - k)) {
          di = k, dj = d - k;
          found = true;
        }
      }
      if (i + d > n && j + d > m) break;
    }
    if (!found) return -1;
    differ = true;
    const auto block = [&](const std::vector<std::string>& lines, size_t from, size_t count, const std::string& name) {
      std::string out = "***** " + name + "\r\n";
      const size_t first = from > 0 ? from - 1 : from;
      const size_t last = std::min(from + count + 1, lines.size());  // the line where they agree again
      for (size_t k = first; k < last; ++k) out += numbered(lines[k], k, o.numbers);
      return out;
    };
    say(block(a, i, di, nameA) + block(b, j, dj, nameB) + "*****\r\n\r\n");
    i += di;
    j += dj;
  }
  return differ ? 1 : 0;
}

bool programFile(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = upper(name.substr(dot + 1));
  return ext == "EXE" || ext == "COM" || ext == "SYS" || ext == "OBJ" || ext == "LIB" || ext == "BIN";
}

}  // namespace

// FC [/B] [/C] [/L] [/N] file1 file2
void cmdFc(const Text& tail) {
  Session& s = session();
  std::vector<std::string> names, switches;
  splitSwitches(tail, "BCLN", names, switches);
  FcOptions o;
  bool lines = false;
  for (const std::string& sw : switches) {
    const std::string u = upper(sw);
    if (u == "/B") o.binary = true;
    else if (u == "/C") o.ignoreCase = true;
    else if (u == "/L") lines = true;
    else if (u == "/N") o.numbers = true;
    else {
      message("FC: Invalid switch");
      s.errorlevel = kFailed;
      return;
    }
  }
  if (names.size() != 2) {
    message(names.size() < 2 ? "FC: Insufficient number of file specifications" : "FC: Too many file specifications");
    s.errorlevel = kFailed;
    return;
  }
  std::string data[2];
  for (int k = 0; k < 2; ++k) {
    const dos::ResolvedPath p = dos::resolveDosPath(names[k], false);
    const int fd = p.error || isDirectory(p.hostPath) ? -1 : ::open(p.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && readAll(fd, data[k]);
    if (fd >= 0) ::close(fd);
    if (!ok) {
      message("FC: cannot open " + upper(names[k]) + (fd < 0 ? " - No such file or directory" : " - Read fault"));
      s.errorlevel = kFailed;
      return;
    }
  }
  const std::string a = upper(names[0]), b = upper(names[1]);
  say("Comparing files " + a + " and " + b + "\r\n");
  if (o.binary || (!lines && (programFile(a) || programFile(b)))) {
    bool differ = false;
    std::string out;
    const size_t common = std::min(data[0].size(), data[1].size());
    for (size_t i = 0; i < common; ++i) {
      if (data[0][i] == data[1][i]) continue;
      differ = true;
      char row[32];
      std::snprintf(row, sizeof row, "%08zX: %02X %02X\r\n", i, unsigned(uint8_t(data[0][i])), unsigned(uint8_t(data[1][i])));
      out += row;
    }
    say(out);
    if (data[0].size() != data[1].size()) {
      differ = true;
      say("FC: " + (data[0].size() > data[1].size() ? a + " longer than " + b : b + " longer than " + a) + "\r\n");
    }
    if (!differ) say("FC: no differences encountered\r\n\r\n");
    s.errorlevel = differ ? kDifferent : 0;
    return;
  }
  for (std::string& d : data) d.resize(std::min(d.size(), d.find('\x1a')));
  const int result = compareText(linesOfText(data[0]), linesOfText(data[1]), a, b, o);
  if (result < 0) {
    say("Resync failed.  Files are too different.\r\n");
    s.errorlevel = kDifferent;
    return;
  }
  if (result == 0) say("FC: no differences encountered\r\n\r\n");
  s.errorlevel = result ? kDifferent : 0;
}

}  // namespace command::cmd
