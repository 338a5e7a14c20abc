// Running other programs from the editor: exit statuses in $rval, the
// terminal lent and taken back, pipe and filter files that never stay.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "files/encryption.h"
#include "macro/command_lines.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Session;
using Scratch = test::ScratchDir;

// $TMPDIR set to a scratch directory while it lives, to see what is left there.
struct ScratchTemporaries {
  ScratchTemporaries() {
    const char* old = std::getenv("TMPDIR");
    old_value = old ? old : "";
    had_value = old != nullptr;
    ::setenv("TMPDIR", dir.dir.c_str(), 1);
  }
  ~ScratchTemporaries() {
    if (had_value) ::setenv("TMPDIR", old_value.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  Scratch dir;
  std::string old_value;
  bool had_value = false;
};

void run(Session& s, const std::string& keys, const std::string& reply, const std::string& after = "") {
  s.type_text(test::key_bytes(keys) + reply + "\r" + after);
}

TEST(Programs, ShellCommandLeavesItsStatusAndLendsTheTerminal) {
  struct Case {
    const char* command;
    int rval;
  };
  const Case cases[] = {
      {"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 128 + 15}, {"no-such-program-here 2>/dev/null", 127}};
  for (const Case& c : cases) {
    Session s({"text"});
    s.take_output();
    run(s, "C-x !", c.command, "k");  // k: the key after the program
    EXPECT_EQ(s.ed.rval, c.rval) << c.command;
    EXPECT_EQ(s.console.handed_over, 1);
    EXPECT_NE(s.take_output().find("<handed over>\n--- Press any key to Continue ---<taken back>"), std::string::npos)
        << c.command;
    EXPECT_EQ(s.text(), "text\n");  // the key only ended the wait
    EXPECT_TRUE(s.console.input.empty());
  }
}

TEST(Programs, ExecuteProgramRunsWithoutAShell) {
  Scratch d;
  Session s;
  run(s, "C-x $", "touch " + d.path("a;b") + " " + d.path("$HOME"), "k");
  EXPECT_EQ(s.ed.rval, 0);
  EXPECT_EQ(d.entries(), (std::vector<std::string>{"$HOME", "a;b"}));  // the words as they are
  run(s, "C-x $", "false", "k");
  EXPECT_EQ(s.ed.rval, 1);
  run(s, "C-x $", "/nonexistent/program", "k");
  EXPECT_EQ(s.ed.rval, -ENOENT);
}

TEST(Programs, InsideACommandLineNothingWaitsForAKey) {
  Session s;
  s.console.input.push_back('k');
  EXPECT_EQ(run_command_line(s.ed, "shell-command \"exit 4\""), TRUE);
  EXPECT_EQ(s.ed.rval, 4);
  EXPECT_EQ(s.console.input.size(), 1u);
}

// The key that ends the wait after a program is the user's, typed while
// recording; a playback of the macro runs the program without waiting.
TEST(Programs, AKeyboardMacroRunsAProgramWithoutWaitingForAKey) {
  for (const char* keys : {"C-x !", "C-x $"}) {
    Session s({""});
    s.type("C-x (");
    run(s, keys, "true", "k");  // k ends the wait while recording
    s.type("a C-x ) C-u 2 C-x e z");
    EXPECT_EQ(s.console.handed_over, 3) << keys;
    EXPECT_EQ(s.text(), "aaaz\n") << keys;  // z was typed, not taken as the key after the program
    EXPECT_EQ(s.console.starved, 0) << keys;
  }
}

TEST(Programs, PipeCommandShowsFreshOutputEachTime) {
  ScratchTemporaries tmp;
  Session s({"text"});
  run(s, "C-x @", "printf 'one\\ntwo\\n'");
  ASSERT_EQ(s.ed.current_buffer->name, "command");
  EXPECT_EQ(s.text(), "one\ntwo\n");
  EXPECT_TRUE(s.buffer().modes & MODE_VIEW);
  EXPECT_EQ(s.buffer().file_name, "");
  s.type("C-x o");
  run(s, "C-x @", "echo three");
  EXPECT_EQ(s.ed.current_buffer->name, "command");
  EXPECT_EQ(s.text(), "three\n");
  EXPECT_TRUE(tmp.dir.entries().empty());
  EXPECT_TRUE(test::records_whole(s.ed));
}

// Run again from its own output window, pipe-command shows fresh output
// beside the text, as it does from anywhere else.
TEST(Programs, PipeCommandRunsAgainFromItsOutputWindow) {
  ScratchTemporaries tmp;
  Session s({"text"});
  run(s, "C-x @", "echo one");
  ASSERT_EQ(s.ed.current_buffer->name, "command");
  run(s, "C-x @", "echo two");
  EXPECT_NE(s.message(), "Buffer is being displayed");
  EXPECT_EQ(s.ed.current_buffer->name, "command");
  EXPECT_EQ(s.text(), "two\n");
  int windows = 0;
  bool text_shown = false;
  for (Window* w = s.ed.window_list; w; w = w->next) {
    ++windows;
    if (w->buffer->name == "main") text_shown = true;
  }
  EXPECT_EQ(windows, 2);
  EXPECT_TRUE(text_shown);
}

TEST(Programs, PipeOutputLargerThanTheMemoryIsReadAsFarAsItFits) {
  ScratchTemporaries tmp;
  Session s({"text"});
  // Each line of y costs its byte and a line's overhead; the memory holds 1000.
  s.ed.memory_available = [] { return 1000 * (1 + LINE_OVERHEAD); };
  run(s, "C-x @", "yes | head -n 5000");
  ASSERT_EQ(s.ed.current_buffer->name, "command");
  EXPECT_EQ(s.message(), "[OUT OF MEMORY, Read 1000 lines]");
  EXPECT_EQ(s.text(), [] {
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "y\n";
    return lines;
  }());
  EXPECT_TRUE(tmp.dir.entries().empty());
  EXPECT_TRUE(test::records_whole(s.ed));
}

TEST(Programs, FilterBufferReplacesTheTextOnlyOnSuccess) {
  ScratchTemporaries tmp;
  Session s({"pear", "apple", "fig"});
  s.buffer().file_name = "fruit.txt";
  run(s, "C-x #", "sort");
  EXPECT_EQ(s.text(), "apple\nfig\npear\n");
  EXPECT_EQ(s.buffer().file_name, "fruit.txt");
  EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED);
  s.type("C-_");  // one change, taken back and made again
  EXPECT_EQ(s.text(), "pear\napple\nfig\n");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
  s.type("M-C-_");
  EXPECT_EQ(s.text(), "apple\nfig\npear\n");

  for (const char* failing : {"false", "no-such-program-here 2>/dev/null", "echo half; exit 2"}) {
    run(s, "C-x #", failing);
    EXPECT_EQ(s.message(), "[Execution failed]") << failing;
    EXPECT_EQ(s.text(), "apple\nfig\npear\n") << failing;
  }
  EXPECT_TRUE(tmp.dir.entries().empty());
}

TEST(Programs, FilterSeesPlainTextAndOnlyWhatIsInView) {
  ScratchTemporaries tmp;
  Session s({"secret one", "keep", "secret two", "keep too"});
  s.buffer().modes |= MODE_CRYPT;
  s.buffer().crypt_key = stored_key_form("key");
  run(s, "C-x #", "tr a-z A-Z");
  EXPECT_EQ(s.text(), "SECRET ONE\nKEEP\nSECRET TWO\nKEEP TOO\n");

  // Narrowed to the middle two lines, the rest is kept as it was.
  s.type("M-< C-n M-SPC C-n C-n C-x <");
  run(s, "C-x #", "rev");
  s.type("C-x >");
  EXPECT_EQ(s.text(), "SECRET ONE\nPEEK\nOWT TERCES\nKEEP TOO\n");
}

// The pipe and filter files have no name while the program runs, so an
// editor ended meanwhile (a signal, an out-of-memory kill) leaves none of
// the text behind in $TMPDIR, in the clear or otherwise.
TEST(Programs, PipeAndFilterFilesHaveNoNameWhileTheProgramRuns) {
  ScratchTemporaries tmp;
  Session s({"secret"});
  s.buffer().modes |= MODE_CRYPT;
  s.buffer().crypt_key = stored_key_form("key");
  run(s, "C-x #", "ls -A \"$TMPDIR\"; cat >/dev/null");
  EXPECT_NE(s.message(), "[Execution failed]");
  EXPECT_EQ(s.text(), "");
  run(s, "C-x @", "ls -A \"$TMPDIR\"; echo end");
  ASSERT_EQ(s.ed.current_buffer->name, "command");
  EXPECT_EQ(s.text(), "end\n");
  EXPECT_TRUE(tmp.dir.entries().empty());
}

TEST(Programs, RestrictedModeRefusesEveryOne) {
  for (const char* keys : {"C-x !", "C-x $", "C-x @", "C-x #", "C-x c"}) {
    Session s;
    s.ed.restricted = true;
    s.type(keys);
    EXPECT_EQ(s.message(), "[That command is RESTRICTED]") << keys;
    EXPECT_EQ(s.console.handed_over, 0);
  }
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

// Where nothing may run (a fuzzing harness), the editor's record holds the
// way programs are run: every command that would start one goes through it.
TEST(Programs, EveryProgramRunGoesThroughTheEditorsRunner) {
  struct Case {
    const char* keys;
    const char* program;
    const char* argument;
  };
  const Case cases[] = {{"C-x !", "/bin/sh", "exit 3"}, {"C-x @", "/bin/sh", "exit 3"}, {"C-x #", "/bin/sh", "exit 3"}};
  for (const Case& c : cases) {
    Session s({"text"});
    std::vector<std::string> ran;
    s.ed.run_program = [&](const std::string& program, const std::vector<std::string>& arguments, ProgramStreams) {
      ran.push_back(program);
      for (const std::string& a : arguments) ran.push_back(a);
      return 42;
    };
    run(s, c.keys, "exit 3", "k");
    ASSERT_GE(ran.size(), 3u) << c.keys;
    EXPECT_EQ(ran[0], c.program) << c.keys;
    EXPECT_EQ(ran.back(), c.argument) << c.keys;
    EXPECT_EQ(s.ed.rval, 42) << c.keys;
  }
}

}  // namespace
}  // namespace bp
