// The package installed as a user installs it: `cmake --install --strip`
// (what `make install` runs) into a temporary root, each program run from
// there, the manual pages checked by the formatter, and `make uninstall`'s
// script taking away what was installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/pty_screen.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The programs of the package that this build makes.
std::vector<std::string> programs() {
  std::vector<std::string> names;
  // A program that was not built is left out here, so the tests that loop over this list do not
  // fail for it.
  for (const char* name : {"vornax", "vxshow", "vxmenu", "qnt", "vxcmd"}) {
    if (fs::exists(testsupport::buildDir() / name)) names.push_back(name);
  }
  return names;
}

// Installs the build stripped under `root`/`under`, as `make install` does,
// and returns that prefix.
fs::path install(const testsupport::TempDir& root, const std::string& under = "usr") {
  const fs::path prefix = root.path() / under;
  const auto r = testsupport::runProgram(
      CMAKE_COMMAND_PATH, {"--install", testsupport::buildDir().string(), "--prefix", prefix.string(), "--strip"},
      root.path());
  // EXPECT, not ASSERT: a fatal check returns without a value, which a function that returns a
  // path cannot do. After a failed install the caller therefore goes on with the prefix.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  return prefix;
}

// The text of a gzipped file.
std::string gunzip(const fs::path& file) {
  // -c writes the text to standard output and leaves the installed file as it is.
  return testsupport::runProgram("/bin/gzip", {"-dc", file.string()}, file.parent_path()).out;
}

