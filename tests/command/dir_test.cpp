// DIR in DOS's layout and with its switches: /B /W /S /A /O /L /P, DIRCMD,
// switches glued to names, "." and ".." outside a root, the messages.
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/command/fixture.h"

namespace {

class Dir : public Interpreter {
 protected:
  // The tree is drive E:, a directory T of the test's own drive.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    std::filesystem::create_directories(dir.path() / "T");
    setenv("DOS_DRIVE_E", (dir.path() / "T").c_str(), 1);
    Interpreter::SetUp();
    ASSERT_EQ(dos::changeDirectory("E:\\"), 0);
    tree();
    }
  void TearDown() override {
    Interpreter::TearDown();
    unsetenv("DOS_DRIVE_E");
    unsetenv("TZ");
    tzset();
  }

  // A file or directory with a given time, so that listings and /O:D are fixed.
  void at(const std::string& name, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    utimensat(AT_FDCWD, (dir.path() / "T" / name).c_str(), times, 0);
  }
  void file(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((dir.path() / "T" / name).parent_path());
    put("T/" + name, bytes);
  }

  void tree() {
    file("alpha.txt", "12345");
    file("b.bat", "1");
    file("zz.txt", "1234567890123");
    file(".hidden", "h");
    file("SUB/c.txt", "123");
    file("SUB/DEEP/d.txt", "x");
    chmod((dir.path() / "T" / "b.bat").c_str(), 0444);
    at("alpha.txt", kMorning);
    at("b.bat", kMorning + 60);
    at("zz.txt", kMorning - 60);
    at("SUB/c.txt", kMorning);
    at("SUB/DEEP/d.txt", kMorning);
    at("SUB/DEEP", kMorning);
    at("SUB", kAfternoon);
  }

  // The output with what depends on the disk (its serial number, the bytes
  // free) made fixed.
  std::string listing(const std::string& line, const std::string& input = "") {
    std::string out = run(line, input);
    out = std::regex_replace(out, std::regex("Serial Number is [0-9A-F]{4}-[0-9A-F]{4}"), "Serial Number is XXXX-XXXX");
    return std::regex_replace(out, std::regex(" +[0-9,]+ bytes free"), " N bytes free");
  }

  static constexpr time_t kMorning = 1799053500;    // 2027-01-04 09:05
  static constexpr time_t kAfternoon = 1799078400;  // 2027-01-04 16:00
};

TEST_F(Dir, TheLayoutIsDoss) {
  EXPECT_EQ(listing("DIR"),
            "\r\n Volume in drive E is " + std::string("T") + "\r\n Volume Serial Number is XXXX-XXXX\r\n"
            " Directory of E:\\\r\n\r\n"
            "SUB          <DIR>         01-04-27   4:00p\r\n"
            "alpha    txt             5 01-04-27   9:05a\r\n"
            "b        bat             1 01-04-27   9:06a\r\n"
            "zz       txt            13 01-04-27   9:04a\r\n"
            "        4 file(s)             19 bytes\r\n"
            " N bytes free\r\n");
  // Outside a root "." and ".." come first and count among the entries.
  EXPECT_EQ(listing("DIR SUB").substr(listing("DIR SUB").find(" Directory")),
            " Directory of E:\\SUB\r\n\r\n"
            ".            <DIR>         01-04-27   4:00p\r\n"
            "..           <DIR>         " + listing("DIR SUB").substr(listing("DIR SUB").find("..           <DIR>         ") + 27, 16) + "\r\n"
            "DEEP         <DIR>         01-04-27   9:05a\r\n"
            "c        txt             3 01-04-27   9:05a\r\n"
            "        4 file(s)              3 bytes\r\n"
            " N bytes free\r\n");
}

