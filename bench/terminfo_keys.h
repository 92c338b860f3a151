// The bytes a terminal of a given type sends for a key, from its terminfo
// entry (the curses headers' macros stay in terminfo_keys.cpp).
#pragma once

#include <string>

// The key capability `name` (kcud1, knp, kend...) of TERM `term`, padding
// and all; empty when the entry lacks it or there is no such entry.
std::string TERMINFOKEY(const std::string& term, const char* name);