// Every regular file under `dir`.
std::vector<fs::path> filesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Directories are not listed, so one left behind empty does not show in the result and needs a
    // check of its own.
    if (!e.is_directory()) files.push_back(e.path());
  }
  // The iterator gives entries in no set order; sorted, the result can be compared with a list
  // written out in a test.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TEST(Package, InstalledProgramsAnswerVersionAndHelpAndShowAnExampleScreen) {
  testsupport::TempDir root;
  const fs::path prefix = install(root);
  for (const std::string& name : programs()) {
    SCOPED_TRACE(name);
    const fs::path program = prefix / "bin" / name;
    // Stops the test here, since the runs below need the program.
    ASSERT_TRUE(fs::exists(program));
    EXPECT_TRUE(fs::exists(prefix / "share/bash-completion/completions" / name));
    const auto version = testsupport::runProgram(program, {"--version"}, root.path());
    EXPECT_EQ(version.exitCode, 0);
    // rfind from position 0 can match only at the very start, so 0 means "begins with". The space
    // after the name makes it the whole first word.
    EXPECT_EQ(version.out.rfind(name + " ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("Licence: MIT"), std::string::npos) << version.out;
    // -h is --help, answered with no terminal (standard input is /dev/null).
    const auto help = testsupport::runProgram(program, {"--help"}, root.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << help.out;
    EXPECT_TRUE(help.err.empty());
    const auto h = testsupport::runProgram(program, {"-h"}, root.path());
    EXPECT_EQ(h.exitCode, 0) << h.err;
    EXPECT_EQ(h.out, help.out);
    EXPECT_TRUE(h.err.empty()) << h.err;
  }
  const fs::path examples = prefix / "share/doc/vornax/examples";
  ASSERT_TRUE(fs::exists(examples / "DEMO.SCR"));
  // Run in the examples directory, so the bare name DEMO.SCR finds the installed file.
  const auto shown = testsupport::runProgram(prefix / "bin/vxshow", {"1", "DEMO.SCR"}, examples);
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_NE(shown.out.find("Welcome to VORNAX"), std::string::npos);
  // The licence and the Hershey font data's acknowledgements, which its
  // licence asks to go with it, in the copyright file and in the guide.
  const std::string copyright = root.read("usr/share/doc/vornax/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/", 0), 0u);
  EXPECT_NE(copyright.find("Copyright: 2026-2027 The VORNAX developers"), std::string::npos);
  for (const std::string& text : {copyright, root.read("usr/share/doc/vornax/docs/FONTS.md")}) {
    EXPECT_NE(text.find("The Hershey Fonts were originally created by Dr. A. V. Hershey"), std::string::npos);
    EXPECT_NE(text.find("James Hurt, Cognition, Inc."), std::string::npos);
  }
  // A Debian changelog entry opens with the package name and the version in parentheses, and its
  // closing line, with the maintainer and the date, starts with " -- ".
  const std::string changes = gunzip(prefix / "share/doc/vornax/changelog.gz");
  EXPECT_EQ(changes.rfind("vornax (", 0), 0u) << changes;
  EXPECT_NE(changes.find(" -- "), std::string::npos) << changes;
}

TEST(Package, InstalledProgramsAreStrippedAndDocumentsNameTheirInstalledPlaces) {
  testsupport::TempDir root;
  // The prefix must not end in "usr": the documents would then rightly name
  // .../usr/share/doc/vornax, and the search below for the fixed path /usr/share/doc/vornax would
  // find it there.
  const fs::path prefix = install(root, "opt/vx");
  const fs::path docdir = prefix / "share/doc/vornax";
  for (const std::string& name : programs()) {
    SCOPED_TRACE(name);
    const auto sections = testsupport::runProgram("/usr/bin/readelf", {"-S", (prefix / "bin" / name).string()},
                                                  root.path());
    // Fatal, because the two searches below look for something absent and would also pass on the
    // empty output of a failed readelf.
    ASSERT_EQ(sections.exitCode, 0) << sections.err;
    EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos);
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos);
    // The manual page, gzipped; a path of the documentation it names is
    // the one under this prefix, and is there.
    const fs::path page = prefix / "share/man/man1" / (name + ".1.gz");
    ASSERT_TRUE(fs::exists(page));
    const std::string text = gunzip(page);
    EXPECT_EQ(text.find("/usr/share/doc/vornax"), std::string::npos);
    // The last character may not be a dot, a slash or a hyphen, so the full stop that ends a
    // sentence stays out of the path: "docs/FONTS.md." gives docs/FONTS.md.
    const std::regex docPath(docdir.string() + "/[A-Za-z0-9_./-]*[A-Za-z0-9_]");
    for (auto m = std::sregex_iterator(text.begin(), text.end(), docPath); m != std::sregex_iterator(); ++m) {
      EXPECT_TRUE(fs::exists(m->str())) << m->str();
    }
  }
  // The README names the guides as docs/NAME.md and shows docs/pictures:
  // they sit there beside the installed README.
  const std::string readme = root.read("opt/vx/share/doc/vornax/README.md");
  const std::regex named("docs/[A-Za-z0-9_./-]*\\.(md|png)");
  int found = 0;
  for (auto m = std::sregex_iterator(readme.begin(), readme.end(), named); m != std::sregex_iterator(); ++m, ++found) {
    EXPECT_TRUE(fs::exists(docdir / m->str())) << m->str();
  }
  // Keeps the loop from passing on nothing: if the README or the pattern changed so that no name
  // matched, no file would be checked. A name that occurs twice counts twice.
  EXPECT_GT(found, 5);
}

