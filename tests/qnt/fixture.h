// The scenario fixture of the QNT tests: a temporary directory as the current
// directory, a fixed clock, the printer into a file, the headless back-end;
// and builders of the data records byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "console/headless.h"
#include "tests/support/tempdir.h"

namespace hl = console::headless;

class QntTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs QNT from start-up with the keys, as a fresh program on a fresh
  // display; `exitCode` holds RunQnt's result
  // when it returned. A script that ends while QNT waits leaves the screen
  // as it was at that wait (the result's failure says so).
  hl::RunResult Qnt(std::string_view keys);
  // Runs a piece of QNT with the keys.
  hl::RunResult Run(std::string_view keys, const std::function<void()>& body);

  // Whether any row of the screen contains the text.
  bool OnScreen(std::string_view text) const;
  int Beeps() const;

  testsupport::TempDir dir;
  int exitCode = -1;
  bool mono = false;

 private:
  std::filesystem::path oldDirectory_;
};

// A 464-byte contact record from field number to text.
std::string ContactRecord(const std::map<int, std::string>& fields);
// A 323-byte message record.
std::string MessageRecord(const std::string& date, const std::string& time, const std::string& line1,
                          const std::string& talkedTo, const std::string& callBackDate,
                          const std::string& callBackTime, int next);
// A 3-byte message head.
std::string HeadRecord(int first);
// Record n (from 1) of a file's bytes.
std::string RecordOf(const std::string& bytes, size_t size, int n);
