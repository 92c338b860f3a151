// Writing a small record file so that a failure or a crash never leaves a
// damaged or empty file in place of the old one.
#pragma once

#include <cstdint>
#include <string_view>

// Writes SIZE bytes as the whole new content of NAME: first to a temporary
// file beside it, which then takes the name in one step. On any failure NAME
// is left as it was and the temporary file is removed. Errors are consumed,
// never shown; returns whether NAME now holds the bytes.
bool WRITERECORDFILE(std::string_view NAME, const uint8_t* DATA, uint16_t SIZE);
