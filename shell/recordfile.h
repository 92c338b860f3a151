// Writing a small record file so that a failure or a crash never leaves a
// damaged or empty file in place of the old one.
#pragma once

#include <cstdint>
#include <string_view>

// Writes SIZE bytes as the whole new content of NAME (SAVEFILE: through a
// temporary file that takes the name in one step, the old file's permissions
// and links kept). On any failure NAME is left as it was and no temporary
// file stays. Returns 0, or the EDINT24RESULT of the failure.
uint16_t WRITERECORDFILE(std::string_view NAME, const uint8_t* DATA, uint16_t SIZE);
