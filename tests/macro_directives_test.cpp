// The flow of a running buffer: conditions, loops, jumps, returns.
#include <gtest/gtest.h>

#include "core/command_loop.h"
#include "macro/command_lines.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Session;

// One run of a buffer named [flow], checked on its status, on the text it leaves in the main
// buffer and, unless message is empty, on the last message.
struct FlowCase {
  const char* what;
  std::vector<std::string> lines;
  std::string text;  // what the run typed
  Status status;
  const char* message;  // "" when any
};

TEST(Directives, ControlTheFlowOfARun) {
  // The failing cases show two kinds of error. A buffer whose shape is wrong (an unclosed !while,
  // a stray !break or !endwhile) stops before its first line runs, so the text stays the empty
  // line "\n". A condition that cannot be evaluated fails only when it is reached, after "a" was
  // typed. Each message names the buffer and the 1-based line.
  const FlowCase cases[] = {
      {"if false runs the else part",
       {"!if 0", "insert-string a", "!else", "insert-string b", "!endif"},
       "b\n",
       TRUE,
       ""},
      {"if true runs the first part",
       {"!if TRUE", "insert-string a", "!else", "insert-string b", "!endif"},
       "a\n",
       TRUE,
       ""},
      {"a nested if inside a skipped part",
       {"!if 0", "!if 1", "insert-string x", "!endif", "!else", "insert-string y", "!endif"},
       "y\n",
       TRUE,
       ""},
      {"a loop counts",
       {
           "set %i 3",
           "!while %i",
           "insert-string i",
           "set %i 0",
           "!endwhile",
           "insert-string .",
       },
       "i.\n",
       TRUE,
       ""},
      {"a loop that never runs",
       {"!while 0", "insert-string never", "!endwhile", "insert-string after"},
       "after\n",
       TRUE,
       ""},
      {"break inside an if leaves the loop",
       {"!while 1", "insert-string x", "!if 1", "!break", "!endif", "!endwhile", "insert-string done"},
       "xdone\n",
       TRUE,
       ""},
      {"break in a skipped part does nothing",
       {"set %n 2", "!while %n", "!if 0", "!break", "!endif", "insert-string y", "set %n 0", "!endwhile"},
       "y\n",
       TRUE,
       ""},
      {"goto jumps to a label",
       {"!goto skip", "insert-string no", "*skipped-label", "insert-string yes"},
       "yes\n",
       TRUE,
       ""},
      {"return ends the run", {"insert-string a", "!return", "insert-string b"}, "a\n", TRUE, ""},
      {"a missing label", {"!goto nowhere"}, "\n", FALSE, "\n%No such label in < [flow]> at line 1"},
      {"upper-case directives are unknown", {"!IF 1"}, "\n", FALSE, "\n%Unknown Directive in < [flow]> at line 1"},
      {"an unclosed loop runs nothing",
       {"insert-string a", "!while 1"},
       "\n",
       FALSE,
       "\n%!WHILE with no matching !ENDWHILE in < [flow]> at line 2"},
      {"a break outside a loop",
       {"insert-string a", "!break"},
       "\n",
       FALSE,
       "\n%!BREAK outside of any !WHILE loop in < [flow]> at line 2"},
      {"an endwhile without a while",
       {"!endwhile"},
       "\n",
       FALSE,
       "\n%!ENDWHILE with no preceding !WHILE in < [flow]> at line 1"},
      {"a condition that cannot be had fails the run",
       {"insert-string a", "!if #nosuch", "insert-string b"},
       "a\n",
       FALSE,
       "\n%Macro Failed in < [flow]> at line 2"},
  };
  for (const FlowCase& c : cases) {
    // A fresh session for each case, so a variable such as %i or %n never carries over; its one
    // empty line is why a run that types nothing leaves "\n".
    Session s({""}, 25, 120);
    // Creating the buffer as "[flow]" is what lets the run below call it by the bare name "flow",
    // as if it were a command.
    Buffer* flow = find_buffer(s.ed, "[flow]", true, BUFFER_INVISIBLE);
    for (const std::string& line : c.lines) ignore(append_line(s.ed, *flow, line));
    EXPECT_EQ(run_command_line(s.ed, "flow"), c.status) << c.what;
    EXPECT_EQ(s.text(), c.text) << c.what;
    if (*c.message) {
      EXPECT_EQ(s.message(), c.message) << c.what;
    }
    // However a run ends (by !return, an error or a jump), the depth of skipped conditional parts
    // must be back at 0, or the next run would start inside a skipped part.
    EXPECT_EQ(s.ed.macro.skip_depth, 0) << c.what;
  }
}

// The label and the !goto make a loop with no exit of its own. It ends only because
// forward-character returns FALSE once point can go no further, and that FALSE becomes the run's
// status.
TEST(Directives, AGotoBackRepeatsUntilALineFails) {
  Session s({"abc"});
  Buffer* loop = find_buffer(s.ed, "[walk]", true, BUFFER_INVISIBLE);
  for (const char* line : {"*again", "forward-character", "!goto again"}) ignore(append_line(s.ed, *loop, line));
  EXPECT_EQ(run_command_line(s.ed, "walk"), FALSE);  // forward-character fails at the end of the buffer
  EXPECT_EQ(s.point(), test::Pos(2, 0));
}

