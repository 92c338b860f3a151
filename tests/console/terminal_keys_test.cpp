// The key decoder on byte buffers: what a read may hold that a typist cannot
// produce on purpose (split sequences, several keys at once, broken UTF-8).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/crt.h"
#include "console/terminal_keys.h"

using console::terminal::KeyDecoder;
using console::terminal::Parse;

namespace {

// Decodes the whole buffer as the back-end does once the escape delay is
// over, and lists the keys delivered.
std::vector<int> keysOf(const KeyDecoder& d, std::string in) {
  std::vector<int> keys;
  while (!in.empty()) {
    const auto r = d.decode(in, true);
    EXPECT_NE(r.result, Parse::NeedMore);
    if (r.result == Parse::Key) keys.push_back(r.key);
    in.erase(0, std::max<size_t>(r.length, 1));
  }
  return keys;
}

}  // namespace

TEST(KeyDecoder, UnfinishedSequencesWaitForMoreUntilTheDelayIsOver) {
  const KeyDecoder d;
  struct Case { const char* bytes; int finalKey; };  // -1: dropped when final
  const Case cases[] = {
      {"\x1b", 0x011B}, {"\x1b[", 0x1A00}, {"\x1bO", 0x1800}, {"\x1b[1;", -1},
      {"\x1b[[", -1}, {"\xe2\x98", -1}, {"\xf0\x9f", -1}, {"\x1bO5", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(d.decode(c.bytes, false).result, Parse::NeedMore);
    const auto r = d.decode(c.bytes, true);
    EXPECT_EQ(r.length, std::string(c.bytes).size());
    if (c.finalKey < 0) {
      EXPECT_EQ(r.result, Parse::Dropped);
    } else {
      EXPECT_EQ(r.result, Parse::Key);
      EXPECT_EQ(r.key, c.finalKey);
    }
  }
}

TEST(KeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
  const KeyDecoder d;
  EXPECT_EQ(keysOf(d, "a\x1b[1;5Db\x1b\x1b" "c\r"),
            (std::vector<int>{0x1E61, 0x7300, 0x3062, 0x011B, 0x2E00, 0x1C0D}));
  // Reports vanish; the text around stays.
  EXPECT_EQ(keysOf(d, "x\x1b[?64;1c"), (std::vector<int>{0x2D78}));
}

// A bracketed paste: its marks give the paste's two words; inside it every
// byte is a character (scan code 0), an Esc and a CSI's bytes too, UTF-8 as
// CP437, until the end mark, which may come in pieces.
TEST(KeyDecoder, APasteIsTextBetweenItsMarks) {
  const KeyDecoder d;
  EXPECT_EQ(keysOf(d, "\x1b[200~"), (std::vector<int>{KEYPASTESTART}));
  EXPECT_EQ(keysOf(d, "\x1b[201~"), (std::vector<int>{KEYPASTEEND}));
  std::vector<int> keys;
  std::string in = std::string("a\r\n\t\x1b[A\x03\xc3\xa9", 11) + std::string("\0", 1) + "\x1b[201~b";
  bool pasting = true;
  while (!in.empty()) {
    const console::terminal::Decoded r = pasting ? d.decodePasted(in, false) : d.decode(in, false);
    ASSERT_NE(r.result, Parse::NeedMore);
    if (r.result == Parse::Key) keys.push_back(r.key);
    pasting = pasting && r.key != KEYPASTEEND;
    in.erase(0, std::max<size_t>(r.length, 1));
  }
  EXPECT_EQ(keys, (std::vector<int>{'a', '\r', '\n', '\t', 0x1B, '[', 'A', 0x03, 0x82, KEYPASTEEND, 0x3062}));
  EXPECT_EQ(d.decodePasted("\x1b[20", false).result, Parse::NeedMore);
  EXPECT_EQ(d.decodePasted("\x1b[20", true).key, 0x1B);
}

TEST(KeyDecoder, BrokenInputIsDroppedWithoutSwallowingTheNextKey) {
  const KeyDecoder d;
  struct Case { std::string bytes; std::vector<int> keys; };
  const std::vector<Case> cases = {
      {"\x1b[1\x1b[A", {0x4800}},                 // a CSI cut short by the next Esc
      {"\xc3" "a", {0x1E61}},                      // a lead byte without its continuation
      {"\x80\xbf" "b", {0x3062}},                  // stray continuation bytes
      {"\xc0\xa1" "c", {0x2E63}},                  // an overlong "!" is no character
      {"\xe2\x82\xac" "d", {0x2064}},              // the euro sign: CP437 has none
      {"\x1b[" + std::string(40, '1') + "~e", {0x1265}},  // too long for any key
      {"\x1b\xc3\xa9", {0x011B, 0x0082}},          // Esc, then the é on its own
      {std::string("\x00", 1), {0x0300}},          // Ctrl-2 / Ctrl-@
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(keysOf(d, c.bytes), c.keys);
  }
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
  const KeyDecoder d({{"\x1b[[A", 0x3B00}, {"\x1b\t", 0x0F00}, {"\x1bOw", 0x4F00}});
  EXPECT_EQ(keysOf(d, "\x1b\t"), (std::vector<int>{0x0F00}));  // the Linux console's Shift-Tab
  EXPECT_EQ(keysOf(d, "\x1bOw"), (std::vector<int>{0x4F00}));
  EXPECT_EQ(d.decode("\x1bO", false).result, Parse::NeedMore);
  // Without the entry, Esc Tab is Alt-Tab.
  EXPECT_EQ(keysOf(KeyDecoder(), "\x1b\t"), (std::vector<int>{0xA500}));
}
