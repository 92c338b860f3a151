// The batch-file checker on files: reading a file whole (what follows its
// end-of-file mark too), its directory for the program search, and the
// compiler-style lines that editors and CI read.
#include <fcntl.h>
#include <unistd.h>

#include "command/check.h"
#include "command/command_internal.h"
#include "console/cp437.h"
#include "console/fdwrite.h"
#include "dos/dospath.h"

namespace command {
namespace {

// Why the file at a host path could not be read, or nothing when it was.
std::string readWhole(const std::string& hostPath, std::string& data, std::string& dosDirectory) {
  if (cmd::isDirectory(hostPath)) return "Is a directory, not a batch file";
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "Access denied";
  const bool ok = cmd::readAll(fd, data);
  ::close(fd);
  if (!ok) return "Read fault";
  const size_t slash = hostPath.rfind('/');
  dosDirectory = dos::hostPathToDos(slash == 0 ? std::string("/") : hostPath.substr(0, slash));
  return {};
}

// Text for the host's terminal or file: UTF-8, a control character as "?".
std::string shown(std::string_view cp437) {
  std::string safe(cp437);
  for (char& c : safe) {
    if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
  }
  return console::cp437StringToUtf8(safe);
}

void writeLine(int out, const std::string& line) { console::writeAll(out, line.data(), line.size()); }

// The host path of a DOS name; empty when there is no such file.
std::string hostPathOf(std::string_view dosName) {
  const dos::ResolvedPath p = dos::resolveDosPath(dosName, false);
  return p.error || !p.exists ? std::string() : p.hostPath;
}

// The host path of a name given on a shell's command line: the host file of
// that name (from the working directory), else the DOS name it is.
std::string hostPathOfArgument(const std::string& name) {
  if (::access(name.c_str(), F_OK) == 0) {
    if (name[0] == '/') return name;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) return std::string(cwd) + "/" + name;
  }
  return hostPathOf(console::utf8ToCp437(name));
}

}  // namespace

bool checkBatchFile(std::string_view name, std::vector<Problem>& problems) {
  const std::string host = hostPathOf(name);
  std::string data, dir;
  if (host.empty() || !readWhole(host, data, dir).empty()) return false;
  problems = checkBatchText(data, dir);
  return true;
}

std::string problemLine(std::string_view name, const Problem& p) {
  return std::string(name) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " +
         (p.error ? "error: " : "warning: ") + shown(p.text) + " [VX" + std::to_string(p.code) + "]\n";
}

int checkBatchFiles(const std::vector<std::string>& names, int out) {
  bool errors = false;
  for (const std::string& name : names) {
    std::string data, dir;
    const std::string host = hostPathOfArgument(name);
    const std::string fault = host.empty() ? "File not found" : readWhole(host, data, dir);
    if (!fault.empty()) {
      writeLine(out, name + ": error: " + fault + "\n");
      errors = true;
      continue;
    }
    for (const Problem& p : checkBatchText(data, dir)) {
      writeLine(out, problemLine(name, p));
      errors = errors || p.error;
    }
  }
  return errors ? 1 : 0;
}

}  // namespace command
