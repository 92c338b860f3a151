// The run time's files on a temporary drive C:: records and text, the
// pending-result rule, checked mode, and host errors as DOS codes.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>

#include "console/crt.h"
#include "console/headless.h"
#include "dos/dos.h"
#include "dos/dosio.h"
#include "dos/dospath.h"
#include "dos/replacefile.h"
#include "tests/dos/fixture.h"
#include "tests/support/tempdir.h"

namespace hl = console::headless;

namespace {

// Runs `body` in a child process (for limits and identities that must not
// touch the test process) and returns its exit code.
int inChild(const std::function<int()>& body) {
  // Output still buffered here would be copied into the child by the fork and could then be
  // printed twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  // _exit skips destructors and exit handlers, so the child does not tear down the fixture it
  // shares by copy with the parent. Only the low eight bits of the body's result survive, so
  // bodies report failure as small numbers.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit status (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Fits in an exit status and stays clear of the small codes the bodies return, so a caller can
// tell "could not be staged here" from a failure.
constexpr int SKIPPED = 254;

}  // namespace

// Each test starts with checking off and no result pending. A name without a drive, such as
// ED.BAT, lands on C:, which is why the tests look for it through c.
class DosFiles : public TwoDrives {};

TEST_F(DosFiles, RecordsAreWrittenReadAndSought) {
  DOSFILE f;
  ASSIGN(f, "C:\\DATA.DAT");
  // The record size is 4 bytes, and every count and position below is in records: the 12 bytes
  // written next are 3 records.
  REWRITE(f, 4);
  BLOCKWRITE(f, "aaaabbbbcccc", 3);
  EXPECT_EQ(FILESIZE(f), 3);
  EXPECT_EQ(FILEPOS(f), 3);
  // Record 1 starts at byte 4, so the read takes bytes 4 to 7, "bbbb". The zeroed buffer supplies
  // the terminator that the string comparison needs.
  SEEK(f, 1);
  char rec[9] = {};
  BLOCKREAD(f, rec, 1);
  EXPECT_STREQ(rec, "bbbb");
  EXPECT_EQ(FILEPOS(f), 2);
  EXPECT_FALSE(ATEOF(f));
  // Starts at a value the read cannot give, so a count left unset would show. From record 2 of 3
  // only one of the two records asked for is there.
  uint16_t done = 9;
  BLOCKREAD(f, rec, 2, &done);        // a short read with a count is no error
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(ATEOF(f));
  EXPECT_EQ(IORESULT(), 0);
  SEEK(f, 2);
  BLOCKREAD(f, rec, 2);               // without one it is error 100
  EXPECT_EQ(IORESULT(), 100);
  // Writing in the middle of the file replaces just that record; the two after it must survive the
  // close.
  SEEK(f, 0);
  BLOCKWRITE(f, "ZZZZ", 1);
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("DATA.DAT"), "ZZZZbbbbcccc");
  RESET(f, 4);                        // an existing file, read and write
  EXPECT_EQ(FILESIZE(f), 3);
  EXPECT_FALSE(ATEOLN(f));            // reads ahead ...
  BLOCKWRITE(f, "YYYY", 1);           // ... yet the write lands at record 0
  EXPECT_EQ(FILEPOS(f), 1);
  CLOSE(f);
  EXPECT_EQ(c.read("DATA.DAT"), "YYYYbbbbcccc");
  EXPECT_EQ(IORESULT(), 0);
}

