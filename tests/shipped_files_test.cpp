// The start-up file, help file and manual page the project ships, and the
// installed editor finding them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "core/startup_files.h"
#include "input/editor_record.h"
#include "input/key_text.h"
#include "pty_editor.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"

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
    if (name == "soak_bench") {  // a run of random keys, its count given by CI, not a timing
      EXPECT_NE(cmake.find("add_executable(soak_bench"), std::string::npos);
      EXPECT_NE(ci.find("soak_bench 100000"), std::string::npos);
      continue;
    }
    ++benchmarks;
    EXPECT_NE(cmake.find(" " + name), std::string::npos) << name;
    EXPECT_NE(ci.find(name), std::string::npos) << name << " is not run by .ci/run";
    std::string text = source_file(entry.path());
    EXPECT_NE(text.find("scaled("), std::string::npos) << name << " has no small sizes";
    for (size_t at = text.find("\\x"); at != std::string::npos; at = text.find("\\x", at + 1)) {
      size_t digits = 0;
      while (at + 2 + digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 2 + digits])))
        ++digits;
      EXPECT_LE(digits, 2u) << name << ": " << text.substr(at, 8);
    }
  }
  EXPECT_EQ(benchmarks, 9);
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

TEST(ShippedFiles, MacroManualPageHasNoWarnings) {
  std::string output;
  if (run("command -v mandoc", output) != 0) {
    if (std::getenv("CI")) FAIL() << "mandoc is not installed";
    GTEST_SKIP() << "mandoc is not installed (apt-get install mandoc)";
  }
  std::string page = std::string(BRINDLEPEN_SOURCE_DIR) + "/data/brindlepen-macros.5";
  EXPECT_EQ(run("mandoc -T lint -W warning '" + page + "'", output), 0) << output;
  EXPECT_EQ(output, "");
  ASSERT_EQ(run("mandoc -T ascii '" + page + "'", output), 0);
  for (const char* section : {"COMMAND LINES", "TOKENS", "VALUES", "USER VARIABLES", "DIRECTIVES", "EDITOR VARIABLES",
                              "FUNCTIONS", "DEBUGGING", "LIMITS", "EXAMPLES", "SEE ALSO"})
    EXPECT_NE(plain(output).find(std::string("\n") + section + "\n"), std::string::npos) << section;
  // The editor's page points to this one.
  EXPECT_NE(shipped("brindlepen.1").find(".BR brindlepen-macros (5)"), std::string::npos);
}

// The names a listing command shows, each after its sign at the start of a line.
std::set<std::string> listed_names(const char* command, const char* buffer_name, char sign) {
  test::Session s;
  s.type_text(test::key_bytes("M-x") + command + "\r");
  Buffer* list = find_buffer(s.ed, buffer_name, false, 0);
  std::set<std::string> names;
  if (!list) return names;
  std::istringstream lines(list->text());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == sign) names.insert(line.substr(1, line.find(' ') - 1));
  return names;
}

// The names of the page's entries under a section: the tags of its .TP and
// .TQ paragraphs that begin with the sign.
std::vector<std::string> page_entries(const std::string& page, const std::string& section, char sign) {
  std::vector<std::string> names;
  std::istringstream lines(page);
  bool inside = false, tag_next = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH ", 0) == 0) inside = line == ".SH " + section;
    if (!inside) continue;
    if (tag_next) {
      size_t at = line.find(' ');
      if (line[0] == '.' && at != std::string::npos && at + 1 < line.size() && line[at + 1] == sign) {
        size_t end = line.find(' ', at + 1);
        names.push_back(line.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
      }
    }
    tag_next = line.rfind(".TP", 0) == 0 || line.rfind(".TQ", 0) == 0;
  }
  return names;
}

// Every "$word" and "&word" written in lower case anywhere in the page.
std::set<std::string> page_mentions(const std::string& page, char sign) {
  std::set<std::string> words;
  for (size_t at = page.find(sign); at != std::string::npos; at = page.find(sign, at + 1)) {
    size_t end = at + 1;
    while (end < page.size() && ((page[end] >= 'a' && page[end] <= 'z') || (page[end] >= '0' && page[end] <= '9')))
      ++end;
    if (end > at + 1 && (end == page.size() || !(page[end] >= 'A' && page[end] <= 'Z')))
      words.insert(page.substr(at + 1, end - at - 1));
  }
  return words;
}

// The macro language's page documents exactly the editor's variables and
// functions: each has one entry, and nothing else is documented or named.
TEST(ShippedFiles, MacroManualPageNamesExactlyTheVariablesAndFunctions) {
  const std::string page = shipped("brindlepen-macros.5");
  ASSERT_FALSE(page.empty());
  const std::set<std::string> variables = listed_names("describe-variables", "Variable list", '$');
  const std::set<std::string> functions = listed_names("describe-functions", "Function list", '&');
  ASSERT_GE(variables.size(), 85u);
  ASSERT_GE(functions.size(), 46u);

  struct Table {
    const char* section;
    char sign;
    const std::set<std::string>& names;
  };
  for (const Table& table : {Table{"EDITOR VARIABLES", '$', variables}, Table{"FUNCTIONS", '&', functions}}) {
    std::vector<std::string> entries = page_entries(page, table.section, table.sign);
    for (const std::string& name : table.names)
      EXPECT_EQ(std::count(entries.begin(), entries.end(), name), 1) << table.sign << name << ": entries in the page";
    for (const std::string& name : entries)
      EXPECT_TRUE(table.names.count(name)) << table.sign << name << ": documented, but the editor has none";
  }

  // Elsewhere in the text: no variable that does not exist, and no function
  // whose first three letters name none (&substr is &sub).
  for (const std::string& name : page_mentions(page, '$')) EXPECT_TRUE(variables.count(name)) << "$" << name;
  for (const std::string& name : page_mentions(page, '&'))
    EXPECT_TRUE(functions.count(name.substr(0, 3))) << "&" << name;
}

