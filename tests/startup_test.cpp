/*
 * Tests editor start-up through the `Session` and `ScratchHome` helpers. The helpers build an
 * editor on a scripted console, and the tests check the buffers, screen, hooks and exit status it
 * begins with. They check how command-line arguments become buffers, modes, a starting point,
 * search patterns and variable settings. Start-up command files are found in the scratch home
 * directory, the current directory or along `PATH`, and are skipped when they are devices or
 * writable by others. A fresh `ScratchHome` per test or case keeps files written by one check from
 * reaching the next.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/commands.h"
#include "core/startup.h"
#include "core/startup_files.h"
#include "files/file_search.h"
#include "macro/variables.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;
namespace fs = std::filesystem;

// Walks `buffer_list` from its head until a null `next`, so the names come in list order; the
// expected vectors below show that order sorted by name, with the bracketed system buffers first.
std::vector<std::string> buffer_names(Editor& ed) {
  std::vector<std::string> names;
  for (Buffer* b = ed.buffer_list; b; b = b->next) names.push_back(b->name);
  return names;
}

using test::ScratchHome;

TEST(StartUp, BuildsTheFirstBuffersAndScreen) {
  Session s;
  // With no file arguments there are exactly three buffers: the two bracketed system buffers and
  // `main`, which is current.
  EXPECT_EQ(buffer_names(s.ed), (std::vector<std::string>{"[Buffers]", "[Screens]", "main"}));
  EXPECT_EQ(s.ed.current_buffer->name, "main");
  ASSERT_NE(s.ed.first_screen, nullptr);
  EXPECT_EQ(s.ed.first_screen->name, "MAIN");
  EXPECT_EQ(s.ed.first_screen->next, nullptr);
  EXPECT_EQ(s.ed.window_list, s.ed.first_screen->first_window);
  EXPECT_EQ(s.ed.current_window, s.ed.first_screen->first_window);
  EXPECT_EQ(s.ed.current_window->buffer, s.ed.current_buffer);
  EXPECT_EQ(s.buffer().window_count, 1);
  EXPECT_EQ(s.ed.current_window->rows, 23);  // 25 rows: 24 above the message line, less the mode line
  EXPECT_TRUE(find_buffer(s.ed, "[Buffers]", false, 0)->flags & BUFFER_INVISIBLE);
  // The command hook starts bound to `nop`, while the wrap hook has a real command bound from the
  // start.
  EXPECT_EQ(s.ed.hooks.command_hook.binding.command, nop);
  EXPECT_NE(s.ed.hooks.wrap_hook.binding.command, nop);
  EXPECT_EQ(s.ed.case_tables.to_upper('q'), 'Q');
}

TEST(StartUp, WithoutATerminalExitsWithStatusOne) {
  test::ScriptedConsole console;
  console.opens_ok = false;
  Editor ed(console);
  // When the console cannot be opened, `run_editor` gives up before any editing and returns 1.
  EXPECT_EQ(run_editor(ed, {}), 1);
}

TEST(StartUp, RunsUntilExitAndClosesTheTerminal) {
  test::ScriptedConsole console;
  Editor ed(console);
  // Each byte of the key text is queued as an `unsigned char`, so bytes above 127 are not
  // sign-extended; the numeric argument 3 given to `C-x C-c` becomes the exit status checked
  // below.
  for (char c : test::key_bytes("a b C-u 3 C-x C-c")) console.input.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(run_editor(ed, {}), 3);
  EXPECT_TRUE(console.closed);
  // Leaving puts grey on black back and the cursor on the last row.
  EXPECT_NE(console.output.find("\x1b[25;1H"), std::string::npos);
}

TEST(CommandLine, FileArgumentsMakeUniqueBuffersInViewWhenAsked) {
  ScratchHome home;
  Session s;
  s.ed.global_flags = 0;  // stay in main: the files are not read here
  // `-v` puts the files after it in view mode until `-c` ends it. `-k` with a key sets crypt mode
  // on the next file. `dir/one` shares the base name `one`, so its buffer is named `one0`.
  s.start({"-v", "one", "two", "-c", "three", "dir/one", "-kSecret", "four"});
  EXPECT_EQ(buffer_names(s.ed),
            (std::vector<std::string>{"[Buffers]", "[Screens]", "four", "main", "one", "one0", "three", "two"}));
  auto modes = [&](const char* name) { return find_buffer(s.ed, name, false, 0)->modes; };
  EXPECT_TRUE(modes("one") & MODE_VIEW);
  EXPECT_TRUE(modes("two") & MODE_VIEW);
  EXPECT_FALSE(modes("three") & MODE_VIEW);
  EXPECT_TRUE(modes("four") & MODE_CRYPT);
  Buffer* second_one = find_buffer(s.ed, "one0", false, 0);
  EXPECT_EQ(second_one->file_name, "dir/one");
  // Only the file that becomes current is read; later buffers stay inactive until visited.
  EXPECT_FALSE(second_one->active);
}

TEST(CommandLine, FirstFileBecomesCurrentAndMainGoes) {
  ScratchHome home;
  Session s;
  // A buffer made from a file takes the global modes in force when it is created.
  s.ed.global_modes = MODE_EXACT;
  s.start({"notes.txt"});
  EXPECT_EQ(s.ed.current_buffer->name, "notes.txt");
  EXPECT_TRUE(s.ed.current_buffer->active);
  EXPECT_TRUE(s.ed.current_buffer->modes & MODE_EXACT);
  // Once a file buffer becomes current, the empty `main` buffer is removed.
  EXPECT_EQ(find_buffer(s.ed, "main", false, 0), nullptr);
}

TEST(CommandLine, LongNamesAreCutToTheBufferNameLimit) {
  ScratchHome home;
  Session s;
  s.ed.global_flags = 0;
  std::string name(40, 'n');
  // Both names are 40 characters, above the limit; the first is cut to 31 and the second to 30
  // plus the suffix `0`.
  s.start({name, "other/" + name});
  // `find_buffer` cuts the name it is given in the same way, so the full 40-character name still
  // finds the buffer.
  EXPECT_NE(find_buffer(s.ed, name, false, 0), nullptr);  // found by the same long name
  EXPECT_EQ(find_buffer(s.ed, name, false, 0)->name, std::string(31, 'n'));
  EXPECT_EQ(find_buffer(s.ed, std::string(30, 'n') + "0", false, 0)->file_name, "other/" + name);
}

TEST(CommandLine, ThousandsOfFilesOfOneNameGetNumberedBuffers) {
  ScratchHome home;
  Session s;
  s.ed.global_flags = 0;
  const std::string long_name = "a_rather_long_file_name_for_notes.txt";
  std::vector<std::string> arguments;
  for (int i = 0; i < 12; ++i) arguments.push_back("d" + std::to_string(i) + "/" + long_name);
  for (int i = 0; i < 3000; ++i) arguments.push_back("dir" + std::to_string(i) + "/Makefile");
  // Example: the eleventh copy of the 37-character name (`d10`) takes suffix 9 and keeps 30
  // characters, and the twelfth (`d11`) needs `10`, so it keeps 29. `Makefile` stays whole and its
  // copies count up from 0 to 2998.
  s.start(arguments);
  // Numbers with as many digits as they need; a name at the limit gives up
  // as many characters as its number takes.
  const std::pair<std::string, std::string> names[] = {
      {"a_rather_long_file_name_for_not", "d0/"},
      {"a_rather_long_file_name_for_no0", "d1/"},
      {"a_rather_long_file_name_for_no9", "d10/"},
      {"a_rather_long_file_name_for_n10", "d11/"},
      {"Makefile", "dir0/"},
      {"Makefile0", "dir1/"},
      {"Makefile9", "dir10/"},
      {"Makefile10", "dir11/"},
      {"Makefile2998", "dir2999/"},
  };
  for (const auto& [name, directory] : names) {
    Buffer* buffer = find_buffer(s.ed, name, false, 0);
    ASSERT_NE(buffer, nullptr) << name;
    EXPECT_EQ(buffer->file_name.substr(0, directory.size()), directory) << name;
  }
  std::vector<std::string> all = buffer_names(s.ed);
  EXPECT_EQ(all.size(), 3000u + 12u + 3u);  // [Buffers], [Screens] and main besides
  for (const std::string& name : all) EXPECT_LE(name.size(), BUFFER_NAME_LIMIT) << name;
  // Equal sizes of the set and the list show that no two buffers share a name.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
}

// One goto or search case: the arguments, the point expected afterwards and the message line
// expected.
struct GotoCase {
  std::vector<std::string> arguments;
  Pos point;
  const char* message;
};

TEST(CommandLine, GotoAndSearchOptions) {
  const GotoCase cases[] = {
      {{"-g5", "-p3"}, {5, 2}, ""},
      {{"+4"}, {4, 0}, ""},
      {{"-G2"}, {2, 0}, ""},
      {{"-g0"}, {1, 0}, "[Bogus goto argument]"},
      {{"-g3", "-p99"}, {6, 0}, "[Bogus goto argument]"},  // stopped at the end
      {{"-sfoo", "-g3"}, {1, 0}, "[Can not search and goto at the same time!]"},
      {{"-sfoo"}, {1, 0}, "Not found "},
      {{"-sTHREE"}, {3, 10}, ""},  // case does not count outside EXACT mode
  };
  for (const GotoCase& c : cases) {
    ScratchHome home;
    Session s({"line one", "line two", "line three", "line four", "line five"});
    s.start(c.arguments);
    EXPECT_EQ(s.point(), c.point) << c.arguments[0];
    EXPECT_EQ(s.message(), c.message) << c.arguments[0];
  }
  ScratchHome home;
  Session s;
  // The pattern from `-s` stays as the search pattern, so a later search can reuse it.
  s.start({"-sneedle"});
  EXPECT_EQ(s.ed.search.pattern, "needle");
}

TEST(CommandLine, VariablesAndRestriction) {
  ScratchHome home;
  Session s;
  // `-i` and `-I` take the next argument as the value. An unknown variable leaves that argument to
  // be read as a file name, and `-r` turns on restricted mode.
  s.start({"-i%colour", "blue", "-I$fillcol", "40", "-i$nosuch", "seven", "-r", "-i%last"});
  EXPECT_EQ(read_variable(s.ed, find_variable(s.ed, "%colour")), "blue");
  EXPECT_EQ(s.ed.settings.fillcol, 40);
  EXPECT_TRUE(s.ed.restricted);
  // "seven" was not consumed: it names a file.
  EXPECT_NE(find_buffer(s.ed, "seven", false, 0), nullptr);
  EXPECT_EQ(s.ed.current_buffer->name, "seven");
  // -i as the last argument sets nothing.
  EXPECT_EQ(read_variable(s.ed, find_variable(s.ed, "%last")), "ERROR");
  Session m;
  m.ed.global_flags = 0;
  m.start({"-i$nosuch", "x"});
  // An unknown variable reports its error with a leading `%`.
  EXPECT_EQ(m.message(), "%No such variable as '$nosuch'");
  // The message is still there once the first file has been read and shown.
  home.write("notes.txt", "text\n");
  Session n;
  n.start({"-i$nosuch", "notes.txt"});
  EXPECT_EQ(n.ed.current_buffer->name, "notes.txt");
  // Row 24 is the message line, below the window and its mode line.
  EXPECT_EQ(n.show().row(24), "%No such variable as '$nosuch'");
}

TEST(CommandLine, AnEmptyFileNameIsSkippedWithAMessage) {
  ScratchHome home;
  home.write("a.txt", "a\n");
  Session s;
  // The empty argument makes no buffer, yet `a.txt` still replaces `main` as the first file.
  s.start({"", "a.txt"});
  EXPECT_EQ(buffer_names(s.ed), (std::vector<std::string>{"[Buffers]", "[Screens]", "a.txt"}));
  EXPECT_EQ(s.show().row(24), "[Empty file name ignored]");
}

TEST(StartupFiles, FifosAndDevicesAreNeverRun) {
  ScratchHome home;
  // A FIFO with no writer would block a reader, and `/dev/zero` never ends, so each named file
  // must be rejected before it is read.
  ASSERT_EQ(::mkfifo((home.dir / "fifo.cmd").c_str(), 0600), 0);
  for (const char* name : {"@fifo.cmd", "@/dev/zero", "@/dev/null"}) {
    Session s;
    s.start({name});  // returns at once, without reading
    EXPECT_EQ(s.text(), "") << name;
  }
}

TEST(StartupFiles, DefaultFileRunsUnlessAnAtFileRanWell) {
  ScratchHome home;
  home.write("home/brind.rc", "; the default start-up file\n3 insert-space\n");
  home.write("setup.cmd", "2 insert-space\n");
  home.write("broken.rc", "no-such-command\n");
  {
    Session s;
    s.start({});
    EXPECT_EQ(s.text(), "   \n");  // from $HOME/brind.rc
  }
  {
    Session s;
    s.start({"@setup"});  // found as setup.cmd; the default file does not run
    EXPECT_EQ(s.text(), "  \n");
  }
  {
    Session s;
    // The failing command runs nothing, and the three spaces come from the default file run after
    // it.
    s.start({"@broken.rc"});  // fails: the default file runs as well
    EXPECT_EQ(s.text(), "   \n");
  }
  {
    Session s;
    s.start({"@missing"});  // not found counts as having run
    EXPECT_EQ(s.text(), "");
  }
  {
    home.write("home/error.cmd", "1 insert-space\n");
    Session s;
    // With `-e`, `error.cmd` in the home directory runs in place of `brind.rc`, as the single
    // space shows.
    s.start({"-e"});
    EXPECT_EQ(s.text(), " \n");
  }
  {
    fs::create_directory(home.dir / "dir.d");
    home.write("dir.d/setup.cmd", "4 insert-space\n");
    Session s;
    s.start({"@dir.d/setup"});  // ".cmd" goes on when the last component has no "."
    EXPECT_EQ(s.text(), "    \n");
  }
}

TEST(StartupFiles, TheDefaultFileComesOnlyFromTrustedPlaces) {
  ScratchHome home;
  home.write("brind.rc", "5 insert-space\n");  // in the current directory: never run by itself
  {
    Session s;
    s.start({});
    EXPECT_EQ(s.text(), "");
  }
  home.write("home/brind.rc", "3 insert-space\n");
  // The file is made writable by group and others, so it is skipped and named in the message
  // instead.
  fs::permissions(home.dir / "home/brind.rc", fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
  {
    Session s;
    s.start({});
    EXPECT_EQ(s.text(), "");
    std::string expected = "[Skipped " + (home.dir / "home/brind.rc").string() + ": others may write it]";
    EXPECT_EQ(s.message(), expected);
  }
  fs::remove(home.dir / "home/brind.rc");
  {
    Session s;
    s.start({"@brind.rc"});  // named by the user: the current directory is searched
    EXPECT_EQ(s.text(), "     \n");
  }
}

TEST(StartupFiles, FoundAlongTheSearchPath) {
  ScratchHome home;
  fs::create_directory(home.dir / "bin");
  home.write("bin/tool.cmd", "nop\n");
  // `PATH` does not yet list `bin` and no copy exists elsewhere, so nothing is found.
  EXPECT_EQ(find_on_path("tool.cmd", true), std::nullopt);
  ::setenv("PATH", ("/nonexistent::" + (home.dir / "bin").string()).c_str(), 1);
  EXPECT_EQ(find_on_path("tool.cmd", true), (home.dir / "bin/tool.cmd").string());
  home.write("tool.cmd", "nop\n");
  EXPECT_EQ(find_on_path("tool.cmd", true), "tool.cmd");  // the current directory first
  home.write("home/tool.cmd", "nop\n");
  // With the second argument true, the home directory is searched ahead of the current directory;
  // with false, the home copy is passed over.
  EXPECT_EQ(find_on_path("tool.cmd", true), (home.dir / "home/tool.cmd").string());
  EXPECT_EQ(find_on_path("tool.cmd", false), "tool.cmd");
  // A name with a directory is looked for there only.
  EXPECT_EQ(find_on_path("./bin/tool.cmd", true), "./bin/tool.cmd");
  EXPECT_EQ(find_on_path("./nothere/tool.cmd", true), std::nullopt);
}

}  // namespace
}  // namespace bp
