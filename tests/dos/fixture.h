// The DOS tests' two drives: C: and D: mapped to fresh temporary directories,
// every other drive unmapped, the DOS state reset and no result pending.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dos/dos.h"
#include "dos/dospath.h"
#include "tests/support/tempdir.h"

class TwoDrives : public ::testing::Test {
 protected:
  testsupport::TempDir c, d;
  void SetUp() override {
    setenv("DOS_DRIVE_C", c.path().c_str(), 1);
    setenv("DOS_DRIVE_D", d.path().c_str(), 1);
    for (char x : std::string("ABEFGHIJKLMNOPQRSTUVWXYZ")) unsetenv((std::string("DOS_DRIVE_") + x).c_str());
    dos::resetDosState();
    SETIOCHECK(false);
    IORESULT();
  }
  void TearDown() override { SETIOCHECK(false); }
};
