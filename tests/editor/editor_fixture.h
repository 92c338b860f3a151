// A fixture for the editor engine: a headless console, a temporary directory
// as drive D: (the current directory), and one control block set up as the
// IDE sets it up (full-width window, status line on row 2, text rows 3-24).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/headless.h"
#include "editor/bined.h"
#include "tests/support/tempdir.h"

// Keys typed into a small text, and what the text and the cursor offset
// are after the run.
struct KEYCASE {
  const char* name;
  std::string file;
  uint16_t start;     // cursor offset at the start
  std::string keys;   // F10 is added
  std::string after;  // the text after the run
  uint16_t cursor;    // the cursor offset after the run
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the file to the directory, loads and resets; returns the load result.
  uint16_t load(const std::string& bytes, const std::string& name = "X.BAT");
  // Runs the editor on the keys (typed at `gapMs`), returning its exit code;
  // a run that reads past the keys fails the test. "^X" in the keys stands for
  // <Ctrl-X> (either case).
  uint16_t edit(const std::string& keys, unsigned gapMs = 50);
  // The keys as a script of the headless back-end, "^X" made <Ctrl-X>.
  static std::string script(const std::string& keys);
  // The text after a run (without the 1Ah behind it).
  std::string text() const;
  // A row of the screen (1-based), as UTF-8.
  std::string row(int r) const;
  // Loads the case's file, puts the cursor on its start offset (insert and
  // indent on, no block shown), types its keys and F10, and checks the text
  // and the cursor.
  void check(const KEYCASE& c);

  testsupport::TempDir dir;
  EDCB ed;
  bool initCalled = false;
};