TEST_F(Dir, SwitchesAsDosHasThem) {
  struct Listing {
    const char* what;
    const char* line;
    const char* output;
  };
  const Listing cases[] = {
      {"/B: names only", "DIR /B *.TXT", "alpha.txt\r\nzz.txt\r\n"},
      {"/B /S: whole names, directories too", "DIR /B /S",
       "E:\\SUB\r\nE:\\alpha.txt\r\nE:\\b.bat\r\nE:\\zz.txt\r\nE:\\SUB\\DEEP\r\nE:\\SUB\\c.txt\r\nE:\\SUB\\DEEP\\d.txt\r\n"},
      {"/A:H hidden names, /A all, /A:-D no directories, /A:R read-only", "FOR %A IN (:H :-D :R) DO DIR /B /A%A",
       ".hidden\r\n.hidden\r\nalpha.txt\r\nb.bat\r\nzz.txt\r\nb.bat\r\n"},
      {"/A alone: every entry", "DIR /A /B", ".hidden\r\nSUB\r\nalpha.txt\r\nb.bat\r\nzz.txt\r\n"},
      {"/O:S by size, /O:-D newest first, /O:E by extension", "FOR %O IN (S -D E) DO DIR /B /A:-D /O:%O",
       ".hidden\r\nb.bat\r\nalpha.txt\r\nzz.txt\r\n.hidden\r\nb.bat\r\nalpha.txt\r\nzz.txt\r\n"
       ".hidden\r\nb.bat\r\nalpha.txt\r\nzz.txt\r\n"},
      {"/O directories first, /L lower case", "DIR /O /L /B SUB", "deep\r\nc.txt\r\n"},
      {"a switch glued to the name", "DIR *.TXT/B/O-N", "zz.txt\r\nalpha.txt\r\n"},
      {"an unknown switch, a wrong attribute, two names, a wrong drive",
       "FOR %L IN (/X /A:Q Q:) DO DIR %L",
       "Invalid switch - /X\r\nParameter format not correct - A:Q\r\nInvalid drive specification\r\n"},
      {"one name only", "DIR A B", "Too many parameters - B\r\n"},
  };
  for (const Listing& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.line, ""), c.output);
  }
  setenv("DIRCMD", "/B /O:-N", 1);
  EXPECT_EQ(run("DIR *.TXT", ""), "zz.txt\r\nalpha.txt\r\n");
  EXPECT_EQ(run("DIR *.TXT /O:N", ""), "alpha.txt\r\nzz.txt\r\n");
  unsetenv("DIRCMD");
  // The usual way a batch file makes a list; as on DOS the list is made
  // before DIR runs, so it names itself.
  EXPECT_EQ(run("DIR /B *.TXT > LIST.TXT", ""), "");
  EXPECT_EQ(dir.read("T/LIST.TXT"), "LIST.TXT\r\nalpha.txt\r\nzz.txt\r\n");
}

TEST_F(Dir, WideSubdirectoriesAndPages) {
  EXPECT_EQ(listing("DIR /W").substr(listing("DIR /W").find(" Directory")),
            " Directory of E:\\\r\n\r\n[SUB]           alpha.txt       b.bat           zz.txt\r\n"
            "        4 file(s)             19 bytes\r\n N bytes free\r\n");
  EXPECT_EQ(listing("DIR /S *.TXT").substr(listing("DIR /S *.TXT").find(" Directory")),
            " Directory of E:\\\r\n\r\n"
            "alpha    txt             5 01-04-27   9:05a\r\nzz       txt            13 01-04-27   9:04a\r\n"
            "        2 file(s)             18 bytes\r\n\r\n"
            " Directory of E:\\SUB\r\n\r\nc        txt             3 01-04-27   9:05a\r\n"
            "        1 file(s)              3 bytes\r\n\r\n"
            " Directory of E:\\SUB\\DEEP\r\n\r\nd        txt             1 01-04-27   9:05a\r\n"
            "        1 file(s)              1 bytes\r\n\r\n"
            "Total files listed:\r\n        4 file(s)             22 bytes\r\n N bytes free\r\n");
  // /P: a page is 23 lines on the PC's screen (five of them the heading),
  // then a key goes on.
  for (int i = 0; i < 30; ++i) file("F" + std::to_string(100 + i) + ".TXT", "");
  const std::string paged = listing("DIR /P F*.TXT", "x");
  EXPECT_NE(paged.find("\r\nPress any key to continue . . .\r\n\r\n(continuing E:\\)\r\nF118     TXT"), std::string::npos)
      << paged;
  EXPECT_EQ(run("DIR NONE.*", "").substr(run("DIR NONE.*", "").find(" Directory")), " Directory of E:\\\r\n\r\nFile not found\r\n");
}

}  // namespace
