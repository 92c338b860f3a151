// Drives, DOS paths, names, current directories and the directory search,
// against real directories mapped as drives C: and D:.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "dos/dos.h"
#include "dos/dospath.h"
#include "tests/dos/fixture.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

// Checks how DOS paths, masks and directory calls map onto real host directories. The setup builds
// a small tree on both drives, with names that differ only in case, so that lookups must choose
// between them. Tests then resolve paths directly or go through the Pascal-style calls, whose
// errors are collected with IORESULT, or with DOSERROR for searches. Changing directory or drive
// also moves the host process's own current directory, which several tests compare.
class DosPath : public TwoDrives {
 protected:
  void SetUp() override {
    TwoDrives::SetUp();
    // Bats and bats are two directories on a case-sensitive host. "B" sorts before "b", so a DOS
    // name matching neither exactly finds Bats.
    c.write("Bats/MENU.bat", "m");
    c.write("bats/other", "o");
    c.write("docs/readme.txt", "r");
    c.write("file.txt", "f");
    c.write("caf\xc3\xa9.bat", "c");
    d.write("data/x.scr", "x");
    // The base class reset the state before this tree existed, so it is reset again now that the
    // tree is complete.
    dos::resetDosState();
    IORESULT();
  }
  // rel is a host path, used byte for byte with no case matching. It must be relative, since
  // joining an absolute path would discard the drive's directory.
  std::string host(const testsupport::TempDir& t, const char* rel) { return (t.path() / rel).string(); }
};

TEST_F(DosPath, ResolvesComponentByComponent) {
  // A null rel leaves hostPath unchecked, and an empty one means the drive's root. A missing last
  // name still yields a host path along with error 2, while a missing directory gives 3.
  struct Case { std::string dos; bool create; uint16_t error; const char* rel; bool onD = false; };
  // A choice made for one component is final: \BATS\other picks Bats, finds no "other" there and
  // fails with 2, without going back to try bats.
  const Case cases[] = {
      {"C:\\Bats\\MENU.bat", false, 0, "Bats/MENU.bat"},
      {"c:/BATS/menu.BAT", false, 0, "Bats/MENU.bat"},        // several match: first in byte order
      {"\\bats\\other", false, 0, "bats/other"},              // the exact name wins
      {"\\BATS\\other", false, 2, "Bats/other"},
      {"docs\\..\\file.txt", false, 0, "file.txt"},
      {"\\..\\..\\FILE.TXT", false, 0, "file.txt"},           // never above the root
      {"C:\\docs\\.\\README.TXT", false, 0, "docs/readme.txt"},
      {"C:\\nodir\\x", false, 3, nullptr},
      {"C:\\file.txt\\x", false, 3, nullptr},                 // a file where a directory is expected
      {"C:\\missing.txt", false, 2, "missing.txt"},
      {"C:\\missing.txt", true, 0, "missing.txt"},
      {"NONAME.BAT", true, 0, "NONAME.BAT"},                  // created as given
      {"C:\\FILE.TXT", true, 0, "file.txt"},                  // an existing file whatever its case
      {"C:\\nodir\\NEW.TXT", true, 3, nullptr},
      {"caf\x82.BAT", false, 0, "caf\xc3\xa9.bat"},
      {"CAF\x90.BAT", false, 0, "caf\xc3\xa9.bat"},           // É is é ignoring case
      {"D:\\DATA\\X.SCR", false, 0, "data/x.scr", true},
      {"E:\\x", false, 15, nullptr},
      {"bad\x01name", false, 2, nullptr},
      {"bad\x01name", true, 3, nullptr},
      {"C:\\do\x1b" "cs\\readme.txt", false, 3, nullptr},
      {"C:\\" + std::string(300, 'a'), false, 2, nullptr},   // longer than a host name can be
      {"C:\\" + std::string(300, 'a'), true, 3, nullptr},
      {"*.txt", true, 3, nullptr},
      {"C:\\", false, 0, ""},
      {"C:\\FILE.TXT.", false, 0, "file.txt"},
      {"C:\\docs.\\readme.txt", false, 0, "docs/readme.txt"},   // "NAME." has no extension
      {"C:\\MAKEFILE.", true, 0, "MAKEFILE"},
      {"C:\\FILE.TXT  ", false, 0, "file.txt"},                // trailing blanks mean nothing
      {"C:\\docs \\readme.txt", false, 0, "docs/readme.txt"},
      {"C:\\NEW.BAT . ", true, 0, "NEW.BAT"},
      {"C:\\...", false, 2, nullptr},                           // dots and blanks are no name
      {"C:\\...", true, 3, nullptr},
      {"C:\\docs\\  ", true, 3, nullptr},
  };
  for (const Case& k : cases) {
    const dos::ResolvedPath r = dos::resolveDosPath(k.dos, k.create);
    EXPECT_EQ(r.error, k.error) << k.dos;
    if (k.rel) {
      // Joining an empty rel would add a trailing slash, so the root is compared with the drive's
      // path itself.
      const std::string want = *k.rel ? host(k.onD ? d : c, k.rel) : c.path().string();
      EXPECT_EQ(r.hostPath, want) << k.dos;
    }
  }
  // A path far longer than a DOS string is resolved whole; only the host's
  // own limit on a path stops it.
  const std::string a(120, 'a'), b(120, 'b');
  // Each name has 120 characters, which a host name can hold, but the whole DOS path comes to 373,
  // well past the 255 of a DOS string.
  std::filesystem::create_directories(c.path() / a / b / a);
  const dos::ResolvedPath deep = dos::resolveDosPath("C:\\" + a + "\\" + b + "\\" + a + "\\NEW.BAT", true);
  EXPECT_EQ(deep.error, 0);
  EXPECT_EQ(deep.hostPath, (c.path() / a / b / a / "NEW.BAT").string());
}

