/*
 * Loads a terminfo entry briefly, copies one string out and reinstates the previous terminal.
 */
#include "bench/terminfo_keys.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

std::string TERMINFOKEY(const std::string& term, const char* name) {
  int error = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term.c_str(), STDOUT_FILENO, &error) != OK) return {};
  const char* s = tigetstr(name);
  // Copied before del_curterm frees the entry; -1 means the name is no string capability.
  std::string key = s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : std::string(s);
  TERMINAL* loaded = set_curterm(previous);
  del_curterm(loaded);
  return key;
}
