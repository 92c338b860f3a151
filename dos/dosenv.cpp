// The environment as DOS programs see it: values in CP437.
#include <cstdlib>

#include "console/cp437.h"
#include "dos/dos.h"

std::string GETENV(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? console::utf8ToCp437(v) : std::string();
}