// The ^G is queued before the run starts, so the endless !while can end only if the run looks at
// the keyboard while it runs; the result is ABORT, not FALSE.
TEST(Directives, TheAbortKeyEndsALoopThatNeverEnds) {
  Session s;
  Buffer* forever = find_buffer(s.ed, "[forever]", true, BUFFER_INVISIBLE);
  for (const char* line : {"!while TRUE", "set %spin 1", "!endwhile"}) ignore(append_line(s.ed, *forever, line));
  s.console.input.push_back(0x07);  // ^G, typed while it runs
  EXPECT_EQ(run_command_line(s.ed, "forever"), ABORT);
  EXPECT_EQ(s.message(), "[Aborted]");
  // A second session checks the other side: a key that is not the abort key, read during that
  // look, must still reach the command loop.
  Session kept;
  Buffer* twice = find_buffer(kept.ed, "[twice]", true, BUFFER_INVISIBLE);
  // Long enough that the keyboard is looked at while it runs.
  for (const char* line : {"set %i 300000", "*top", "set %i &sub %i 1", "!if %i", "!goto top", "!endif"})
    ignore(append_line(kept.ed, *twice, line));
  kept.console.input.push_back('q');  // another key typed meanwhile stays a key
  // %i counts down from 300000 through the *top label and ends at 0, where !if is false and the
  // run falls off its end with TRUE.
  EXPECT_EQ(run_command_line(kept.ed, "twice"), TRUE);
  EXPECT_TRUE(kept.console.input.empty());  // it was read while the loop ran...
  command_loop_step(kept.ed);               // ...and is the next key all the same
  EXPECT_EQ(kept.text(), "q\n");
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

// Queues the bytes that key_bytes makes of a spelled key sequence as console input, where the
// debugger's prompts read them in order.
void keys(test::Session& s, const std::string& typed) {
  for (char c : test::key_bytes(typed)) s.console.input.push_back(static_cast<unsigned char>(c));
}

TEST(Debugger, PromptsBeforeEachLineAndAnswersItsKeys) {
  test::Session s({""}, 25, 120);
  Buffer* proc = find_buffer(s.ed, "[proc]", true, BUFFER_INVISIBLE);
  for (const char* line : {"insert-string a", "set %x 5", "insert-string b"}) ignore(append_line(s.ed, *proc, line));
  s.ed.macro.debug = true;
  // Space runs a line; "?" shows the help and waits; "t" tracks an
  // expression; the abort key stops the run.
  keys(s, "SPC ? SPC");
  keys(s, "y");  // the trace of set waits for a key
  keys(s, "t %x RET C-g");
  // Records each text shown on row 24, the last row of the 25-row screen, so prompts that are
  // later overwritten can still be checked after the run.
  test::RowHistory message_line(s, 24);
  EXPECT_EQ(run_command_line(s.ed, "proc"), FALSE);
  EXPECT_EQ(s.text(), "a\n");
  EXPECT_TRUE(message_line.showed("<<<[proc]:insert-string a>>>"));
  EXPECT_TRUE(message_line.showed("(e)val exp, (c/x)ommand, (t)rack exp, (^G)abort, <SP>exec, <META> stop debug"));
  EXPECT_TRUE(message_line.showed("(((%x <- 5)))"));
  EXPECT_TRUE(message_line.showed("<<<[=5][proc]:insert-string b>>>"));  // the tracked value
  EXPECT_EQ(s.message(), "\n[Macro aborted] in < [proc]> at line 3");
  s.ed.macro.debug = false;
}

// [outer] calls the procedure [inner] on its first line. Stepping over that line must run [inner]
// whole with no "<<<[inner]" prompt in the output, and both lines still type, giving "io".
TEST(Debugger, StepOverAndEvaluate) {
  test::Session s({""}, 25, 120);
  Buffer* inner = find_buffer(s.ed, "[inner]", true, BUFFER_INVISIBLE);
  ignore(append_line(s.ed, *inner, "insert-string i"));
  Buffer* outer = find_buffer(s.ed, "[outer]", true, BUFFER_INVISIBLE);
  for (const char* line : {"inner", "insert-string o"}) ignore(append_line(s.ed, *outer, line));
  s.ed.macro.debug = true;
  // "e" shows a value as it is, "%s" included; "s" runs the call without prompts inside it.
  ignore(run_command_line(s.ed, "set %p \"100%s\""));
  keys(s, "y");
  keys(s, "e %p RET z s SPC");
  test::RowHistory message_line(s, 24);
  EXPECT_EQ(run_command_line(s.ed, "outer"), TRUE);
  EXPECT_EQ(s.text(), "io\n");
  EXPECT_TRUE(message_line.showed(" = [100%s]"));
  EXPECT_EQ(s.console.output.find("<<<[inner]"), std::string::npos);
  EXPECT_TRUE(s.ed.macro.debug);  // prompting resumed after the stepped-over line
  s.ed.macro.debug = false;
}

}  // namespace
}  // namespace bp
