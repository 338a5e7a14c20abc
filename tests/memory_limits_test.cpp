// Running out of memory: reading a file or a program's output that does not
// fit, a yank repeated past what memory holds, a macro value doubled again
// and again, and a command that runs out on the way. The memory the system
// could give is a figure the test puts in the editor, so nothing here
// exhausts the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/bindings.h"
#include "macro/command_lines.h"
#include "macro/variables.h"
#include "scratch.h"
#include "session.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Session;

void give_memory(Session& s, int64_t bytes) {
  s.ed.memory_available = [bytes] { return bytes; };
}

int64_t line_count(Session& s) {
  std::string text = s.text();
  return std::count(text.begin(), text.end(), '\n');
}

TEST(MemoryLimits, AFileLargerThanTheMemoryIsReadAsFarAsItFits) {
  test::ScratchDir d;
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "0123456789\n";
  std::string path = d.write("big.txt", lines);
  // Each case reads a file of its own: a file read for editing stays locked.
  std::string path2 = d.write("big2.txt", lines);
  std::string path3 = d.write("big3.txt", lines);
  std::string long_line = d.write("long.txt", std::string(300000, 'x') + "\n");
  // Each line costs its 10 bytes and a line's overhead.
  const int64_t memory = 100 * (10 + LINE_OVERHEAD);
  struct Case {
    std::string keys;
    std::string file;
    const char* message;
    int64_t lines;
  };
  const Case cases[] = {
      {"C-x C-f", path, "[OUT OF MEMORY, Read 100 lines]", 100},
      {"C-x C-r", path2, "[OUT OF MEMORY, Read 100 lines]", 100},
      // Inserting keeps a copy for undo: half as many lines fit.
      {"C-x C-i", path, "[OUT OF MEMORY, Inserted 50 lines]", 51},
      // A line longer than the memory is not gathered whole first.
      {"C-x C-f", long_line, "[OUT OF MEMORY, Read 0 line]", 0},
  };
  for (const Case& c : cases) {
    Session s({"kept"});
    give_memory(s, memory);
    s.type_text(test::key_bytes(c.keys) + c.file + "\r");
    EXPECT_EQ(s.message(), c.message) << c.keys << " " << c.file;
    EXPECT_EQ(line_count(s), c.lines) << c.keys << " " << c.file;
    EXPECT_TRUE(s.buffer().flags & BUFFER_TRUNCATED) << c.keys;
    EXPECT_TRUE(test::records_whole(s.ed)) << c.keys;
  }
  // With the memory there, the same file is read whole.
  Session s;
  give_memory(s, 1000 * (10 + LINE_OVERHEAD));
  s.type_text(test::key_bytes("C-x C-f") + path3 + "\r");
  EXPECT_EQ(s.message(), "[Read 1000 lines]");
}

TEST(MemoryLimits, ARepeatedYankStopsWhereTheMemoryEnds) {
  const int counts[] = {1000000, 2147483647};
  for (int n : counts) {
    Session s({std::string(100, 'x')});
    give_memory(s, 4 << 20);
    s.type("C-k C-u " + std::to_string(n) + " C-y");
    EXPECT_EQ(s.message(), "%Out of memory") << n;
    int64_t size = static_cast<int64_t>(s.text().size());
    EXPECT_GT(size, 1 << 20) << n;  // what fits goes in
    EXPECT_LT(size, 4 << 20) << n;
    EXPECT_TRUE(test::records_whole(s.ed)) << n;
    s.type("C-_");  // one step, taken back whole
    EXPECT_EQ(s.text(), "\n");
  }
}

TEST(MemoryLimits, ARepeatedYankStopsAtTheAbortKey) {
  struct Case {
    std::vector<std::string> lines;
    const char* kill;
  };
  const Case cases[] = {{{"ab"}, "C-k"}, {{"a", "b"}, "C-k C-k C-k"}};  // without and with a line break
  for (const Case& c : cases) {
    Session s(c.lines);
    give_memory(s, int64_t{1} << 40);
    s.type(std::string(c.kill) + " C-u 1000000 C-y C-g");  // ^G typed ahead, waiting while the yank works
    EXPECT_EQ(s.message(), "[Aborted]") << c.kill;
    int64_t size = static_cast<int64_t>(s.text().size());
    EXPECT_GT(size, 1000) << c.kill;
    EXPECT_LT(size, 1000000) << c.kill;  // stopped long before the end
    EXPECT_TRUE(test::records_whole(s.ed)) << c.kill;
  }
}

TEST(MemoryLimits, AMacroValueDoubledPastTheMemoryFailsItsLine) {
  Session s({"text"});
  give_memory(s, 4 << 20);
  ignore(run_command_line(s.ed, "set %x " + std::string(100, 'v')));
  Status status = TRUE;
  int lines = 0;
  for (; lines < 20 && status == TRUE; ++lines) status = run_command_line(s.ed, "set %x &cat %x %x");
  EXPECT_EQ(status, FALSE);
  EXPECT_EQ(s.message(), "%Out of memory");
  EXPECT_FALSE(s.ed.macro.status);
  std::string value = read_user_variable(s.ed, "x");
  EXPECT_LE(value.size(), size_t{4} << 20);
  EXPECT_GE(value.size(), size_t{1} << 20);
  EXPECT_EQ(s.text(), "text\n");
  // The editor goes on: the next line runs.
  EXPECT_EQ(run_command_line(s.ed, "set %x short"), TRUE);
  EXPECT_EQ(read_user_variable(s.ed, "x"), "short");
  EXPECT_TRUE(test::records_whole(s.ed));
}

// A command that changes the text, then runs out of memory.
Status runs_out(Editor& ed, bool, int) {
  ignore(insert_bytes(ed, "changed "));
  throw std::bad_alloc();
}

TEST(MemoryLimits, RunningOutInACommandFailsItAndTheEditorGoesOn) {
  Session s({"text"});
  ignore(s.ed.bindings.bind(s.ed, ctrl_key('T'), BindingKind::command, runs_out, nullptr));
  s.type("C-t");
  EXPECT_EQ(s.message(), "%Out of memory");
  EXPECT_TRUE(test::records_whole(s.ed));
  s.type("x");  // the next key works as ever
  EXPECT_EQ(s.text(), "changed xtext\n");
}

}  // namespace
}  // namespace bp
