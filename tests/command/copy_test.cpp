// COPY on real files: sources joined with "+" and through wildcards, text
// and binary modes, appending, the destination that is also a later source,
// and a destination replaced in one step (links, permissions, read-only).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/command/fixture.h"

namespace {

// A text file with a ^Z and junk after it, and one without.
const std::map<std::string, std::string> kTwo = {{"A.TXT", "a\r\n\x1a" "junk"}, {"B.TXT", "b\r\n"}};

std::map<std::string, std::string> with(std::map<std::string, std::string> files,
                                        std::initializer_list<std::pair<const std::string, std::string>> more) {
  for (const auto& f : more) files.insert(f);
  return files;
}

TEST_F(Interpreter, CopyJoinsSourcesAsDosDoes) {
  const std::string joinedText = "a\r\nb\r\n\x1a";
  const std::string joinedBinary = "a\r\n\x1a" "junkb\r\n";
  const std::string listed = "A.TXT\r\nB.TXT\r\n        1 file(s) copied\r\n";
  const std::string missingListed = "File not found - NONE.TXT\r\n" + listed;
  const Case cases[] = {
      {"A+B C joins in text mode: each source up to its ^Z, one ^Z at the end", kTwo, "COPY A.TXT+B.TXT C.TXT", "",
       listed.c_str(), {{"C.TXT", joinedText}, {"A.TXT", "a\r\n\x1a" "junk"}}, 0},
      {"blanks around the + change nothing, and + is no name", kTwo, "COPY A.TXT + B.TXT D.TXT", "", listed.c_str(),
       {{"D.TXT", joinedText}, {"+", std::nullopt}}, 0},
      {"+ with a blank after it only", kTwo, "COPY A.TXT+ B.TXT D.TXT", "", listed.c_str(), {{"D.TXT", joinedText}}, 0},
      {"/B joins whole files and adds no ^Z", kTwo, "COPY /B A.TXT+B.TXT E.TXT", "", listed.c_str(),
       {{"E.TXT", joinedBinary}}, 0},
      {"/B after a name applies to it, /A after the next to that one and the destination", kTwo,
       "COPY A.TXT /B + B.TXT /A F.TXT", "", listed.c_str(), {{"F.TXT", joinedBinary + "\x1a"}}, 0},
      {"a wildcard into one file joins in name order, as text", with(kTwo, {{"C.DAT", "c"}}), "COPY *.TXT ALL.DAT", "",
       listed.c_str(), {{"ALL.DAT", joinedText}}, 0},
      {"A+B without a destination appends B to A", kTwo, "COPY A.TXT+B.TXT", "", listed.c_str(),
       {{"A.TXT", joinedText}, {"B.TXT", "b\r\n"}}, 0},
      {"A+B into a directory makes A there", with(kTwo, {{"SUB/keep", ""}}), "COPY A.TXT+B.TXT SUB", "",
       listed.c_str(), {{"SUB/A.TXT", joinedText}, {"A.TXT", "a\r\n\x1a" "junk"}}, 0},
      {"A+B into a wildcard name takes the first source's name", kTwo, "COPY A.TXT+B.TXT *.BAK", "", listed.c_str(),
       {{"A.BAK", joinedText}}, 0},
      {"the destination as a later source is refused and keeps its text", kTwo, "COPY A.TXT+B.TXT B.TXT", "",
       "Content of destination lost before copy\r\n        0 file(s) copied\r\n", {{"B.TXT", "b\r\n"}}, 0},
      {"so is a wildcard that matches the destination after its first file", kTwo, "COPY *.TXT B.TXT", "",
       "Content of destination lost before copy\r\n        0 file(s) copied\r\n", {{"B.TXT", "b\r\n"}}, 0},
      {"a missing source is named and the others are joined", kTwo, "COPY A.TXT+NONE.TXT+B.TXT G.TXT", "",
       missingListed.c_str(), {{"G.TXT", joinedText}}, 0},
      {"A+B with no A adds to nothing: B is not rewritten as text", {{"B.EXE", "b\x1a" "code"}},
       "COPY A.TXT+B.EXE", "", "File not found - A.TXT\r\n        0 file(s) copied\r\n",
       {{"B.EXE", "b\x1a" "code"}, {"A.TXT", std::nullopt}}, 0},
      {"no source at all copies nothing", {}, "COPY X.TXT+Y.TXT Z.TXT", "",
       "File not found - X.TXT\r\nFile not found - Y.TXT\r\n        0 file(s) copied\r\n", {{"Z.TXT", std::nullopt}}, 0},
      {"A+B to the console shows each up to its ^Z", kTwo, "COPY A.TXT+B.TXT CON", "",
       "A.TXT\r\na\r\nB.TXT\r\nb\r\n        1 file(s) copied\r\n", {}, 0},
      {"/A on a single copy stops at the ^Z and ends the copy with one", kTwo, "COPY /A A.TXT N.TXT", "",
       "        1 file(s) copied\r\n", {{"N.TXT", "a\r\n\x1a"}}, 0},
      {"a single copy is binary", kTwo, "COPY A.TXT N.TXT", "", "        1 file(s) copied\r\n",
       {{"N.TXT", "a\r\n\x1a" "junk"}}, 0},
      {"COPY /B name+,, keeps the bytes (it only renews the date)", kTwo, "COPY /B A.TXT+,,", "",
       "A.TXT\r\n        1 file(s) copied\r\n", {{"A.TXT", "a\r\n\x1a" "junk"}}, 0},
      {"a quoted + is part of the name", {{"x+y.txt", "xy"}}, "COPY \"x+y.txt\" Z.TXT", "",
       "        1 file(s) copied\r\n", {{"Z.TXT", "xy"}}, 0},
      {"so is a + a batch parameter brings", {{"x+y.txt", "xy"}, {"C.BAT", bat({"@COPY %1 Z.TXT"})}}, "C x+y.txt", "",
       "        1 file(s) copied\r\n", {{"Z.TXT", "xy"}}, 0},
      {"a third name is too many", kTwo, "COPY A.TXT B.TXT C.TXT", "", "Too many parameters - C.TXT\r\n",
       {{"B.TXT", "b\r\n"}, {"C.TXT", std::nullopt}}, 0},
  };
  check(cases);
}

// The destination is replaced in one step: a link keeps leading to its file,
// an existing file keeps its permissions, a read-only one is left alone, and
// nothing but the destination is left in its directory.
TEST_F(Interpreter, CopyReplacesTheDestinationInOneStep) {
  put("A.TXT", "new");
  put("REAL/OLD.TXT", "old text");
  std::filesystem::create_symlink("REAL/OLD.TXT", dir.path() / "LINK.TXT");
  EXPECT_EQ(run("COPY A.TXT LINK.TXT", ""), "        1 file(s) copied\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "LINK.TXT"));
  EXPECT_EQ(dir.read("REAL/OLD.TXT"), "new");

  put("RUN.SH", "old");
  chmod((dir.path() / "RUN.SH").c_str(), 0750);
  EXPECT_EQ(run("COPY A.TXT+A.TXT RUN.SH", ""), "A.TXT\r\nA.TXT\r\n        1 file(s) copied\r\n");
  EXPECT_EQ(dir.read("RUN.SH"), "newnew\x1a");
  struct stat st {};
  ASSERT_EQ(stat((dir.path() / "RUN.SH").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);

  put("RO.TXT", "keep");
  chmod((dir.path() / "RO.TXT").c_str(), 0444);
  EXPECT_EQ(run("COPY A.TXT+B.TXT RO.TXT", ""),
            "File not found - B.TXT\r\nAccess denied - RO.TXT\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(dir.read("RO.TXT"), "keep");

  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    entries += e.path().filename().string().rfind(".vxcopy", 0) == 0;
  }
  EXPECT_EQ(entries, 0);
}

// A source that exists but cannot be read (here a read error) stops the
// copy, named as a read fault: the old destination stays, and nothing counts
// as copied.
TEST_F(Interpreter, CopyThatCannotReadASourceKeepsTheDestination) {
  put("A.TXT", "a\r\n");
  put("C.TXT", "old");
  std::filesystem::create_symlink("/proc/self/mem", dir.path() / "MEM.TXT");
  EXPECT_EQ(run("COPY A.TXT+MEM.TXT C.TXT", ""),
            "A.TXT\r\nMEM.TXT\r\nRead fault - MEM.TXT\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(dir.read("C.TXT"), "old");
  EXPECT_EQ(run("COPY MEM.TXT C.TXT", ""), "Read fault - MEM.TXT\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(dir.read("C.TXT"), "old");
  // TYPE shows no part of it either.
  EXPECT_EQ(run("TYPE MEM.TXT", ""), "Read fault - MEM.TXT\r\n");
}

// In a directory where no new file can be made, COPY rewrites an existing
// file in place, but never one it also reads, and makes no new one. Run as
// an ordinary user (root drops to nobody in a child), as directory
// permissions do not hold root back.
TEST_F(Interpreter, CopyIntoAReadOnlyDirectoryRewritesInPlace) {
  put("A.TXT", "new");
  put("B.TXT", "old");
  put("C.TXT", "c");
  put(".out", "");
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0);
    }
  }
  chmod(dir.path().c_str(), 0555);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(10);
    if (run("COPY A.TXT B.TXT", "") != "        1 file(s) copied\r\n") _exit(11);
    if (run("COPY C.TXT+A.TXT", "") != "Access denied - C.TXT\r\n        0 file(s) copied\r\n") _exit(12);
    if (run("COPY A.TXT NEW.TXT", "") != "Access denied - NEW.TXT\r\n        0 file(s) copied\r\n") _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << WEXITSTATUS(status);
  EXPECT_EQ(dir.read("B.TXT"), "new");
  EXPECT_EQ(dir.read("C.TXT"), "c");
  EXPECT_FALSE(dir.exists("NEW.TXT"));
}

}  // namespace