TEST_F(DosPath, EachDriveKeepsItsDirectoryAndTheHostFollows) {
  std::string dir;
  CHDIR("c:\\DOCS");
  EXPECT_EQ(IORESULT(), 0);
  GETDIR(0, dir);
  EXPECT_EQ(dir, "C:\\docs");                  // the host's case
  CHDIR("D:\\data");
  EXPECT_EQ(CURRENTDRIVE(), 3);
  GETDIR(0, dir);
  EXPECT_EQ(dir, "D:\\data");
  // GETDIR counts A: as 1, so 3 is C: here, while CURRENTDRIVE and SETDRIVE count A: as 0 and use
  // 3 for D:.
  GETDIR(3, dir);
  EXPECT_EQ(dir, "C:\\docs");
  EXPECT_EQ(fs::current_path(), d.path() / "data");
  // A bare drive letter switches to the directory remembered for that drive, docs, and not to its
  // root.
  CHDIR("C:");
  EXPECT_EQ(CURRENTDRIVE(), 2);
  EXPECT_EQ(fs::current_path(), c.path() / "docs");
  // From C:\docs the first ".." reaches the root and the second stays there.
  CHDIR("..\\..");
  GETDIR(0, dir);
  EXPECT_EQ(dir, "C:\\");
  EXPECT_EQ(fs::current_path(), c.path());
  SETDRIVE(3);
  EXPECT_EQ(fs::current_path(), d.path() / "data");

  struct Bad { const char* path; uint16_t code; };
  for (const Bad& b : {Bad{"C:\\file.txt", 3}, Bad{"C:\\nodir", 3}, Bad{"Q:\\", 15}, Bad{"Q:", 15}}) {
    CHDIR(b.path);
    EXPECT_EQ(IORESULT(), b.code) << b.path;
  }
  GETDIR(0, dir);
  EXPECT_EQ(dir, "D:\\data");                  // failures leave the directory as it was
  // Drive 5 is E: for GETDIR, and 4 is E: for SETDRIVE below; both are unmapped and give 15.
  GETDIR(5, dir);
  EXPECT_EQ(IORESULT(), 15);
  SETDRIVE(4);
  EXPECT_EQ(IORESULT(), 15);
  EXPECT_EQ(CURRENTDRIVE(), 3);
}

TEST_F(DosPath, StartsInTheHostDirectoryWhenItLiesOnADrive) {
  // The reset takes the current directory from the host process, so the process must be moved
  // before it.
  fs::current_path(c.path() / "docs");
  dos::resetDosState();
  std::string dir;
  GETDIR(0, dir);
  EXPECT_EQ(dir, "C:\\docs");
  EXPECT_EQ(dos::startDirectory(), (c.path() / "docs").string());
  EXPECT_EQ(dos::hostPathToDos(host(d, "data/x.scr")), "D:\\data\\x.scr");
  EXPECT_EQ(dos::hostPathToDos(c.path().string()), "C:\\");
  // A host path under neither drive has no DOS form and comes back empty.
  EXPECT_EQ(dos::hostPathToDos("/nowhere/else"), "");
}

