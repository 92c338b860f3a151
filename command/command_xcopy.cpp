// XCOPY, MOVE and DELTREE: the DOS programs that copy, move and remove whole
// trees, with DOS 6.22's switches, questions, lines and ERRORLEVELs. Each
// file is copied as COPY copies it, replaced in one step.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "command/command_internal.h"
#include "dos/dospath.h"
#include "dos/exec.h"

namespace command::cmd {
namespace {

// XCOPY's ERRORLEVELs.
constexpr int kXcopyNoFiles = 1;
constexpr int kXcopyBreak = 2;
constexpr int kXcopyInit = 4;
constexpr int kXcopyWrite = 5;

std::string slashed(const std::string& hostDir) { return hostDir + (hostDir.back() == '/' ? "" : "/"); }

// Whether the overwrite question is to be asked: /-Y asks, /Y does not, and
// without either COPYCMD may say /Y.
bool asksBeforeOverwrite(const std::vector<std::string>& switches) {
  bool ask = upper(variable("COPYCMD")).find("/Y") == std::string::npos ||
             upper(variable("COPYCMD")).find("/-Y") != std::string::npos;
  for (const std::string& sw : switches) {
    if (upper(sw) == "/Y") ask = false;
    if (upper(sw) == "/-Y") ask = true;
  }
  return ask;
}

// "Overwrite NAME (Yes/No/All)?": true to write it; All stops the asking.
bool mayOverwrite(const std::string& dosName, bool& ask) {
  if (!ask) return true;
  const char answer = askChoice("Overwrite " + dosName + " (Yes/No/All)?", "YNA", 'N');
  if (answer == 'A') ask = false;
  return answer != 'N';
}

struct Xcopy {
  bool sub = false, empty = false, prompt = false, ask = true;
  bool archived = false;    // /A and /M: only files whose archive attribute is set
  bool clearArchive = false;  // /M: and clear it once copied
  time_t since = -1;        // /D:date: only files changed on or after it
  int copied = 0, matched = 0;
  bool failed = false;
  bool toFile = false;     // every file goes to the one file `target`
  std::string mask;
};

// Copies the matching files of `srcHost` (shown as `srcShown`) into
// `dstHost`, and with /S the directories under it.
void xcopyTree(Xcopy& x, const std::string& srcHost, const std::string& srcShown, const std::string& dstHost,
               const std::string& dstDos) {
  Session& s = session();
  std::vector<Match> files = findMatches(joinPattern(dos::hostPathToDos(srcHost), x.mask), false);
  x.matched += int(files.size());
  std::erase_if(files, [&](const Match& f) {
    if (x.archived && !attributesOf(f.hostPath).archive) return true;
    struct stat st {};
    return x.since >= 0 && (::stat(f.hostPath.c_str(), &st) != 0 || st.st_mtime < x.since);
  });
  // A directory is made only for what is copied into it (and with /E for
  // an empty one).
  if (!files.empty() || x.empty) {
    if (!x.toFile && !isDirectory(dstHost)) {
      std::error_code ec;
      std::filesystem::create_directories(dstHost, ec);
      if (ec) {
        message("Unable to create directory");
        x.failed = true;
        return;
      }
    }
  }
  for (const Match& f : files) {
    if (s.interrupted || s.exiting) return;
    const std::string shown = srcShown + f.name;
    if (x.prompt && askChoice(shown + " (Y/N)?", "YN", 'N') != 'Y') continue;
    const std::string target = x.toFile ? dstHost : slashed(dstHost) + dos::dosNameToHost(f.name);
    const std::string targetDos = x.toFile ? dstDos : joinPattern(dstDos, f.name);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !mayOverwrite(targetDos, x.ask)) continue;
    if (!x.prompt) say(shown + "\r\n");
    if (copyWholeFile(f.hostPath, f.name, target, targetDos)) {
      ++x.copied;
      if (x.clearArchive) setArchive(f.hostPath, false);
    } else {
      x.failed = true;
    }
  }
  if (!x.sub) return;
  for (const Match& d : findMatches(joinPattern(dos::hostPathToDos(srcHost), "*.*"), true)) {
    struct stat st {};
    // A link to a directory is not followed: a loop would never end.
    if (!d.directory || ::lstat(d.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    xcopyTree(x, d.hostPath, srcShown + d.name + "\\", slashed(dstHost) + dos::dosNameToHost(d.name),
              joinPattern(dstDos, d.name));
  }
}

// The start of the local day "mm-dd-yy" or "mm-dd-yyyy" names ("/" and "."
// also separate); -1 when it is no date.
time_t dayOf(std::string_view text) {
  unsigned n[3] = {0, 0, 0};
  size_t part = 0, digits = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9' && digits < 4) {
      n[part] = n[part] * 10 + unsigned(c - '0');
      ++digits;
    } else if ((c == '-' || c == '/' || c == '.') && digits && part < 2) {
      ++part;
      digits = 0;
    } else {
      return -1;
    }
  }
  if (part != 2 || !digits || n[0] < 1 || n[0] > 12 || n[1] < 1 || n[1] > 31) return -1;
  unsigned year = n[2] < 80 ? n[2] + 2000 : n[2] < 100 ? n[2] + 1900 : n[2];
  struct tm tm {};
  tm.tm_year = int(year) - 1900;
  tm.tm_mon = int(n[0]) - 1;
  tm.tm_mday = int(n[1]);
  tm.tm_isdst = -1;
  return mktime(&tm);
}

}  // namespace

