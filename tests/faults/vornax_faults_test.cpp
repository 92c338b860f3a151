// VORNAX's saves stopped at each step, failed at each step and run into a
// full disk: the editor's save with and without Auto-backup, Save set up,
// the pick file written at the end, a screen saved into a screen file, and
// the menu data. After every run and a fresh start of VORNAX on the same
// files, each file holds its old or its new content whole, and no temporary
// file is left (only, after a SIGTERM or SIGHUP, the editor's rescue file).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/faults/fault_harness.h"
#include "tests/support/vornax_pty.h"

namespace {

using faults::Fault;
using faults::Operation;
using testsupport::PtyScreen;
using testsupport::TempDir;

constexpr testsupport::Deadline kWait{6000};
const std::string OLDTEXT = "echo one\r\n";

bool atBar(PtyScreen& s) { return testsupport::pastBanner(s); }

// Waits for the text on the screen, within the harness's deadline.
bool shows(PtyScreen& s, const std::string& text) { return s.waitForText(text, kWait); }

// The editor on NONAME.BAT with a line typed, Auto-backup as `backup` says.
bool typedInEditor(PtyScreen& s, bool backup) {
  if (!atBar(s)) return false;
  if (!backup) {
    s.send("\x1b[D" "a");  // Options, Auto back-up off
    if (!shows(s, "Auto back-up          OFF")) return false;
  }
  s.send("\x1b");
  if (!s.waitUntil([&] { return s.text(1, 3, 8) == "echo one"; }, kWait)) return false;
  s.send("REM saved\r");
  return s.waitUntil([&] { return s.text(7, 2, 7) == "Line 2 "; }, kWait);
}

// The name of the first temporary file of a save of `name`.
std::string temp(const std::string& name) { return "." + name + ".vornax-save-0"; }

// The file has changed and no temporary file of it is left.
bool replaced(const TempDir& dir, const std::string& name, const std::string& old) {
  return dir.exists(name) && dir.read(name) != old && !dir.exists(temp(name));
}

// VORNAX started again on the files, up to its banner: by then it has
// cleared what a stopped save left.
void startAgain(PtyScreen& s) { s.waitForText("V O R N A X   v. I", kWait); }

// The parts every VORNAX operation shares: the program, its options and
// its restart.
Operation vornaxOperation(const std::string& name) {
  Operation op;
  op.program = "vornax";
  op.name = name;
  op.options = [](const TempDir& dir) { return testsupport::vornaxOptions(dir); };
  op.restart = startAgain;
  return op;
}

// A settings record: the four switches, then the colour table of a colour
// adapter as VORNAX's defaults have it.
std::string settingsRecord(bool pick, bool backup, bool sound) {
  static const int colours[15][2] = {{14, 12}, {9, 8}, {11, 12}, {12, 9}, {10, 8}, {2, 8}, {12, 8}, {8, 8},
                                     {9, 8},   {10, 8}, {9, 8},  {12, 9}, {10, 8}, {12, 8}, {11, 9}};
  std::string r = {char(pick), char(backup), 0, char(sound)};
  for (const auto& c : colours) r += {char(c[0]), 0, char(c[1]), 0};
  return r;
}

// A pick record with one screen file in its list.
std::string pickRecord(const std::string& screenFile) {
  std::string r(3374, '\0');
  r[0] = char(screenFile.size());
  r.replace(1, screenFile.size(), screenFile);
  r[810] = 1;
  return r;
}

std::string example(const std::string& name) {
  std::ifstream in(testsupport::sourceDir() / "examples" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Operation editorSave(bool backup) {
  Operation op = vornaxOperation(backup ? "editor save, Auto-backup on" : "editor save, Auto-backup off");
  op.setup = [](const TempDir& dir) {
    dir.write("NONAME.BAT", OLDTEXT);
    dir.write("NONAME.BAK", "an older backup\r\n");
  };
  op.paths = {".", "NONAME.BAT", temp("NONAME.BAT"), "NONAME.BAK", temp("NONAME.BAK")};
  op.reach = [backup](PtyScreen& s) { return typedInEditor(s, backup); };
  op.save = [](PtyScreen& s) { s.send("\x0bs"); };
  op.settled = [](PtyScreen& s) {
    s.send("Z");
    return s.waitUntil([&] { return s.text(7, 2, 15) == "Line 2    Col 2"; }, kWait);
  };
  op.done = [](PtyScreen&, const TempDir& dir) { return replaced(dir, "NONAME.BAT", OLDTEXT); };
  return op;
}

Operation saveSetUp() {
  Operation op = vornaxOperation("Save set up");
  op.setup = [](const TempDir& dir) { dir.write("VORNAX.DTA", settingsRecord(false, true, true)); };
  op.paths = {".", "VORNAX.DTA", temp("VORNAX.DTA")};
  op.reach = [](PtyScreen& s) {
    if (!atBar(s)) return false;
    s.send("\x1b[D" "w");  // Options, Warning sound off
    return shows(s, "Warning sound         OFF");
  };
  op.save = [](PtyScreen& s) { s.send("s"); };
  op.settled = [](PtyScreen& s) {
    s.send("w");
    return shows(s, "Warning sound          ON");
  };
  op.done = [](PtyScreen&, const TempDir& dir) {
    return replaced(dir, "VORNAX.DTA", settingsRecord(false, true, true));
  };
  return op;
}

Operation pickFileAtEnd() {
  Operation op = vornaxOperation("pick file at the end");
  op.setup = [](const TempDir& dir) {
    dir.write("VORNAX.DTA", settingsRecord(true, true, true));
    dir.write("VORNAX.PCK", pickRecord("C:\\OLD.SCR"));
    dir.write("MENUS.SCR", example("MENUS.SCR"));
  };
  op.paths = {".", "VORNAX.PCK", temp("VORNAX.PCK")};
  op.reach = [](PtyScreen& s) {
    if (!atBar(s)) return false;
    s.send("l");  // File > Load: the screen file joins the pick list
    if (!shows(s, " File to load ")) return false;
    s.send("MENUS.SCR\r");
    return s.waitUntil([&] { return s.text(3, 10, 4) == "Quit"; }, kWait);
  };
  op.save = [](PtyScreen& s) { s.send("\x1bq"); };
  op.done = [](PtyScreen& s, const TempDir&) { return !s.running(); };
  return op;
}

Operation screenSave() {
  Operation op = vornaxOperation("screen save");
  op.setup = [](const TempDir& dir) { dir.write("MENUS.SCR", example("MENUS.SCR")); };
  // A screen is written into its place in the file, not through a temporary.
  op.paths = {"MENUS.SCR"};
  op.reach = [](PtyScreen& s) {
    if (!atBar(s)) return false;
    s.send("\x1b[C" "a");  // Screens > Add a new screen
    if (!shows(s, " File to load ")) return false;
    s.send("MENUS.SCR\r");
    if (!s.waitUntil([&] { return s.text(1, 1, 3) == "   "; }, kWait)) return false;
    s.send("X\x1b[21~");  // F10: the generator's commands
    return shows(s, "Save this screen");
  };
  op.save = [](PtyScreen& s) { s.send("\x1b[B\x1b[B\x1b[B\x1b[B\r"); };
  op.settled = [](PtyScreen& s) {
    if (!s.waitUntil([&] { return s.screenText().find("Save this screen") == std::string::npos; }, kWait))
      return false;
    s.send("\x1b[21~");
    return shows(s, "Save this screen");
  };
  op.done = [](PtyScreen&, const TempDir& dir) { return dir.read("MENUS.SCR").size() == 12000; };
  return op;
}

Operation menuDataSave() {
  Operation op = vornaxOperation("menu data save");
  op.setup = [](const TempDir& dir) { dir.write("VxMenu.dta", example("VxMenu.dta")); };
  op.paths = {".", "VxMenu.dta", temp("VxMenu.dta")};
  op.reach = [](PtyScreen& s) {
    if (!atBar(s)) return false;
    s.send("\x1b[D\x1b[D");  // Menu
    if (!shows(s, "Run personalized menu")) return false;
    s.send("e");
    if (!shows(s, " Data Entry for Customized Batch File Menu ")) return false;
    s.send("Changed\r\x1b");
    return shows(s, " Save this data? Y/N");
  };
  op.save = [](PtyScreen& s) { s.send("y"); };
  // The question goes once the data is saved.
  op.settled = [](PtyScreen& s) {
    return s.waitUntil([&] { return s.screenText().find("Save this data?") == std::string::npos; }, kWait);
  };
  op.done = [](PtyScreen&, const TempDir& dir) {
    return replaced(dir, "VxMenu.dta", example("VxMenu.dta"));
  };
  return op;
}

std::vector<Operation> operations() {
  return {editorSave(true), editorSave(false), saveSetUp(), pickFileAtEnd(), screenSave(), menuDataSave()};
}

const char* const OPERATIONNAMES[] = {"EditorSaveBackup", "EditorSaveNoBackup", "SaveSetUp",
                                      "PickFileAtEnd",    "ScreenSave",         "MenuDataSave"};

class VornaxFaults : public ::testing::TestWithParam<std::tuple<int, Fault>> {
 protected:
  void SetUp() override {
    if (!faults::haveStrace()) GTEST_SKIP() << "strace is not installed (apt-get install strace): no fault injection";
  }
};

TEST_P(VornaxFaults, EveryFileWholeAfterAStopAtEachStep) {
  const auto [index, fault] = GetParam();
  const Operation op = operations()[size_t(index)];
  const TempDir dir;
  const auto base = faults::cleanRun(op, dir);
  ASSERT_TRUE(base);
  const faults::Row row = faults::everyStep(op, *base, fault, dir);
  faults::report(row);
  EXPECT_GT(row.tried, 0);
  EXPECT_EQ(row.whole, row.tried);
  EXPECT_TRUE(row.failures.empty()) << ::testing::PrintToString(row.failures);
}

INSTANTIATE_TEST_SUITE_P(Saves, VornaxFaults,
                         ::testing::Combine(::testing::Range(0, 6),
                                            ::testing::Values(Fault::Kill, Fault::Term, Fault::Hup, Fault::Error)),
                         [](const auto& info) {
                           return std::string(OPERATIONNAMES[std::get<0>(info.param)]) + "_" +
                                  faults::faultName(std::get<1>(info.param));
                         });

class VornaxFullDisk : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!faults::haveStrace()) GTEST_SKIP() << "strace is not installed (apt-get install strace): no fault injection";
  }
};