TEST_F(DosPath, NamesConvertBetweenUtf8AndCp437) {
  EXPECT_EQ(dos::hostNameToDos("caf\xc3\xa9.bat"), "caf\x82.bat");
  // Two characters of three bytes each become two question marks, one for each character and not
  // for each byte.
  EXPECT_EQ(dos::hostNameToDos("\xe6\x97\xa5\xe6\x9c\xac.txt"), "??.txt");
  EXPECT_EQ(dos::hostNameToDos("a\nb\xe2\x98\xba"), "a?b?");   // controls and their pictures
  EXPECT_EQ(dos::dosNameToHost("caf\x82.bat"), "caf\xc3\xa9.bat");
  // A name CP437 cannot spell is still reached through a search and opened
  // by the name the search gave.
  c.write("w/\xe6\x97\xa5.txt", "j");
  SEARCHREC s;
  FINDFIRST("C:\\w\\*.TXT", ANYFILE, s);
  ASSERT_EQ(DOSERROR, 0);
  EXPECT_EQ(s.NAME, "?.txt");
  // The "?" stands for a character CP437 lacks, and resolving the name leads back to the same host
  // file.
  EXPECT_EQ(dos::resolveDosPath("C:\\w\\" + s.NAME, false).hostPath, host(c, "w/\xe6\x97\xa5.txt"));
  // So is a name with characters a DOS path gives a meaning to.
  c.write("w/a:b\\c", "s");
  FINDFIRST("C:\\w\\A*", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  EXPECT_EQ(s.NAME, "a?b?c");
  EXPECT_EQ(dos::resolveDosPath("w\\" + s.NAME, false).hostPath, host(c, "w/a:b\\c"));
}

// "*." matches only names without an extension, and "?" may match nothing at the end of the base
// name, so A?.BAT accepts A.BAT. The mask with eight stars against 200 letters A, none of them B,
// would keep a matcher that tries every split busy practically forever.
TEST(DosMask, MatchesAsDosDoes) {
  struct Case { const char* mask; std::string name; bool match; };
  const Case cases[] = {
      {"*.*", "MENU.BAT", true},    {"*.*", "README", true},     {"*.*", "a.b.c", true},
      {"*.", "README", true},       {"*.", "MENU.BAT", false},   {"*.scr", "X.SCR", true},
      {"*.SCR", "x.scr", true},     {"*.SCR", "x.scrx", false},  {"?.BAT", "A.BAT", true},
      {"?.BAT", "AB.BAT", false},   {"A?.BAT", "A.BAT", true},   {"M*U.BAT", "MENU.BAT", true},
      {"M*U.BAT", "MENX.BAT", false}, {"*", "anything.txt", true}, {"MENU", "menu", true},
      {"MENU", "menu.bat", false},  {"*.*", ".", true},          {"*.*", "..", true},
      {"*.BAT", ".", false},        {"*.profile", ".profile", false}, {"*.*", ".profile", true},
      {"*A*A*A*A*A*A*A*B", std::string(200, 'A'), false},
      {"CAF\x90.*", "caf\x82.bat", true}, {"\x9A*.*", "\x81" "ber", true},
  };
  for (const Case& k : cases) EXPECT_EQ(dos::matchesDosMask(k.mask, k.name), k.match) << k.mask << " " << k.name;
}

// Ordinary files are reported whatever attributes are asked for, read-only ones included. HIDDEN
// adds names starting with a dot and DIRECTORY adds directories. Results come in byte order, so
// B.SCR precedes a.scr.
TEST_F(DosPath, SearchReportsEntriesWithAttributes) {
  c.write("s/B.SCR", "12345");
  c.write("s/a.scr", "1");
  c.write("s/.hidden.scr", "h");
  c.write("s/notes.txt", "n");
  c.write("s/ro.scr", "r");
  fs::create_directory(c.path() / "s/sub.scr");
  chmod((c.path() / "s/ro.scr").c_str(), 0444);

  auto collect = [](const char* pattern, uint8_t attr) {
    std::vector<std::string> names;
    SEARCHREC s;
    FINDFIRST(pattern, attr, s);
    while (DOSERROR == 0) {
      names.push_back(s.NAME);
      FINDNEXT(s);
    }
    // Every search must end with 18, no more files, even one that found nothing; any other code
    // would mean the search itself failed.
    EXPECT_EQ(DOSERROR, 18);
    return names;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(collect("C:\\s\\*.scr", ARCHIVE), (V{"B.SCR", "a.scr", "ro.scr"}));
  EXPECT_EQ(collect("C:\\s\\*.SCR  ", ARCHIVE), (V{"B.SCR", "a.scr", "ro.scr"}));   // blanks ignored
  EXPECT_EQ(collect("C:\\s\\*.SCR", ANYFILE), (V{".hidden.scr", "B.SCR", "a.scr", "ro.scr", "sub.scr"}));
  EXPECT_EQ(collect("C:\\s\\*.*", DIRECTORY), (V{".", "..", "B.SCR", "a.scr", "notes.txt", "ro.scr", "sub.scr"}));
  EXPECT_EQ(collect("C:\\s\\*.*", HIDDEN), (V{".hidden.scr", "B.SCR", "a.scr", "notes.txt", "ro.scr"}));
  // "." would sort before "Bats", so checking the first entry is enough to show that it is absent.
  EXPECT_EQ(collect("C:\\*.*", DIRECTORY).front(), "Bats");   // no "." and ".." in a root
  EXPECT_EQ(collect("c:\\S\\A.SCR", 0), (V{"a.scr"}));
  EXPECT_TRUE(collect("C:\\s\\*.bak", ANYFILE).empty());

  SEARCHREC s;
  FINDFIRST("C:\\s\\B.SCR", 0, s);
  ASSERT_EQ(DOSERROR, 0);
  EXPECT_EQ(s.SIZE, 5);
  EXPECT_EQ(s.ATTR, ARCHIVE);
  // The top seven bits of the packed time hold the years since 1980: 44 there means 2024.
  const int year = 1980 + ((s.TIME >> 25) & 0x7F);
  EXPECT_GE(year, 2020);
  FINDFIRST("C:\\s\\ro.scr", 0, s);
  EXPECT_EQ(s.ATTR, ARCHIVE | READONLY);
  FINDFIRST("C:\\s\\sub.scr", DIRECTORY, s);
  EXPECT_EQ(s.ATTR, DIRECTORY);

  // A directory that cannot be searched gives 3 and not 18. An unmapped drive gives 3 here too,
  // where CHDIR gives 15.
  FINDFIRST("C:\\nodir\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);
  FINDFIRST("C:\\file.txt\\*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);
  FINDFIRST("Q:*.*", ANYFILE, s);
  EXPECT_EQ(DOSERROR, 3);
  CHDIR("C:\\s");
  EXPECT_EQ(collect("*.txt", 0), (V{"notes.txt"}));
  // D: has its root as current directory, so its listing holds only "data".
  EXPECT_EQ(collect("D:*.*", DIRECTORY), (V{"data"}));
}

// A link in a drive's directory leads where it points, as the host's own
// programs see it; the DOS path still never climbs above the drive's root.
TEST_F(DosPath, LinksAreFollowedButDotDotClimbsTheDosPath) {
  // The link sits in C:\docs but points to D:'s data directory. On the host, ".." from there would
  // lead to the root of D:; the DOS path must return to C:\docs.
  fs::create_directory_symlink(d.path() / "data", c.path() / "docs/elsewhere");
  EXPECT_EQ(dos::resolveDosPath("C:\\DOCS\\ELSEWHERE\\X.SCR", false).error, 0);
  EXPECT_EQ(dos::changeDirectory("C:\\docs\\elsewhere"), 0);
  EXPECT_EQ(dos::currentDirectory(2), "C:\\docs\\elsewhere");
  EXPECT_EQ(dos::resolveDosPath("..\\readme.txt", false).hostPath, host(c, "docs/readme.txt"));
  EXPECT_EQ(dos::resolveDosPath("..\\..\\..\\..\\file.txt", false).hostPath, host(c, "file.txt"));
  EXPECT_EQ(dos::changeDirectory("\\"), 0);
}

TEST_F(DosPath, MakesAndRemovesDirectories) {
  MKDIR("C:\\NEWDIR");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_TRUE(fs::is_directory(c.path() / "NEWDIR"));
  // The cases run in order and build on each other: NEWDIR, made above, must still exist for the
  // first one and is removed by the last.
  struct Case { void (*step)(std::string_view); const char* path; uint16_t code; };
  const Case cases[] = {
      {MKDIR, "C:\\newdir", 5},          // exists, whatever its case
      {MKDIR, "C:\\no\\sub", 3},
      {MKDIR, "Q:\\x", 15},
      {RMDIR, "C:\\docs", 5},            // not empty
      {RMDIR, "C:\\file.txt", 3},
      {RMDIR, "C:\\nodir", 3},
      {RMDIR, "C:\\newdir", 0},
  };
  for (const Case& k : cases) {
    k.step(k.path);
    EXPECT_EQ(IORESULT(), k.code) << k.path;
  }
  EXPECT_FALSE(fs::exists(c.path() / "NEWDIR"));
  CHDIR("C:\\docs");
  // docs also has a file in it, but being the current directory is reported first, as 16 and not
  // 5.
  RMDIR("C:\\DOCS");
  EXPECT_EQ(IORESULT(), 16);
}