// The examples of the macro language's page, each run as the page says: its
// file with execute-file in a fresh editor whose buffer holds the example's
// buffer lines, then the buffer and the message line as the page shows them.
TEST(ShippedFiles, MacroManualPageExamplesRunAsDocumented) {
  struct Example {
    std::map<std::string, std::vector<std::string>> parts;
  };
  std::map<std::string, Example> examples;
  {
    std::istringstream lines(shipped("brindlepen-macros.5"));
    std::vector<std::string>* part = nullptr;
    const std::string begin = ".\\\" example ", end = ".\\\" example end";
    for (std::string line; std::getline(lines, line);) {
      if (line == end) {
        ASSERT_NE(part, nullptr) << "an example's end without its start";
        part = nullptr;
      } else if (line.rfind(begin, 0) == 0 && line.find(": ") != std::string::npos) {
        ASSERT_EQ(part, nullptr) << line << ": the example before has no end";
        std::string name = line.substr(begin.size(), line.find(": ") - begin.size());
        part = &examples[name].parts[line.substr(line.find(": ") + 2)];
      } else if (part && (line == ".EX" || line == ".EE")) {
        continue;
      } else if (part) {
        ASSERT_NE(line[0], '.') << line << ": a request inside an example";
        // What the reader sees of the page's escapes.
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
          if (line[i] == '\\' && i + 1 < line.size()) {
            char next = line[++i];
            ASSERT_TRUE(next == '-' || next == 'e' || next == '&') << line;
            if (next == '-') text += '-';
            if (next == 'e') text += '\\';
          } else {
            text += line[i];
          }
        }
        part->push_back(text);
      }
    }
    ASSERT_EQ(part, nullptr) << "the last example has no end";
  }
  ASSERT_GE(examples.size(), 4u);
  for (auto& [name, example] : examples) {
    SCOPED_TRACE(name);
    auto& parts = example.parts;
    ASSERT_TRUE(parts.count("file"));
    ASSERT_TRUE(parts.count("result") || parts.count("message")) << "nothing to check";
    for (auto& [part, lines] : parts)
      ASSERT_TRUE(part == "file" || part == "buffer" || part == "result" || part == "message") << part;

    test::ScratchDir dir;
    std::string file;
    for (const std::string& line : parts["file"]) file += line + "\n";
    std::string path = dir.write(name + ".cmd", file);
    test::Session s(parts.count("buffer") ? parts["buffer"] : std::vector<std::string>{});
    s.type_text(test::key_bytes("M-C-x") + "execute-file " + path + "\r");
    if (parts.count("result")) {
      std::string result;
      for (const std::string& line : parts["result"]) result += line + "\n";
      EXPECT_EQ(s.text(), result) << s.message();
    }
    if (parts.count("message")) {
      ASSERT_EQ(parts["message"].size(), 1u);
      EXPECT_EQ(s.message(), parts["message"][0]);
    }
    EXPECT_EQ(s.ed.macro.depth, 0);
    EXPECT_EQ(s.console.starved, 0) << "the example asked the keyboard";
  }
}

// Long options are answered without a terminal, before the screen is touched.
TEST(CommandLine, LongOptionsAnswerWithoutATerminal) {
  const std::string program = std::string("'") + BRINDLEPEN_BINARY + "'";
  struct Case {
    const char* arguments;
    int status;
    const char* output_has;
  };
  const Case cases[] = {
      {"--help", 0, "Usage: brindlepen [options] [@startup-file] [+line] [files...]\n"},
      {"-v --help", 0, "  -kKEY         the files after it are encrypted with KEY\n"},
      {"--version", 0, "Brindlepen 3.12\n"},
      {"--word", 2, "brindlepen: unknown option --word\nUsage: brindlepen"},
      {"--wo$'\\x1b'rd", 2, "unknown option --wo^[rd\n"},                  // no control byte reaches the terminal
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
  for (const char* option :
       {"-v", "-c", "-gN, +N", "-pN", "-sPATTERN", "-iVAR VALUE", "-kKEY", "-r", "-e", "@FILE", "--help", "--version"})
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
                           "share/man/man1/brindlepen.1", "share/man/man5/brindlepen-macros.5"})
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
                           "usr/share/man/man1/brindlepen.1.gz", "usr/share/man/man5/brindlepen-macros.5.gz",
                           "usr/share/doc/brindlepen/copyright", "usr/share/doc/brindlepen/changelog.gz"})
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
  struct Case {
    const char* file;
    bool cmode;
  };
  const Case cases[] = {{"main.c", true}, {"list.H", true},       {"x.cpp", true},      {"y.hpp", true},
                        {"z.cc", true},   {"w.cxx", true},        {"notes.txt", false}, {"Makefile", false},
                        {"c", false},     {"dir.c/readme", false}};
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
