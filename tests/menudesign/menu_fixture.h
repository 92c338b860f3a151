// A scenario for the Menu pull-down: the VORNAX globals at their start
// values in a fresh current directory, the pull-down's image in slot 4, and
// helpers for menu data files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "menudesign/menudata.h"
#include "menudesign/menumenu.h"
#include "shell/menubar.h"
#include "tests/shell/vxfixture.h"

namespace menutest {

namespace hl = console::headless;

// A record of a title and the given rows (key, item).
inline MENUDATAREC RECORDOF(const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& rows,
                            int16_t height = 2) {
  MENUDATAREC rec;
  rec.FIELDS[0] = title;
  for (size_t r = 1; r <= rows.size(); ++r) {
    rec.FIELDS[2 * r - 1] = rows[r - 1].first;
    rec.FIELDS[2 * r] = rows[r - 1].second;
  }
  rec.TEXTHEIGHT = height;
  return rec;
}

inline std::string BYTESOF(const MENUDATAREC& rec) {
  std::string bytes(MENUDATASIZE, '\0');
  ENCODEMENUDATA(rec, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

inline MENUDATAREC DECODED(const std::string& bytes) {
  MENUDATAREC rec;
  if (bytes.size() >= MENUDATASIZE) DECODEMENUDATA(reinterpret_cast<const uint8_t*>(bytes.data()), rec);
  return rec;
}

class MenuScenario : public vxtest::Scenario {
 protected:
  void SetUp() override {
    vxtest::Scenario::SetUp();
    PLACE = BARPLACE::D;
    SEEWHERE(" Menu ");
  }
  // Opens the pull-down with the key `item` (an item's letter) and types `keys`.
  hl::RunResult menu(char item, const std::string& keys) {
    EXPECT_EQ(hl::keysLeft(), 0u) << "keys left over from the run before";
    hl::keys(keys);
    return hl::run([&] { MENUMENU(uint8_t(item)); });
  }
  // A menu data file whose bytes after each text are not zeros, so that a
  // rewrite shows.
  std::string writeDataWithJunk(const MENUDATAREC& rec) {
    std::string bytes = BYTESOF(rec);
    for (int k = 0; k < MENUFIELDS; ++k) {
      const size_t at = size_t(81 * k);
      for (size_t i = 1 + uint8_t(bytes[at]); i <= 80; ++i) bytes[at + i] = '#';
    }
    dir.write("VxMenu.dta", bytes);
    return bytes;
  }
  bool onScreen(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (hl::rowText(row).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace menutest
