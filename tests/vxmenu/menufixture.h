// A directory with VxMenu.dta and a CUSTMENU.BAT that writes its first
// parameter to ANSWER.TXT, and VXMENU run there.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menudesign/menudata.h"
#include "tests/support/tempdir.h"

namespace vxmenutest {

using Rows = std::vector<std::pair<std::string, std::string>>;  // key, item

inline void writeMenu(const testsupport::TempDir& dir, const std::string& title, const Rows& rows, int16_t height) {
  MENUDATAREC rec;
  rec.FIELDS[0] = title;
  for (size_t r = 0; r < rows.size(); ++r) {
    rec.FIELDS[2 * r + 1] = rows[r].first;
    rec.FIELDS[2 * r + 2] = rows[r].second;
  }
  rec.TEXTHEIGHT = height;
  uint8_t bytes[MENUDATASIZE];
  ENCODEMENUDATA(rec, bytes);
  dir.write("VxMenu.dta", std::string(reinterpret_cast<const char*>(bytes), MENUDATASIZE));
  dir.write("CUSTMENU.BAT", "@ECHO %1> ANSWER.TXT\r\n");
}

// Fourteen rows, each item in capitals so that its ink starts at the row's y.
inline Rows fourteenRows() {
  Rows rows;
  for (int r = 1; r <= 14; ++r) rows.push_back({std::to_string(r), "ITEM " + std::string(1, char('A' + r - 1))});
  return rows;
}

}  // namespace vxmenutest
