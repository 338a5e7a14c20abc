// Macro files, buffers, procedures and numbered macros as they run.
#include <gtest/gtest.h>

#include <filesystem>

#include "macro/command_lines.h"
#include "macro/variables.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;
namespace fs = std::filesystem;

// A scratch directory that is the current directory while it lives.
struct InScratch {
  InScratch() : before(fs::current_path()) { fs::current_path(dir.dir); }
  ~InScratch() { fs::current_path(before); }
  test::ScratchDir dir;
  fs::path before;
};

void script(Session& s, const std::string& keys) {
  for (char c : test::key_bytes(keys)) s.console.input.push_back(static_cast<unsigned char>(c));
}

TEST(MacroRuns, FilesRunThroughExecuteFileSourceAndTheCommandLine) {
  InScratch here;
  here.dir.write("setup.cmd",
                 "; a comment, then a blank line\n"
                 "\n"
                 "   insert-string \"one~n\"\r\n"  // a line end from another system
                 "set %done yes\n"
                 "\x1a");  // and its end-of-file mark
  Session s;
  EXPECT_EQ(run_command_line(s.ed, "execute-file setup"), TRUE);  // ".cmd" is tried after the bare name
  EXPECT_EQ(s.text(), "one\n\n");
  EXPECT_EQ(read_user_variable(s.ed, "done"), "yes");
  EXPECT_EQ(find_buffer(s.ed, "setup.cmd", false, 0), nullptr);  // a good run leaves no buffer behind
  script(s, "setup.cmd RET");
  EXPECT_EQ(s.ed.command_named("source")(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.text(), "one\none\n\n");
  script(s, "missing RET");
  EXPECT_EQ(s.ed.command_named("execute-file")(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.message(), "%No such file as missing");
  s.ed.restricted = true;
  EXPECT_EQ(run_command_line(s.ed, "execute-file setup.cmd"), FALSE);
  EXPECT_EQ(s.message(), "[That command is RESTRICTED]");
}

TEST(MacroRuns, AFailingLineIsReportedWithItsBufferAndLine) {
  InScratch here;
  here.dir.write("broken.cmd", "set %a 1\n\nno-such-command\nset %b 2\n");
  Session s({}, 25, 120);
  EXPECT_EQ(run_command_line(s.ed, "execute-file broken.cmd"), FALSE);
  EXPECT_EQ(s.message(), "\n%Macro Failed in < broken.cmd> at line 3");
  EXPECT_TRUE(s.ed.pending_error_pause);
  EXPECT_EQ(read_user_variable(s.ed, "b"), "ERROR");  // the run stopped there
  Buffer* left = find_buffer(s.ed, "broken.cmd", false, 0);
  ASSERT_NE(left, nullptr);  // a failed file stays, in VIEW mode, at the failing line
  EXPECT_TRUE(left->modes & MODE_VIEW);
  EXPECT_EQ(left->point.line->str(), "no-such-command");
  s.type("x");  // the command loop pauses first, then the key is a key again
  EXPECT_NE(s.console.output.find("--- Press any key to Continue ---"), std::string::npos);
}

TEST(MacroRuns, ProceduresAndNumberedMacrosAreStoredAndCalled) {
  Session s;
  Buffer* source = find_buffer(s.ed, "defs", true, 0);
  for (const char* line : {"store-procedure greet", "  ; not stored", "", "   insert-string hi", "*label",
                           "!force no-such-command", "!endm", "5 store-macro", "greet", "insert-string \"!\"", "!endm"})
    ignore(append_line(s.ed, *source, line));
  EXPECT_EQ(run_buffer(s.ed, *source), TRUE);
  std::string stored = find_buffer(s.ed, "[greet]", false, 0)->text();
  EXPECT_EQ(stored, "insert-string hi\n*label\n!force no-such-command\n");  // no comments, blanks or indentation
  EXPECT_EQ(run_command_line(s.ed, "2 greet"), TRUE);                       // a procedure is called like a command
  EXPECT_EQ(s.text(), "hihi\n");
  EXPECT_EQ(run_command_line(s.ed, "execute-macro-5"), TRUE);  // a macro that calls the procedure
  EXPECT_EQ(s.text(), "hihihi!\n");
  EXPECT_EQ(run_command_line(s.ed, "run greet"), TRUE);
  EXPECT_EQ(s.text(), "hihihi!hi\n");
  EXPECT_EQ(run_command_line(s.ed, "execute-macro-6"), FALSE);
  EXPECT_EQ(s.message(), "Macro not defined");
  EXPECT_EQ(run_command_line(s.ed, "store-macro"), FALSE);
  EXPECT_EQ(s.message(), "No macro specified");
  EXPECT_EQ(run_command_line(s.ed, "41 store-macro"), FALSE);
  EXPECT_EQ(s.message(), "Macro number out of range");
  EXPECT_EQ(run_command_line(s.ed, "-3 forward-character"), FALSE);  // a signed count is a name
  EXPECT_EQ(s.message(), "[No such function]");
}

// A definition left open stores the lines of the next run; but the
// procedure being stored into, run itself, ends the storing and runs its
// lines instead of storing them into itself for ever.
TEST(MacroRuns, AProcedureRunWhileStoredIntoEndsTheStoring) {
  Session s;
  Buffer* source = find_buffer(s.ed, "defs", true, 0);
  for (const char* line : {"store-procedure fz", "insert-string x"}) ignore(append_line(s.ed, *source, line));
  EXPECT_EQ(run_buffer(s.ed, *source), TRUE);
  EXPECT_TRUE(s.ed.macro.storing);  // the run ended before any !endm
  Buffer* later = find_buffer(s.ed, "later", true, 0);
  ignore(append_line(s.ed, *later, "insert-string y"));
  EXPECT_EQ(run_buffer(s.ed, *later), TRUE);  // stored, not run
  EXPECT_EQ(s.text(), "");
  EXPECT_EQ(find_buffer(s.ed, "[fz]", false, 0)->text(), "insert-string x\ninsert-string y\n");

  EXPECT_EQ(run_command_line(s.ed, "run fz"), TRUE);
  EXPECT_EQ(s.text(), "xy\n");
  EXPECT_EQ(find_buffer(s.ed, "[fz]", false, 0)->text(), "insert-string x\ninsert-string y\n");
  EXPECT_FALSE(s.ed.macro.storing);
  EXPECT_EQ(run_buffer(s.ed, *later), TRUE);  // runs again
  EXPECT_EQ(s.text(), "xyy\n");
}

TEST(MacroRuns, ABufferBeingEditedRunsAndRunsNestWithinABudget) {
  Session s({"insert-string a", "insert-string b"});
  s.buffer().modes &= ~MODE_VIEW;
  EXPECT_EQ(run_command_line(s.ed, "execute-buffer main"), TRUE);
  EXPECT_EQ(s.text(), "abinsert-string a\ninsert-string b\n");  // typed at point, the start of the buffer
  Buffer* loop = find_buffer(s.ed, "[again]", true, BUFFER_INVISIBLE);
  ignore(append_line(s.ed, *loop, "again"));  // a procedure that calls itself for ever
  EXPECT_EQ(run_command_line(s.ed, "again"), FALSE);
  EXPECT_NE(s.message().find("%Macro Failed in < [again]> at line 1"), std::string::npos);
  EXPECT_EQ(s.ed.macro.depth, 0);
  EXPECT_EQ(loop->exec_count, 0);
}

TEST(MacroRuns, NamedCommandsAskTheKeyboardAndAMacroMayDeleteItsOwnLines) {
  Session s;
  script(s, "7 RET");
  // execute-named-command lets the named command ask the keyboard.
  EXPECT_EQ(run_command_line(s.ed, "execute-named-command goto-line"), FALSE);  // an empty buffer has no line 7
  EXPECT_EQ(s.console.starved, 0);
  Buffer* self = find_buffer(s.ed, "[self]", true, BUFFER_INVISIBLE);
  ignore(append_line(s.ed, *self, "store-procedure self"));  // clears the running buffer itself
  ignore(append_line(s.ed, *self, "insert-string never"));
  EXPECT_EQ(run_command_line(s.ed, "self"), TRUE);  // the run ends safely where its text went
  EXPECT_EQ(s.text(), "");
  s.ed.macro.storing = false;
}

TEST(MacroRuns, ExitStopsTheRunAfterItsLine) {
  Session s;
  Buffer* quit = find_buffer(s.ed, "[quit]", true, BUFFER_INVISIBLE);
  ignore(append_line(s.ed, *quit, "1 exit-brind"));
  ignore(append_line(s.ed, *quit, "insert-string late"));
  EXPECT_EQ(run_command_line(s.ed, "quit"), TRUE);
  EXPECT_TRUE(s.ed.exit_requested);
  EXPECT_EQ(s.text(), "");
}

}  // namespace
}  // namespace bp
