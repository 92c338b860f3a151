// What every fuzz target shares: a private directory that stands for every
// DOS drive, so that no fuzzed name, path or command line reaches the host's
// own files or programs, and the headless console on which the programs run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzsupport {

// Made once per process: a fresh directory under $TMPDIR that every drive
// letter A: ... Z: maps to (C: included), the current directory; PATH empty,
// COMSPEC unset, the printer and the serial ports files inside it, the clock
// fixed. Returns its host path.
const std::string& sandbox();

// One run of a target: the sandbox emptied, the DOS state reset to the
// sandbox's root and the headless back-end installed afresh. At its end the
// host's working directory is put back, for libFuzzer reads and writes its
// corpus by the names it was given.
class Run {
 public:
  explicit Run(bool mono = false);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

 private:
  std::string cwd_;
  bool mono_;
};

// Writes a file into the sandbox's root.
void writeFile(std::string_view name, std::string_view bytes);

// The headless key script that types the bytes as PC keys: a byte below 80h
// is that ASCII key, a byte from 80h up the extended key whose scan code is
// the byte - 80h (as GETKEY reports it), and 00h types the byte after it as a
// character (the CP437 letters above 80h).
std::string keyScript(const uint8_t* data, size_t size);

}  // namespace fuzzsupport
