// A scenario for the screen generator and the Screens menu: drive C is the
// test's temporary directory (so paths stay short enough for the prompts),
// with screen files made of recognisable records.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/crt.h"
#include "toolkit/vxscrn.h"
#include "tests/shell/vxfixture.h"

namespace screentest {

namespace hl = console::headless;

// A record whose every cell is (ch, attr).
inline std::string RECORD(char ch, uint8_t attr) {
  std::string s;
  for (int i = 0; i < 2000; ++i) {
    s += ch;
    s += char(attr);
  }
  return s;
}

// A file of `records` records, record k filled with 'A' + k in attribute 10h + k.
inline std::string FILEOF(int records) {
  std::string s;
  for (int k = 0; k < records; ++k) s += RECORD(char('A' + k), uint8_t(0x10 + k));
  return s;
}

// Equal byte strings, or where they first differ (records are too long to
// print whole).
inline ::testing::AssertionResult SAMEBYTES(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size()
                                       << ", first difference at byte " << i;
}

inline std::string DISPLAYBYTES() {
  return std::string(reinterpret_cast<const char*>(DISPLAYMEMORY()), SCREENBYTES);
}

// A blank display on the full window (a script that ended inside a menu
// leaves the menu's window set).
inline void BLANK(uint8_t attr = 0x07) {
  WINDOW(1, 1, SCREENCOLS, SCREENROWS);
  TEXTATTR = attr;
  CLRSCR();
}

class ScreensScenario : public vxtest::Scenario {
 protected:
  void SetUp() override {
    setenv("DOS_DRIVE_C", dir.path().c_str(), 1);
    vxtest::Scenario::SetUp();
  }
  // Drive C goes back to the host root before the DOS state is reset, so the
  // reset does not make the directory about to be removed current.
  void TearDown() override {
    unsetenv("DOS_DRIVE_C");
    vxtest::Scenario::TearDown();
  }
  // Record n of a file in the test directory ("" when it is not there).
  std::string record(std::string_view file, int n) const {
    const std::string all = dir.read(file);
    if (all.size() < size_t(n + 1) * 4000) return {};
    return all.substr(size_t(n) * 4000, 4000);
  }
  size_t sizeOf(std::string_view file) const { return dir.read(file).size(); }
};

}  // namespace screentest