// XCOPY source [destination] [/A | /M] [/D:date] [/P] [/S [/E]] [/V] [/W]
// [/Y|/-Y] [/I]
void cmdXcopy(const Text& tail) {
  Session& s = session();
  std::vector<std::string> names, switches;
  splitSwitches(tail, "PSEVYIAMWD", names, switches);
  Xcopy x;
  bool assumeDir = false, waitFirst = false;
  for (const std::string& sw : switches) {
    const std::string u = upper(sw);
    if (u.rfind("/D", 0) == 0 && u.size() > 2) {
      x.since = dayOf(u.substr(u[2] == ':' ? 3 : 2));
      if (x.since < 0) {
        message("Invalid date");
        s.errorlevel = kXcopyInit;
        return;
      }
    } else if (u == "/A") x.archived = true;
    else if (u == "/M") x.archived = x.clearArchive = true;
    else if (u == "/W") waitFirst = true;
    else if (u == "/S") x.sub = true;
    else if (u == "/E") x.empty = true;
    else if (u == "/P") x.prompt = true;
    else if (u == "/I") assumeDir = true;
    else if (u == "/V" || u == "/Y" || u == "/-Y") continue;  // every copy is checked anyway
    else {
      message("Invalid switch - " + sw);
      s.errorlevel = kXcopyInit;
      return;
    }
  }
  x.empty = x.empty && x.sub;
  x.ask = asksBeforeOverwrite(switches);
  if (names.empty() || names.size() > 2) {
    message(names.empty() ? "Invalid number of parameters" : "Too many parameters - " + names[2]);
    s.errorlevel = kXcopyInit;
    return;
  }
  const std::string& source = names[0];
  std::string srcDir, mask;
  const dos::ResolvedPath named = dos::resolveDosPath(source, false);
  const bool sourceIsDir = !hasWildcards(source) && !named.error && named.exists && isDirectory(named.hostPath);
  if (sourceIsDir) {
    srcDir = joinPattern(source, "");
    mask = "*.*";
  } else {
    splitPattern(source, srcDir, mask);
  }
  const dos::ResolvedPath from = dos::resolveDosDir(dirArgument(srcDir));
  if (from.error) {
    message("Invalid path");
    s.errorlevel = kXcopyInit;
    return;
  }
  x.mask = mask.empty() ? "*.*" : mask;

  // The destination: a directory that is there, one named with a "\" at its
  // end or assumed with /I, else a question: file or directory.
  std::string dest = names.size() > 1 ? names[1] : std::string(".");
  // "DEST\" names a directory, made when it is not there.
  const bool namedDir = dest.size() > 1 && (dest.back() == '\\' || dest.back() == '/') && dest[dest.size() - 2] != ':';
  if (namedDir) dest.pop_back();
  const dos::ResolvedPath to = dos::resolveDosPath(dest, true);
  if (to.error) {
    message("Invalid path");
    s.errorlevel = kXcopyInit;
    return;
  }
  bool toDir = to.exists && isDirectory(to.hostPath);
  if (!to.exists) {
    const bool several = sourceIsDir || hasWildcards(mask) || x.sub;
    if (namedDir || (assumeDir && several)) {
      toDir = true;
    } else {
      const char answer = askChoice("Does " + dest + " specify a file name\r\nor directory name on the target\r\n(F = file, D = directory)?",
                                    "FD", 'F');
      if (s.interrupted) {
        s.errorlevel = kXcopyBreak;
        return;
      }
      toDir = answer == 'D';
    }
  }
  x.toFile = !toDir;
  // A tree copied into itself would never end.
  if (x.sub && toDir) {
    const std::string src = slashed(from.hostPath), dst = slashed(to.hostPath);
    if (dst.rfind(src, 0) == 0) {
      message("Cannot perform a cyclic copy");
      s.errorlevel = kXcopyInit;
      return;
    }
  }
  const std::string destDos = to.exists ? dos::hostPathToDos(to.hostPath) : dest;
  if (waitFirst) {
    const dos::KeyMode keyMode(s.in);
    say("Press any key to begin copying file(s)");
    if (dos::consoleReadKey(s.in) < 0 && dos::takeInterrupt()) s.interrupted = true;
    say("\r\n");
    if (s.interrupted) {
      s.errorlevel = kXcopyBreak;
      return;
    }
  }
  if (!x.prompt) say("Reading source file(s)...\r\n");
  xcopyTree(x, from.hostPath, srcDir, to.hostPath, destDos);
  if (s.interrupted) {
    s.errorlevel = kXcopyBreak;
    return;
  }
  if (x.matched == 0) message("File not found - " + source);
  char line[48];
  std::snprintf(line, sizeof line, "%9d File(s) copied\r\n", x.copied);
  say(line);
  s.errorlevel = x.failed ? kXcopyWrite : x.matched == 0 || x.copied == 0 ? kXcopyNoFiles : 0;
}