// The file-size limit below, at and just under what the save needs.
TEST_P(VornaxFullDisk, EveryFileWholeAndTheFailureSaid) {
  const Operation op = operations()[size_t(GetParam())];
  const TempDir dir;
  const auto base = faults::cleanRun(op, dir);
  ASSERT_TRUE(base);
  size_t largest = 0;
  for (const auto& [name, content] : base->after) largest = std::max(largest, content.size());
  const faults::Row row = faults::fullDisk(op, *base, {0, long(largest / 2), long(largest) - 1}, dir);
  faults::report(row);
  EXPECT_EQ(row.whole, row.tried);
  EXPECT_TRUE(row.failures.empty()) << ::testing::PrintToString(row.failures);
  // The same on a small file system that really fills, where one can be mounted.
  std::string skipped;
  const faults::Row small = faults::smallDisk(op, *base, {0, long(largest / 2)}, dir, skipped);
  if (!skipped.empty()) {
    std::cout << "small file system: skipped, " << skipped << "\n";
    return;
  }
  faults::report(small);
  EXPECT_EQ(small.whole, small.tried);
  EXPECT_TRUE(small.failures.empty()) << ::testing::PrintToString(small.failures);
}

INSTANTIATE_TEST_SUITE_P(Saves, VornaxFullDisk, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(OPERATIONNAMES[info.param]); });

}  // namespace