TEST_F(DosFiles, TextLinesEndInCrLfOutAndCrLfOrLfIn) {
  DOSFILE f;
  ASSIGN(f, "C:\\OUT.BAT");
  REWRITETEXT(f);
  WRITELNTEXT(f, "@echo off");
  WRITETEXT(f, "dir ");
  // A byte above 7Fh goes to the file as it is, with no conversion to the host's character set.
  WRITELNTEXT(f, "\x82");
  CLOSE(f);
  EXPECT_EQ(c.read("OUT.BAT"), "@echo off\r\ndir \x82\r\n");

  // The literal is split after \x1A because the "a" of "after" is a hex digit and would otherwise
  // be taken into the escape.
  c.write("IN.TXT", "one\r\ntwo\nthree\x1A" "after");
  ASSIGN(f, "c:\\in.txt");
  RESETTEXT(f);
  std::string line;
  READLN(f, line);
  EXPECT_EQ(line, "one");
  READLN(f, line);
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(ATEOLN(f));
  char ch;
  // Takes one character off the line "three", so the READLN after it gives only the rest, "hree".
  READCHAR(f, ch);
  EXPECT_EQ(ch, 't');
  READLN(f, line);
  EXPECT_EQ(line, "hree");
  EXPECT_TRUE(ATEOF(f));             // 1Ah ends a text file
  EXPECT_TRUE(ATEOLN(f));
  // Reading on at the end is no error: a character read gives 1Ah again, a line read gives an
  // empty line, and the result stays 0.
  READCHAR(f, ch);
  EXPECT_EQ(ch, '\x1A');
  READLN(f, line);
  EXPECT_EQ(line, "");
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);

  // Appending goes after the text, dropping the end mark a saved file has.
  c.write("ED.BAT", "cls\r\n\x1A");
  ASSIGN(f, "ED.BAT");
  APPENDTEXT(f);
  WRITELNTEXT(f, "ver");
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("ED.BAT"), "cls\r\nver\r\n");
}

TEST_F(DosFiles, AFailureIsPendingUntilIoResultReadsIt) {
  c.write("THERE.DAT", "xxxx");
  DOSFILE missing, there, fresh;
  ASSIGN(missing, "MISSING.DAT");
  ASSIGN(there, "THERE.DAT");
  ASSIGN(fresh, "FRESH.DAT");
  // Sets the pending code 2. Until IORESULT is called, the steps below neither act nor replace it,
  // not even the CLOSE of a file that was not opened, which by itself would give 103.
  RESET(missing, 1);
  char buf[4];
  uint16_t done = 7;
  // Even a skipped read sets its count, so a caller that looks only at the count sees 0 and not
  // the stale 7.
  BLOCKREAD(missing, buf, 1, &done);
  CLOSE(missing);
  RESET(there, 1);                     // later steps do nothing
  REWRITE(fresh, 1);
  MKDIR("NEWDIR");
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(there.OPEN);
  EXPECT_FALSE(c.exists("FRESH.DAT"));
  EXPECT_FALSE(c.exists("NEWDIR"));
  EXPECT_EQ(IORESULT(), 2);            // the first code, once
  EXPECT_EQ(IORESULT(), 0);
  // The same call that did nothing above now works, because reading the result cleared it.
  RESET(there, 1);
  EXPECT_TRUE(there.OPEN);
  CLOSE(there);
  EXPECT_EQ(IORESULT(), 0);
}

