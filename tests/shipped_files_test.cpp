// The start-up file, help file and manual page the project ships, and the
// installed editor finding them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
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

std::string source_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Benchmarks are built only on demand, so CI builds every one and runs it
// once with small sizes; and none holds a hex escape that runs into the
// letters after it ("\xA8b" is one escape, not an A8 and a b).
TEST(ShippedFiles, EveryBenchmarkIsBuiltAndRunByCiAndReadsAsMeant) {
  fs::path source(BRINDLEPEN_SOURCE_DIR);
  std::string cmake = source_file(source / "CMakeLists.txt");
  std::string ci = source_file(source / ".ci/run");
  int benchmarks = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(source / "bench")) {
    std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".cpp") continue;
    ++benchmarks;
    EXPECT_NE(cmake.find(" " + name), std::string::npos) << name;
    EXPECT_NE(ci.find(name), std::string::npos) << name << " is not run by .ci/run";
    std::string text = source_file(entry.path());
    EXPECT_NE(text.find("scaled("), std::string::npos) << name << " has no small sizes";
    for (size_t at = text.find("\\x"); at != std::string::npos; at = text.find("\\x", at + 1)) {
      size_t digits = 0;
      while (at + 2 + digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 2 + digits]))) ++digits;
      EXPECT_LE(digits, 2u) << name << ": " << text.substr(at, 8);
    }
  }
  EXPECT_EQ(benchmarks, 8);
  EXPECT_NE(ci.find("BRINDLEPEN_BENCH_SMALL=1"), std::string::npos);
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

  test::PtyEditor e(25, 80, {}, false, (prefix.dir / "bin/brindlepen").string());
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

}  // namespace
}  // namespace bp