TEST(Package, UninstallRemovesExactlyWhatInstallWrote) {
  testsupport::TempDir root;
  // Something of another package in the same directories stays.
  root.write("usr/share/doc/other/README", "another package's\n");
  root.write("usr/bin/other", "#!/bin/sh\n");
  const fs::path prefix = install(root);
  // Shows that there was something to take away, so that its absence at the end is the work of the
  // uninstall.
  EXPECT_TRUE(fs::exists(prefix / "bin/vxshow"));
  const fs::path manifest = root.path() / "installed-files.txt";
  // The install just run wrote this list into the build directory, where a later install replaces
  // it. The uninstall works on a copy because it deletes the list it is given, as the last check
  // expects.
  fs::copy_file(testsupport::buildDir() / "install_manifest.txt", manifest);
  // The definition has to come before -P, or cmake does not pass it to the script.
  const auto r = testsupport::runProgram(
      CMAKE_COMMAND_PATH,
      {"-DMANIFEST=" + manifest.string(), "-P", (testsupport::sourceDir() / "cmake/uninstall.cmake").string()},
      root.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<fs::path> left = filesUnder(root.path());
  // The whole list is compared, so a file left behind fails as much as a foreign file removed. The
  // order is that of filesUnder: bin before share.
  EXPECT_EQ(left, (std::vector<fs::path>{prefix / "bin/other", prefix / "share/doc/other/README"}));
  EXPECT_FALSE(fs::exists(prefix / "share/doc/vornax"));
  EXPECT_FALSE(fs::exists(manifest));
}

TEST(Package, HelpListsEveryEnvironmentSetting) {
  struct Settings {
    std::string program;
    std::vector<std::string> names;
  };
  // `display` is expected of each program but vxcmd and `host` of each but vxshow; those two rows
  // list for themselves the few they share. For qnt that makes 5 + 6 + 7 = 18 names.
  const std::vector<std::string> display = {"DOS_DISPLAY", "NO_COLOR", "TERM", "DOS_CHARSET", "LC_ALL", "LANG"};
  const std::vector<std::string> host = {"DOS_DRIVE_A", "DOS_DRIVE_Z", "DOS_LPT1", "DOS_COM1", "DOS_COM4",
                                         "DOS_SOUND",   "DOS_CLOCK"};
  const std::vector<Settings> table = {
      {"vornax",
       {"COLORTERM", "COMSPEC", "PATH", "SHELL", "TMPDIR", "DOS_GRAPHICS", "TERM_PROGRAM", "DOS_ANSI", "ESCDELAY",
        "DOS_TERMINAL_TIMEOUT", "DOS_MOUSE", "DOS_BLINK", "VORNAX_TEXT_LIMIT"}},
      {"vxshow", {"DOS_ANSI", "DOS_DRIVE_A", "DOS_DRIVE_Z", "DOS_CLOCK", "DOS_BLINK"}},
      {"vxmenu", {"COLORTERM", "COMSPEC", "PATH", "TMPDIR", "DOS_GRAPHICS", "TERM_PROGRAM", "DOS_TERMINAL_TIMEOUT"}},
      {"qnt", {"COLORTERM", "ESCDELAY", "DOS_TERMINAL_TIMEOUT", "DOS_MOUSE", "DOS_BLINK"}},
      {"vxcmd", {"PATH", "TMPDIR", "COMSPEC", "DOS_CHARSET", "LC_ALL", "LANG"}},
  };
  for (const Settings& row : table) {
    SCOPED_TRACE(row.program);
    if (!fs::exists(testsupport::buildDir() / row.program)) continue;
    const auto help = testsupport::runProgram(testsupport::buildDir() / row.program, {"--help"},
                                              testsupport::buildDir());
    std::vector<std::string> names = row.names;
    if (row.program != "vxcmd") names.insert(names.end(), display.begin(), display.end());
    if (row.program != "vxshow") names.insert(names.end(), host.begin(), host.end());
    for (const std::string& name : names) EXPECT_NE(help.out.find(name), std::string::npos) << name;
  }
}

// Every setting the programs' sources read by name is in some program's
// --help: a setting added to the code without a word in --help fails here.
TEST(Package, EverySettingTheSourcesReadIsInAHelp) {
  // The help texts are joined, so a setting passes when at least one program names it, whichever
  // source folder reads it.
  std::string helps;
  for (const std::string& name : programs()) {
    helps += testsupport::runProgram(testsupport::buildDir() / name, {"--help"}, testsupport::buildDir()).out;
  }
  // Group 2 is the name: getenv("TERM") gives TERM. Only a literal directly after the parenthesis
  // matches, not a name held in a variable. The raw string needs its delimiter "re" because the
  // pattern itself contains )" and would end there.
  const std::regex read(R"re((getenv|GETENV|envMs)\("([A-Z][A-Z0-9_]*)")re");
  int names = 0;
  for (const char* folder : {"console", "dos", "command", "graphics", "toolkit", "shell", "screens", "editor",
                             "menudesign", "help", "vxshow", "vxmenu", "qnt", "vxcmd"}) {
    const fs::path dir = testsupport::sourceDir() / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      if (e.path().extension() != ".cpp") continue;
      std::ifstream in(e.path());
      // The extra parentheses around the first iterator are needed: without them the line would
      // declare a function named `text`.
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (auto m = std::sregex_iterator(text.begin(), text.end(), read); m != std::sregex_iterator(); ++m, ++names) {
        EXPECT_NE(helps.find((*m)[2].str()), std::string::npos) << (*m)[2] << " (" << e.path().filename() << ")";
      }
    }
  }
  // Guards the pattern: if it stopped matching, the loop would check nothing and pass. Each read
  // counts, also a repeated one.
  EXPECT_GT(names, 10);
}