TEST_F(DosFiles, EachMisuseAndBadNameGivesItsCode) {
  c.write("FILE.TXT", "text");
  // Created in lower case while most cases ask for DIR, so those cases also depend on names being
  // found in any case.
  c.write("dir/inner.txt", "i");
  struct Case { const char* what; std::function<void()> step; uint16_t code; };
  const Case cases[] = {
      {"never assigned", [] { DOSFILE f; RESET(f); }, 102},
      {"not open", [] { DOSFILE f; ASSIGN(f, "FILE.TXT"); CLOSE(f); }, 103},
      {"read a closed file", [] { DOSFILE f; ASSIGN(f, "FILE.TXT"); std::string l; READLN(f, l); }, 103},
      {"missing file", [] { DOSFILE f; ASSIGN(f, "NOPE.TXT"); RESETTEXT(f); }, 2},
      {"missing component", [] { DOSFILE f; ASSIGN(f, "NODIR\\X.TXT"); REWRITETEXT(f); }, 3},
      {"a file as a directory", [] { DOSFILE f; ASSIGN(f, "FILE.TXT\\X"); RESET(f); }, 3},
      {"a directory as a file", [] { DOSFILE f; ASSIGN(f, "DIR"); RESET(f); }, 5},
      {"a directory as a text file", [] { DOSFILE f; ASSIGN(f, "C:\\DIR\\"); RESETTEXT(f); }, 5},
      {"create over a directory", [] { DOSFILE f; ASSIGN(f, "dir"); REWRITE(f); }, 5},
      {"control character", [] { DOSFILE f; ASSIGN(f, "BAD\x07.TXT"); RESET(f); }, 2},
      {"control character in a new name", [] { DOSFILE f; ASSIGN(f, "BAD\x07.TXT"); REWRITE(f); }, 3},
      {"over-long path", [] { DOSFILE f; ASSIGN(f, std::string(400, 'A')); REWRITE(f); }, 3},
      {"unmapped drive", [] { DOSFILE f; ASSIGN(f, "Q:\\X.TXT"); REWRITE(f); }, 15},
      {"write to input", [] { DOSFILE f; ASSIGN(f, "FILE.TXT"); RESETTEXT(f); WRITETEXT(f, "x"); }, 105},
      {"read from output", [] { DOSFILE f; ASSIGN(f, "OUT.TXT"); REWRITETEXT(f); char ch; READCHAR(f, ch); }, 104},
      {"erase missing", [] { DOSFILE f; ASSIGN(f, "NOPE.TXT"); ERASE(f); }, 2},
      {"erase a directory", [] { DOSFILE f; ASSIGN(f, "DIR"); ERASE(f); }, 5},
      {"rename onto another file", [] { DOSFILE f; ASSIGN(f, "FILE.TXT"); RENAME(f, "DIR\\INNER.TXT"); }, 5},
      {"rename to another drive", [] { DOSFILE f; ASSIGN(f, "FILE.TXT"); RENAME(f, "D:\\FILE.TXT"); }, 17},
      {"rename into a missing directory", [] { DOSFILE f; ASSIGN(f, "FILE.TXT"); RENAME(f, "NODIR\\F.TXT"); }, 3},
  };
  // IORESULT clears the code it returns, so one case's failure does not block the next. The steps
  // share the files on C:, and FILE.TXT must come through each of them unchanged for the later
  // ones to mean anything.
  for (const Case& k : cases) {
    k.step();
    EXPECT_EQ(IORESULT(), k.code) << k.what;
  }
  // The refused erases and renames must also have left the contents alone, not just returned a
  // code.
  EXPECT_EQ(c.read("FILE.TXT"), "text");
  EXPECT_EQ(c.read("dir/inner.txt"), "i");
}

TEST_F(DosFiles, NewNamesAreTakenAsGivenAndOldOnesFoundInAnyCase) {
  c.write("menu.bat", "old");
  DOSFILE f;
  ASSIGN(f, "C:\\NONAME.BAT");
  REWRITETEXT(f);
  CLOSE(f);
  // Finds the existing menu.bat, so the rewrite empties that file and keeps its spelling; no
  // second file MENU.BAT may appear beside it.
  ASSIGN(f, "MENU.BAT");
  REWRITETEXT(f);
  WRITETEXT(f, "new");
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_TRUE(c.exists("NONAME.BAT"));
  EXPECT_FALSE(c.exists("MENU.BAT"));
  EXPECT_EQ(c.read("menu.bat"), "new");
  // The new name, looked up in any case, finds the file itself. That must not count as renaming
  // onto another file, which gives 5.
  RENAME(f, "Menu.Bat");              // a change of case only
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("Menu.Bat"), "new");
  EXPECT_EQ(f.NAME, "Menu.Bat");
  RENAME(f, "MENU.BAT ");             // the trailing blank DOS ignores is not kept
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("MENU.BAT"), "new");
  RENAME(f, "Menu.Bat");
  // Trailing blanks are dropped for a newly created file as well, so the host name is exactly
  // SAVED.BAT.
  ASSIGN(f, "SAVED.BAT  ");
  REWRITETEXT(f);
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_TRUE(c.exists("SAVED.BAT"));
  ASSIGN(f, "Menu.Bat");
  ERASE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_FALSE(c.exists("Menu.Bat"));
}

