// The colour selector of the IDE. Every screen element is drawn in one of the
// fifteen entries of COLORARRAY, chosen through SHOWCOLOR.
#pragma once

#include <cstdint>

// Sets the text foreground and background to colour entry ITM (1..15). A
// foreground of 16 or more blinks; a background shows modulo 8.
void SHOWCOLOR(int16_t ITM) noexcept;