TEST(Package, AnAnswerThatCannotBeWrittenEndsWithExitCode1) {
  for (const std::string& name : programs()) {
    for (const std::string option : {"--help", "-h", "--version"}) {
      SCOPED_TRACE(name + " " + option);
      // Each write to /dev/full fails as on a full disk. The program and the option go in as $0
      // and $1, so the shell does not parse them, and exec makes the exit code the program's own.
      // Only standard output is redirected, so the message can still be read from standard error.
      const auto r = testsupport::runProgram("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full",
                                                         (testsupport::buildDir() / name).string(), option},
                                             testsupport::buildDir());
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
    }
  }
}

TEST(Package, ManualPagesFormatWithoutWarnings) {
  const fs::path groff = "/usr/bin/groff";
  if (!fs::exists(groff)) GTEST_SKIP() << "groff is not installed (apt-get install groff-base)";
  for (const std::string& name : programs()) {
    SCOPED_TRACE(name);
    const fs::path page = testsupport::sourceDir() / "man" / (name + ".1");
    ASSERT_TRUE(fs::exists(page));
    // -ww turns on all warnings and -z drops the formatted page, which leaves only the complaints.
    const auto r = testsupport::runProgram(groff, {"-ww", "-man", "-z", page.string()}, testsupport::sourceDir(),
                                           {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(r.exitCode, 0);
    // A warning alone need not change groff's exit code, so standard error must be empty as well.
    EXPECT_EQ(r.err, "") << "groff warns about " << name << ".1";
  }
}

TEST(Package, QntsGoodbyeNamesTheInstalledQntDoc) {
  testsupport::TempDir root;
  const fs::path prefix = install(root, "opt/vx");
  const fs::path doc = prefix / "share/doc/vornax/QNT.DOC";
  ASSERT_TRUE(fs::exists(doc));
  // qnt starts in an empty directory of its own, away from the installed files, so the path it
  // prints cannot come from the current directory.
  testsupport::TempDir work;
  testsupport::PtyScreen s(prefix / "bin/qnt", {.args = {}, .env = {{"DOS_DISPLAY", "color"}}, .cwd = work.path()});
  // The key is sent only once the menu is up; E is its Exit.
  ASSERT_TRUE(s.waitForText("M E N U"));
  s.send("e");
  ASSERT_TRUE(s.waitForExit());
  EXPECT_EQ(s.exitCode(), 0);
  EXPECT_EQ(s.rowText(3).substr(0, 50), "For help or questions please read the QNT.DOC file");
  // Only as much of the row as the path is long is compared, so text may follow it, but the path
  // must start in the first column and fit on this one row.
  EXPECT_EQ(s.rowText(4).substr(0, doc.string().size()), doc.string()) << s.screenText();
}
