/*
 * Holds the fixed pull-down table and turns one entry of it into a running menu. FILLPULLDOWN
 * writes an entry's texts into the shared WORDS, then PULLDOWNMENU passes WORDS with the entry's
 * position and count to GENMENU. PULLDOWNMENU does not fill WORDS itself, so both calls need the
 * same N, in that order.
 */
#include "toolkit/pulldowns.h"

#include <string>

#include "toolkit/vxtools.h"
#include "toolkit/vxvars.h"

// The empty entry 0 lets a menu number index the table directly. COUNT has to match the rows
// inside the frame: File has 11 - 2 - 1 = 8.
const std::array<PULLDOWN, 6> PULLDOWNS = {{
    {},
    {1, 2, 14, 11, 3, 8,
     {{{"Load       ", 11}, {"Pick       ", 12}, {"New file   ", 13}, {"Write to   ", 14},
       {"Directory  ", 15}, {"Change dir ", 16}, {"Os shell   ", 17}, {"Quit       ", 18}}}},
    {7, 2, 45, 8, 9, 5,
     {{{"Add a new screen to the file        ", 21},
       {"Edit an existing screen in the file ", 22},
       {"Delete a screen in the file         ", 23},
       {"View all screens in the file        ", 24},
       {"Copy a screen between files         ", 25}}}},
    {21, 2, 54, 11, 23, 8,
     {{{"Edit file in editor            ", 31},
       {"Load a batch file for editing  ", 32},
       {"Pick batch file for editing    ", 33},
       {"Begin editing a new batch file ", 34, {}, "Start editing a new batch file "},
       {"Delete a batch file            ", 35},
       {"Run a batch file               ", 36},
       {"Print a batch file             ", 37},
       {"Save file in editor       ", 38}}}},
    {34, 2, 58, 8, 36, 5,
     {{{"Enter data for menu   ", 41, "Enter menu data       "},
       {"Run personalized menu ", 42},
       {"Check menu batch file ", 43},
       {"Print menu data       ", 44},
       {"Menu text height      ", 45}}}},
    {41, 2, 69, 9, 43, 6,
     {{{"Editor window mode   ", 51},
       {"Auto back-up         ", 52, "Auto-backup          "},
       {"Generate pick file   ", 53},
       {"Warning sound        ", 54},
       {"Colors                    ", 55},
       {"Save set up               ", 56}}}},
}};

void FILLPULLDOWN(int16_t N) {
  const PULLDOWN& p = PULLDOWNS[size_t(N)];
  // The leading blank matters to GENMENU, which compares a typed key with the character at index
  // 1, here the "L" of "Load".
  for (int16_t k = 1; k <= p.COUNT; ++k) WORDS[size_t(k)] = " " + std::string(p.ITEMS[size_t(k - 1)].TEXT);
}

int16_t PULLDOWNMENU(int16_t N, uint8_t CHR) {
  const PULLDOWN& p = PULLDOWNS[size_t(N)];
  return GENMENU(p.X - 1, p.TOP + 1, WORDS, CHR, N, p.COUNT);
}
