// The fuzz targets' sandbox directory and headless console.
#include "fuzz/sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/headless.h"
#include "dos/dos.h"
#include "dos/dospath.h"

namespace fuzzsupport {

namespace fs = std::filesystem;

const std::string& sandbox() {
  static const std::string dir = [] {
    std::string templ = (fs::temp_directory_path() / "vornax-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
      std::perror("vornax fuzz: mkdtemp");
      std::abort();
    }
    for (char d = 'A'; d <= 'Z'; ++d) setenv((std::string("DOS_DRIVE_") + d).c_str(), templ.c_str(), 1);
    setenv("PATH", "", 1);
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    setenv("DOS_SOUND", "off", 1);
    setenv("DOS_CLOCK", "1995-06-20 10:30:00", 1);
    // Devices live outside the emptied root so that they are not cleared
    // between runs; they are in the same private directory tree.
    const std::string devices = templ + ".dev";
    fs::create_directories(devices);
    setenv("DOS_LPT1", (devices + "/LPT1").c_str(), 1);
    for (int n = 1; n <= 4; ++n)
      setenv(("DOS_COM" + std::to_string(n)).c_str(), (devices + "/COM" + std::to_string(n)).c_str(), 1);
    return templ;
  }();
  // Registered once the directory's name is made, so that it runs before the
  // name itself is destroyed at exit.
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
      fs::remove_all(dir + ".dev", ec);
    });
    return true;
  }();
  (void)removedAtExit;
  return dir;
}

Run::Run(bool mono) : cwd_(fs::current_path().string()), mono_(mono) {
  const fs::path root = sandbox();
  fs::current_path(root);
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(e.path(), ec);
  }
  for (const char* device : {"DOS_LPT1", "DOS_COM1", "DOS_COM2", "DOS_COM3", "DOS_COM4"})
    fs::resize_file(std::getenv(device), 0, ec);
  dos::resetDosState();
  CHDIR("C:\\");
  IORESULT();
  console::headless::start(mono);
}

Run::~Run() {
  std::error_code ec;
  fs::current_path(cwd_, ec);
  // The key script and the back-end of this input go with it: what an input
  // allocates and leaves for the next looks to libFuzzer like a leak, and
  // the suspected input is run again to look for one.
  console::headless::start(mono_);
}

void writeFile(std::string_view name, std::string_view bytes) {
  std::ofstream out(fs::path(sandbox()) / fs::path(std::string(name)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string keyScript(const uint8_t* data, size_t size) {
  static const char* const HEX = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    const bool plain = b == 0 && i + 1 < size;  // 00h, then a character typed as it is
    if (plain) b = data[++i];
    if (b == '<') {
      s += "<<>";
    } else if (b < 0x80 || plain) {
      s += char(b);
    } else {
      const uint8_t scan = b - 0x80;
      s += "<0x";
      s += HEX[scan >> 4];
      s += HEX[scan & 15];
      s += '>';
    }
  }
  return s;
}

}  // namespace fuzzsupport
