// The five pull-downs as data, written once: each item's text in the open
// pull-down, in the preview the bar shows before it opens and in the colour
// screen's mock-up (where those differ), its help code, and the pull-down's
// frame. The pull-down routines fill WORDS from here and open the pull-down
// where its preview stands; the bar draws its previews and finds a click's
// line here; help finds an item's page here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct PULLDOWNITEM {
  std::string_view TEXT;         // in the open pull-down, after a leading blank
  int16_t HELP;                  // the item's help code
  std::string_view PREVIEW = {};  // in the preview, where it differs from TEXT
  std::string_view MOCKUP = {};   // in the colour screen's mock-up, where it differs

  std::string_view PREVIEWTEXT() const { return PREVIEW.empty() ? TEXT : PREVIEW; }
  std::string_view MOCKUPTEXT() const { return MOCKUP.empty() ? TEXT : MOCKUP; }
};

struct PULLDOWN {
  int LEFT, TOP, RIGHT, BOTTOM;  // the frame
  int X;                         // the column of the texts; a blank goes in X - 1
  int16_t COUNT;
  std::array<PULLDOWNITEM, 8> ITEMS;
};

// PULLDOWNS[1..5]: File, Screens, Edit, Menu and Options, each under its
// number on the bar (and its screen slot).
extern const std::array<PULLDOWN, 6> PULLDOWNS;

// Fills WORDS[1..COUNT] with the items of pull-down N, each after a blank.
void FILLPULLDOWN(int16_t N);
// Runs pull-down N with the items in WORDS (GENMENU where its preview
// stands); CHR is the key that opened it. GENMENU's result.
int16_t PULLDOWNMENU(int16_t N, uint8_t CHR);
