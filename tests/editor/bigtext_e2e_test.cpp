// Texts far past the DOS editor's 57,758 bytes, in build/vornax on a real
// pseudo-terminal: a 5 MB batch file opened, changed at its end and saved
// byte for byte; a 1 MB paste as one undo step; the limit's own message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/tempdir.h"
#include "tests/support/vornax_pty.h"

namespace {

using testsupport::PtyScreen;

const auto kVornax = testsupport::buildDir() / "vornax";
constexpr auto kLong = testsupport::Deadline{60000};

// Lines "ECHO line n" with CR LF up to `size` bytes.
std::string batchText(size_t size) {
  std::string t;
  for (int n = 1; t.size() < size; ++n) t += "ECHO line " + std::to_string(n) + "\r\n";
  return t;
}

PtyScreen startOn(const testsupport::TempDir& dir, const std::string& file, const char* limit = nullptr) {
  testsupport::PtyOptions o = testsupport::vornaxOptions(dir);
  o.args = {file};
  if (limit) o.env["VORNAX_TEXT_LIMIT"] = limit;
  return PtyScreen(kVornax, o);
}

::testing::AssertionResult editorUp(PtyScreen& s) {
  if (!s.waitForText("V O R N A X   v. I")) return ::testing::AssertionFailure() << "no banner";
  s.send("x");
  if (!s.waitUntil([&] { return s.text(1, 25, 3) == "F10" && s.text(7, 2, 7) == "Line 1 "; }, kLong))
    return ::testing::AssertionFailure() << "no editor\n" << s.screenText();
  return ::testing::AssertionSuccess();
}

TEST(BigTextEndToEnd, AFiveMegabyteTextIsChangedAtItsEndAndSavedWhole) {
  testsupport::TempDir dir;
  const std::string text = batchText(5 << 20);
  dir.write("BIG.BAT", text);
  PtyScreen s = startOn(dir, "BIG.BAT");
  ASSERT_TRUE(editorUp(s));
  s.send("\x11" "c");  // ^Q C: the end of the text, on its empty last line
  const std::string last = std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
  ASSERT_TRUE(s.waitUntil([&] { return s.rowText(2).find("Line " + last + " ") != std::string::npos; }, kLong))
      << s.screenText();
  s.send("REM the end\x0bs");  // typed, ^K S
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("BIG.BAT").size() == text.size() + 12; }, kLong));
  EXPECT_TRUE(dir.read("BIG.BAT") == text + "REM the end\x1A");
  s.send("\x1b[21~\x1bq");
  ASSERT_TRUE(s.waitForExit(kLong)) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}

TEST(BigTextEndToEnd, AOneMegabytePasteIsOneStep) {
  testsupport::TempDir dir;
  dir.write("P.BAT", "");
  PtyScreen s = startOn(dir, "P.BAT");
  ASSERT_TRUE(editorUp(s));
  std::string pasted;
  for (int n = 1; pasted.size() < (1u << 20); ++n) pasted += "    ECHO indented " + std::to_string(n) + "\n";
  s.send("\x1b[200~" + pasted + "\x1b[201~");
  std::string crlf;
  for (const char c : pasted) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  s.send("\x0bs");
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("P.BAT").size() == crlf.size() + 1; }, kLong)) << s.screenText();
  EXPECT_TRUE(dir.read("P.BAT") == crlf + "\x1A") << "no indent added, every line as pasted";
  s.send("\x15\x0bs");  // ^U: the whole paste goes
  ASSERT_TRUE(s.waitUntil([&] { return dir.read("P.BAT") == "\x1A"; }, kLong));
  s.send("\x1b[21~\x1bq");
  ASSERT_TRUE(s.waitForExit(kLong)) << s.screenText();
}

// The limit is settable; at it the buffer's own message.
TEST(BigTextEndToEnd, ATextOverTheLimitIsRefusedWithItsMessage) {
  testsupport::TempDir dir;
  dir.write("BIG.BAT", batchText(1100 << 10));
  PtyScreen s = startOn(dir, "BIG.BAT", "1M");
  ASSERT_TRUE(s.waitForText("V O R N A X   v. I"));
  s.send("x");
  ASSERT_TRUE(s.waitForText("Insufficient text buffer size", kLong)) << s.screenText();
  s.send(" \x1bq");
  ASSERT_TRUE(s.waitForExit(kLong)) << s.screenText();
  EXPECT_EQ(s.exitCode(), 0);
}

}  // namespace
