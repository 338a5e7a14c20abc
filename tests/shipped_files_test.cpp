// The start-up file, help file and manual page the project ships, and the
// installed editor finding them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/bindings.h"
#include "core/editor.h"
#include "core/startup_files.h"
#include "input/key_text.h"
#include "pty_editor.h"
#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

namespace fs = std::filesystem;

std::string shipped(const std::string& name) {
  std::ifstream in(std::string(BRINDLEPEN_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a command; its exit status and what it wrote on its output and error.
int run(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The text of a page mandoc formatted, without its overstrikes.
std::string plain(const std::string& page) {
  std::string text;
  for (char c : page) {
    if (c == '\b') {
      if (!text.empty()) text.pop_back();
    } else {
      text += c;
    }
  }
  return text;
}

// The binding list of the help file, from the binding table of a fresh editor.
std::string default_binding_lines() {
  test::Session s;
  std::string lines;
  for (const KeyBinding& binding : s.ed.bindings.entries()) {
    std::string key = key_to_text(binding.code);
    key.resize(std::max<size_t>(key.size() + 1, 10), ' ');
    lines += "  " + key + binding_name(&binding) + "\n";
  }
  return lines;
}

// With nothing in HOME, the editor at PROGRAM runs its start-up file (F1 is
// bound there) and shows its help file.
void expect_help_and_startup_found(const std::string& program) {
  test::PtyEditor e(25, 80, {}, false, program);
  ASSERT_TRUE(fs::is_empty(e.home()));
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).rfind("==== Brindlepen", 0) == 0; }));
  e.send("\x18?\x1bOP");  // ^X? F1: bound by the installed start-up file
  EXPECT_TRUE(e.row_is(24, ": describe-key FN1 help")) << e.model.row(24);
  e.send("\x1bOP");  // F1: the installed help file, in a window of its own
  EXPECT_TRUE(e.wait_for([&] {
    for (int row = 0; row < 24; ++row)
      if (e.model.row(row).find("Brindlepen: the help file") != std::string::npos) return true;
    return false;
  }));
  EXPECT_TRUE(e.wait_for([&] {
    for (int row = 0; row < 24; ++row)
      if (e.model.row(row).find("(VIEW) == brind.hlp ==") != std::string::npos) return true;
    return false;
  }));
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
}

std::string last_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(ShippedFiles, HelpListsExactlyTheDefaultBindings) {
  std::string help = shipped("brind.hlp");
  const std::string begin = "--- default key bindings ---\n", end = "--- end of default key bindings ---\n";
  size_t from = help.find(begin), to = help.find(end);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  from += begin.size();
  // When the table changes, paste what this prints between the two markers.
  EXPECT_EQ(help.substr(from, to - from), default_binding_lines());
}

TEST(ShippedFiles, StartUpFileRunsAndItsProcedureWorks) {
  test::ScratchHome home;
  home.write("home/brind.rc", shipped("brind.rc"));
  test::Session s({"one  ", "two\t", "three"});
  ASSERT_EQ(run_default_file(s.ed, default_startup_file), TRUE) << s.message();
  EXPECT_EQ(binding_name_for_key_text(s.ed, "FN1"), "help");
  EXPECT_EQ(binding_name_for_key_text(s.ed, "FN0"), "exit-brind");

  s.type("C-n");
  s.type_text(test::key_bytes("M-C-e") + "trim-buffer\r");
  EXPECT_EQ(s.text(), "one\ntwo\nthree\n");
  EXPECT_EQ(s.point().first, 2);  // still on its line
}

TEST(ShippedFiles, ManualPageHasNoWarnings) {
  std::string output;
  if (run("command -v mandoc", output) != 0) {
    if (std::getenv("CI")) FAIL() << "mandoc is not installed";
    GTEST_SKIP() << "mandoc is not installed (apt-get install mandoc)";
  }
  std::string page = std::string(BRINDLEPEN_SOURCE_DIR) + "/data/brindlepen.1";
  EXPECT_EQ(run("mandoc -T lint -W warning '" + page + "'", output), 0) << output;
  EXPECT_EQ(output, "");
  ASSERT_EQ(run("mandoc -T ascii '" + page + "'", output), 0);
  for (const char* section : {"SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS"})
    EXPECT_NE(plain(output).find(std::string("\n") + section + "\n"), std::string::npos) << section;
}