TEST_F(DosFiles, AReadOnlyFileIsNeitherErasedNorReplaced) {
  c.write("KEEP.BAT", "keep");
  c.write("NEW.$$$", "new");
  // On the host, removing or renaming over a file depends on the directory's permissions, not the
  // file's. The 5 expected below therefore has to come from a look at the file's own mode.
  chmod((c.path() / "KEEP.BAT").c_str(), 0444);   // writable directory, even for root
  DOSFILE f;
  ASSIGN(f, "KEEP.BAT");
  ERASE(f);
  EXPECT_EQ(IORESULT(), 5);
  ASSIGN(f, "NEW.$$$");
  REPLACEFILE(f, "keep.bat");
  EXPECT_EQ(IORESULT(), 5);
  EXPECT_EQ(c.read("KEEP.BAT"), "keep");
  chmod((c.path() / "KEEP.BAT").c_str(), 0644);
  // The refused attempt left NEW.$$$ in place and f still assigned to it, so the same call can be
  // repeated once the target is writable.
  REPLACEFILE(f, "keep.bat");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("KEEP.BAT"), "new");
  // After a successful replace f stands for the target's name, so this erases KEEP.BAT.
  ERASE(f);
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_FALSE(c.exists("KEEP.BAT"));
}

// Saving through a link updates the file it leads to and leaves the link;
// the new file keeps the old one's permissions.
TEST_F(DosFiles, ReplacingALinkedFileKeepsTheLinkAndThePermissions) {
  d.write("real.bat", "old");
  // An unusual mode, so that a new file with default permissions could not pass for one that kept
  // the old ones.
  chmod((d.path() / "real.bat").c_str(), 0750);
  std::filesystem::create_symlink(d.path() / "real.bat", c.path() / "MENU.BAT");
  // The process id keeps test runs at the same time from sharing this file.
  std::string other = "/dev/shm/vornax-replace-" + std::to_string(getpid());
  struct stat shm, here;
  struct Case { const char* link; std::string target; };
  std::vector<Case> cases = {{"MENU.BAT", (d.path() / "real.bat").string()}};
  // The second case is worth adding only if /dev/shm is a different device from the temporary
  // drive; on the same one a rename would reach it.
  if (stat("/dev/shm", &shm) == 0 && stat(c.path().c_str(), &here) == 0 && shm.st_dev != here.st_dev) {
    // Another file system: no rename reaches there, the bytes are copied.
    std::FILE* out = std::fopen(other.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("old", out);
    std::fclose(out);
    chmod(other.c_str(), 0750);
    std::filesystem::create_symlink(other, c.path() / "FAR.BAT");
    cases.push_back({"FAR.BAT", other});
  }
  for (const Case& k : cases) {
    c.write("NEW.$$$", "new text");
    DOSFILE f;
    ASSIGN(f, "NEW.$$$");
    REPLACEFILE(f, k.link);
    EXPECT_EQ(IORESULT(), 0) << k.link;
    EXPECT_TRUE(std::filesystem::is_symlink(c.path() / k.link)) << k.link;
    EXPECT_EQ(c.read(k.link), "new text") << k.link;
    struct stat st;
    ASSERT_EQ(stat(k.target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0750u) << k.link;
    EXPECT_FALSE(c.exists("NEW.$$$")) << k.link;
  }
  // Without the second case there is no such file, and the failed unlink has no effect.
  unlink(other.c_str());
}

// A file with a second hard link gets the new bytes in place: both names
// see them.
TEST_F(DosFiles, ReplacingAHardLinkedFileKeepsTheLink) {
  c.write("DATA.DBF", "old");
  std::filesystem::create_hard_link(c.path() / "DATA.DBF", c.path() / "OTHER.DBF");
  c.write("NEW.$$$", "new text");
  DOSFILE f;
  ASSIGN(f, "NEW.$$$");
  REPLACEFILE(f, "DATA.DBF");
  EXPECT_EQ(IORESULT(), 0);
  EXPECT_EQ(c.read("DATA.DBF"), "new text");
  EXPECT_EQ(c.read("OTHER.DBF"), "new text");
  // A rename over DATA.DBF would have put a new file under that name, leaving OTHER.DBF with the
  // old bytes and each name with a link count of 1.
  EXPECT_EQ(std::filesystem::hard_link_count(c.path() / "DATA.DBF"), 2u);
  EXPECT_FALSE(c.exists("NEW.$$$"));
}

TEST_F(DosFiles, HostErrorsBecomeDosCodes) {
  // A read-only directory, as a user who is not root.
  c.write("ro/OLD.TXT", "keep");
  // The child may switch to another user, who has to be able to pass through this directory to
  // reach ro.
  chmod(c.path().c_str(), 0755);
  chmod((c.path() / "ro").c_str(), 0555);
  chmod((c.path() / "ro/OLD.TXT").c_str(), 0444);
  const int denied = inChild([] {
    // Root is not held back by permission bits, so the child gives up its identity first. The
    // group must change before the user, since after setuid the right to change it is gone.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return SKIPPED;
    DOSFILE f;
    ASSIGN(f, "C:\\RO\\NEW.TXT");
    REWRITETEXT(f);
    const int create = IORESULT();
    ASSIGN(f, "C:\\RO\\OLD.TXT");
    ERASE(f);
    const int erase = IORESULT();
    // The file is mode 0444, so it can be opened only for reading. The read must still deliver
    // "keep", and only the write fails, with 105.
    RESET(f, 1);                       // opened for reading all the same
    char b[4];
    BLOCKREAD(f, b, 4);
    BLOCKWRITE(f, b, 1);
    const int write = IORESULT();
    return create == 5 && erase == 5 && write == 105 && b[0] == 'k' ? 0 : 1;
  });
  EXPECT_EQ(denied, 0);

  // A full disk: the file-size limit stops the write.
  EXPECT_EQ(inChild([] {
              // By default the signal would kill the child at the limit; ignored, it lets the
              // write fail with an error that can be reported.
              signal(SIGXFSZ, SIG_IGN);
              rlimit lim;
              getrlimit(RLIMIT_FSIZE, &lim);
              // With 600-byte records the first write fits and the second gets only 400 bytes in
              // before byte 1000, which gives 101.
              lim.rlim_cur = 1000;
              if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return SKIPPED;
              static char block[600] = {};
              DOSFILE f;
              ASSIGN(f, "BIG.DAT");
              REWRITE(f, 600);
              BLOCKWRITE(f, block, 1);
              BLOCKWRITE(f, block, 1);
              const int plain = IORESULT();
              // With a count the same failure is no error: no whole record fits any more, so the
              // count goes from 9 to 0 and the result stays 0.
              uint16_t done = 9;
              BLOCKWRITE(f, block, 1, &done);
              const int counted = IORESULT();
              CLOSE(f);
              return plain == 101 && counted == 0 && done == 0 ? 0 : 1;
            }),
            0);
  // The 600 bytes of the first record and the 400 of the cut-off second one: the partial record
  // stays in the file.
  EXPECT_EQ(std::filesystem::file_size(c.path() / "BIG.DAT"), 1000u);

  // Too many open files. The sanitizer runtimes need descriptors of their
  // own to check memory, so under them the case cannot be staged.
  const int tooMany = inChild([] {
#if defined(__SANITIZE_ADDRESS__)
              return SKIPPED;
#endif
              const int lowest = open("/dev/null", O_RDONLY);  // the lowest free descriptor
              close(lowest);
              rlimit lim;
              getrlimit(RLIMIT_NOFILE, &lim);
              // Descriptors must be below the limit. If the lowest free one is 5, then 0 to 4 are
              // taken and a limit of 5 leaves none, so the next open fails.
              lim.rlim_cur = rlim_t(lowest);
              if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return SKIPPED;
              DOSFILE f;
              ASSIGN(f, "ANY.DAT");
              REWRITE(f);
              return int(IORESULT());
            });
  if (tooMany != SKIPPED) {
    EXPECT_EQ(tooMany, 4);
  }
}

TEST_F(DosFiles, AReadOnlyDiskIsAWriteProtectCriticalError) {
  const std::string mountPoint = (c.path() / "ro").string();
  std::filesystem::create_directory(mountPoint);
  // The handler is a lambda without captures and can reach only static data. The child sets its
  // own copy, so the verdict has to be formed there and returned as the exit code.
  static uint8_t seen;
  const int r = inChild([&] {
    // The child gets its own mount table, made private throughout, so that the tmpfs does not show
    // up in the rest of the system and goes away with the child. Where this is not permitted the
    // test is skipped.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
      return SKIPPED;
    // A value other than the expected code 0, so a handler that was not called is noticed.
    seen = 0xFF;
    SETCRITICALHANDLER([](uint8_t code) { seen = code; });
    DOSFILE f;
    ASSIGN(f, "C:\\RO\\NEW.TXT");
    REWRITETEXT(f);
    if (IORESULT() != 150 || seen != 0) return 1;
    // An existing file opens for reading; its write is the write-protect error.
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT, "size=64k") != 0) return 2;
    // The new tmpfs is empty, so the file is made during a short writable spell before the disk is
    // read-only again.
    ASSIGN(f, "C:\\RO\\OLD.DAT");
    REWRITE(f, 1);
    CLOSE(f);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0) return 3;
    seen = 0xFF;
    RESET(f, 1);
    if (IORESULT() != 0) return 4;
    // The file was opened for reading only, yet the code is 150 and not the 105 that a file
    // protected by its permissions gives.
    BLOCKWRITE(f, "x", 1);
    return IORESULT() == 150 && seen == 0 ? 0 : 5;
  });
  if (r == SKIPPED) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(r, 0);
}

