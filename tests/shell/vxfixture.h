// A scenario fixture for the VORNAX units: the headless back-end on a colour
// or monochrome adapter, a fresh temporary directory as the current DOS
// directory, and the globals at their start values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/crt.h"
#include "console/headless.h"
#include "dos/dospath.h"
#include "toolkit/int24.h"
#include "shell/vxinit.h"
#include "toolkit/vxvars.h"
#include "tests/support/tempdir.h"

namespace vxtest {

namespace hl = console::headless;

// The attribute colour entry n gives, as SHOWCOLOR sets it.
inline uint8_t ENTRYATTR(int n) {
  const COLORTYPE c = COLORARRAY[n];
  return uint8_t(((c.BACK & 7) << 4) | (c.FORE & 0x0F) | (c.FORE > 15 ? 0x80 : 0));
}

class Scenario : public ::testing::Test {
 protected:
  explicit Scenario(bool mono = false) : mono_(mono) {}
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    dos::resetDosState();
    hl::start(mono_);
    EDINT24ON();
    GLOBALINITIALIZATION();
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    dos::resetDosState();
  }
  // The current DOS directory ("C:\tmp\vornax-test-..."), as the program sees it.
  std::string dosDir() const { return dos::currentDirectory(dos::currentDrive()); }

  testsupport::TempDir dir;

 private:
  bool mono_;
  std::filesystem::path saved_;
};

class MonoScenario : public Scenario {
 protected:
  MonoScenario() : Scenario(true) {}
};

}  // namespace vxtest