// Long options are answered without a terminal, before the screen is touched.
TEST(CommandLine, LongOptionsAnswerWithoutATerminal) {
  const std::string program = std::string("'") + BRINDLEPEN_BINARY + "'";
  struct Case { const char* arguments; int status; const char* output_has; };
  const Case cases[] = {
      {"--help", 0, "Usage: brindlepen [options] [@startup-file] [+line] [files...]\n"},
      {"-v --help", 0, "  -kKEY         the files after it are encrypted with KEY\n"},
      {"--version", 0, "Brindlepen 3.12\n"},
      {"--word", 2, "brindlepen: unknown option --word\nUsage: brindlepen"},
      {"--wo$'\\x1b'rd", 2, "unknown option --wo^[rd\n"},  // no control byte reaches the terminal
      {"-i%x --help", 1, "standard input and output must be a terminal"},  // a value, not an option
      {"-q file", 1, "standard input and output must be a terminal"},      // single letters stay ignored
  };
  for (const Case& c : cases) {
    std::string output;
    int status = run("bash -c \"" + program + " " + c.arguments + " </dev/null\"", output);
    EXPECT_EQ(status, c.status) << c.arguments << ": " << output;
    EXPECT_NE(output.find(c.output_has), std::string::npos) << c.arguments << ": " << output;
    EXPECT_EQ(output.find("\x1b"), std::string::npos) << c.arguments;
  }
  std::string output;
  ASSERT_EQ(run("bash -c \"" + program + " --help 2>/dev/null </dev/null\"", output), 0);
  for (const char* option : {"-v", "-c", "-gN, +N", "-pN", "-sPATTERN", "-iVAR VALUE", "-kKEY", "-r", "-e", "@FILE",
                             "--help", "--version"})
    EXPECT_NE(output.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

// Installed under a prefix other than the one the build was configured
// with, the editor finds its start-up and help files beside itself, with
// nothing in HOME.
TEST(Install, InstalledEditorFindsItsStartUpAndHelpFiles) {
  test::ScratchDir prefix;
  std::string output;
  ASSERT_EQ(run(std::string("'") + CMAKE_PROGRAM + "' --install '" + BRINDLEPEN_BUILD_DIR + "' --prefix '" +
                    prefix.dir.string() + "'",
                output),
            0)
      << output;
  for (const char* file : {"bin/brindlepen", "share/brindlepen/brind.rc", "share/brindlepen/brind.hlp",
                           "share/man/man1/brindlepen.1"})
    EXPECT_TRUE(fs::is_regular_file(prefix.dir / file)) << file;

  expect_help_and_startup_found((prefix.dir / "bin/brindlepen").string());
}

// The Debian package holds what an installation holds, in Debian's form,
// and the editor installed from it finds its start-up and help files.
TEST(Install, DebianPackageInstallsAWorkingEditor) {
  std::string output;
  if (run("command -v dpkg-deb", output) != 0) {
    if (std::getenv("CI")) FAIL() << "dpkg-deb is not installed";
    GTEST_SKIP() << "dpkg-deb is not installed";
  }
  test::ScratchDir scratch;
  std::string cpack = (fs::path(CMAKE_PROGRAM).parent_path() / "cpack").string();
  ASSERT_EQ(run("'" + cpack + "' -G DEB --config '" + BRINDLEPEN_BUILD_DIR + "/CPackConfig.cmake' -B '" +
                    scratch.dir.string() + "'",
                output),
            0)
      << output;
  fs::path package = scratch.dir / "brindlepen_3.12_amd64.deb";
  for (const auto& entry : fs::directory_iterator(scratch.dir))
    if (entry.path().extension() == ".deb") package = entry.path();
  ASSERT_TRUE(fs::is_regular_file(package)) << output;
  ASSERT_EQ(run("dpkg-deb -f '" + package.string() + "' Package Version Depends", output), 0) << output;
  EXPECT_NE(output.find("Package: brindlepen\nVersion: 3.12\n"), std::string::npos) << output;
  EXPECT_NE(output.find("libutf8proc"), std::string::npos) << output;

  fs::path root = scratch.dir / "root";
  ASSERT_EQ(run("dpkg-deb -x '" + package.string() + "' '" + root.string() + "'", output), 0) << output;
  for (const char* file : {"usr/bin/brindlepen", "usr/share/brindlepen/brind.rc", "usr/share/brindlepen/brind.hlp",
                           "usr/share/man/man1/brindlepen.1.gz", "usr/share/doc/brindlepen/copyright",
                           "usr/share/doc/brindlepen/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
  ASSERT_EQ(run("gzip -dc '" + (root / "usr/share/man/man1/brindlepen.1.gz").string() + "'", output), 0);
  EXPECT_EQ(output, shipped("brindlepen.1"));
  expect_help_and_startup_found((root / "usr/bin/brindlepen").string());
}

// Run from the build tree, as README's first command does, the program
// finds the start-up and help files of its source.
TEST(Install, BuiltEditorFindsItsStartUpAndHelpFiles) { expect_help_and_startup_found(BRINDLEPEN_BINARY); }

// The shipped start-up file's read hook: C-family files open in CMODE.
TEST(ShippedFiles, CFamilyFilesOpenInCMode) {
  struct Case { const char* file; bool cmode; };
  const Case cases[] = {{"main.c", true}, {"list.H", true}, {"x.cpp", true}, {"y.hpp", true}, {"z.cc", true},
                        {"w.cxx", true}, {"notes.txt", false}, {"Makefile", false}, {"c", false},
                        {"dir.c/readme", false}};
  for (const Case& c : cases) {
    test::PtyEditor e(25, 80, {c.file});
    ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).find("== Brindlepen") != std::string::npos; }));
    // The mode line, once the start-up file and the read have run.
    EXPECT_TRUE(e.wait_for([&] { return e.model.row(23).find(last_name(c.file)) != std::string::npos; }))
        << c.file << ": " << e.model.row(23);
    EXPECT_EQ(e.model.row(23).find("CMODE") != std::string::npos, c.cmode) << c.file << ": " << e.model.row(23);
    e.send("\x18\x03");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

}  // namespace
}  // namespace bp