TEST_F(DosFiles, ErrorsDosRoutesThroughTheCriticalHandler) {
  static std::vector<uint8_t> seen;
  // The list is static and would keep its entries if the test ran again in the same process.
  seen.clear();
  SETCRITICALHANDLER([](uint8_t code) { seen.push_back(code); });
  struct Case { int err; uint16_t code; };
  // The first four errors reach the handler with their result less 150: 150 gives 00h, 162 gives
  // 0Ch, 152 gives 02h and 160 gives 0Ah. The other six give their code without calling it, so the
  // list below has just four entries.
  for (const Case& k : {Case{EROFS, 150}, Case{EIO, 162}, Case{ENXIO, 152}, Case{EPIPE, 160},
                        Case{EACCES, 5}, Case{EISDIR, 5}, Case{EPERM, 5}, Case{ENOSPC, 101},
                        Case{EMFILE, 4}, Case{ENOENT, 2}}) {
    dos::ioFailErrno(k.err);
    EXPECT_EQ(IORESULT(), k.code) << std::strerror(k.err);
  }
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x00, 0x0C, 0x02, 0x0A}));
  // The handler is global state and would otherwise stay set for the tests that follow.
  SETCRITICALHANDLER(nullptr);
}

TEST_F(DosFiles, CheckedModeEndsWithTheRuntimeError) {
  hl::start();
  SETIOCHECK(true);
  testing::internal::CaptureStdout();
  // The failed RESET ends the program inside run, which returns the halt and its exit code to the
  // test instead of ending the process.
  const hl::RunResult r = hl::run([] {
    DOSFILE f;
    ASSIGN(f, "C:\\NOSUCH.SCR");
    RESET(f, 4000);
    WRITE("not reached");
  });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(r.halted);
  EXPECT_EQ(r.exitCode, 2);
  // The address is matched by form only, four hex digits on each side, since its value is not
  // fixed.
  EXPECT_TRUE(std::regex_match(out, std::regex("Runtime error 2 at [0-9A-F]{4}:[0-9A-F]{4}\n"))) << out;
  EXPECT_EQ(hl::suspendCount(), 1);   // the terminal was handed back first
  // The row is still blank, so the WRITE after the failed RESET did not run.
  EXPECT_EQ(hl::rowText(1).substr(0, 3), "   ");
  SETIOCHECK(false);
}