// MOVE [/Y|/-Y] source[,source...] destination: "A => B [ok]" for each file;
// a directory given alone is renamed.
void cmdMove(const Text& tail) {
  Session& s = session();
  std::vector<std::string> names, switches;
  splitSwitches(tail, "Y", names, switches);
  for (const std::string& sw : switches) {
    if (upper(sw) != "/Y" && upper(sw) != "/-Y") {
      message("Invalid switch - " + sw);
      s.errorlevel = 1;
      return;
    }
  }
  bool ask = asksBeforeOverwrite(switches);
  if (names.size() < 2) {
    message("Required parameter missing");
    s.errorlevel = 1;
    return;
  }
  const std::string dest = names.back();
  names.pop_back();
  std::vector<Match> sources;
  for (const std::string& n : names) {
    std::vector<Match> found = findMatches(n, true);
    if (!hasWildcards(n)) {
      const dos::ResolvedPath p = dos::resolveDosPath(n, false);
      found.clear();
      if (!p.error && p.exists) found.push_back({std::string(dos::dosBareName(n)), p.hostPath, isDirectory(p.hostPath)});
    }
    if (found.empty()) {
      message("File not found - " + n);
      s.errorlevel = 1;
    }
    for (Match& m : found) sources.push_back(std::move(m));
  }
  const dos::ResolvedPath to = dos::resolveDosPath(dest, true);
  if (to.error) {
    message("Invalid path");
    s.errorlevel = 1;
    return;
  }
  const bool toDir = to.exists && isDirectory(to.hostPath);
  if (!toDir && sources.size() > 1) {
    message("Cannot move multiple files to a single file");
    s.errorlevel = 1;
    return;
  }
  for (const Match& m : sources) {
    const std::string target = toDir ? slashed(to.hostPath) + dos::dosNameToHost(m.name) : to.hostPath;
    const std::string fromDos = dos::hostPathToDos(m.hostPath), toDos = toDir ? joinPattern(dos::hostPathToDos(to.hostPath), m.name) : dos::hostPathToDos(to.hostPath).empty() ? dest : dos::hostPathToDos(to.hostPath);
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && m.directory) {
      say(fromDos + " => " + toDos + " [Unable to create destination]\r\n");
      s.errorlevel = 1;
      continue;
    }
    if (exists && !sameFile(m.hostPath, target) && !mayOverwrite(toDos, ask)) continue;
    bool ok = ::rename(m.hostPath.c_str(), target.c_str()) == 0;
    // Across file systems the file is copied, then removed; a directory is
    // not moved that way.
    if (!ok && errno == EXDEV && !m.directory) {
      ok = copyWholeFile(m.hostPath, m.name, target, toDos) && ::unlink(m.hostPath.c_str()) == 0;
    }
    say(fromDos + " => " + toDos + (ok ? " [ok]\r\n" : " [Unable to open source]\r\n"));
    if (!ok) s.errorlevel = 1;
  }
}

// DELTREE [/Y] path...: a directory and all that is in it, or a file,
// after a question unless /Y. Links are removed, never followed.
void cmdDeltree(const Text& tail) {
  Session& s = session();
  std::vector<std::string> names, switches;
  splitSwitches(tail, "Y", names, switches);
  bool ask = true;
  for (const std::string& sw : switches) {
    if (upper(sw) == "/Y") ask = false;
    else {
      message("Invalid switch - " + sw);
      return;
    }
  }
  if (names.empty()) {
    message("Required parameter missing");
    return;
  }
  for (const std::string& n : names) {
    std::string dir, mask;
    splitPattern(n, dir, mask);
    std::vector<Match> found = findMatches(n, true);
    for (Match& m : findMatches(joinPattern(dir, "." + mask), true)) found.push_back(std::move(m));
    for (const Match& m : found) {
      if (s.interrupted || s.exiting) return;
      const std::string shown = dir + m.name;
      struct stat st {};
      const bool tree = ::lstat(m.hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      if (ask) {
        const std::string question = tree ? "Delete directory \"" + shown + "\" and all its subdirectories? [yn] "
                                          : "Delete file \"" + shown + "\"? [yn] ";
        if (askChoice(question, "YN", 'N') != 'Y') continue;
      }
      say("Deleting " + shown + "...\r\n");
      std::error_code ec;
      std::filesystem::remove_all(m.hostPath, ec);
      if (ec) message("Access denied - " + shown);
    }
  }
}

}  // namespace command::cmd
