/*
 * Checks how buffers are found, switched to, cleared and deleted. find_buffer keeps an ordered
 * list, creates missing buffers and looks up existing ones. switch_to_buffer keeps the per-buffer
 * window counts and saved positions up to date and runs the buffer hook. clear_buffer and
 * discard_changes together handle unsaved text. delete_buffer_record refuses to delete some
 * buffers. Each test builds a test::Session, calls these functions on its editor and then reads
 * Buffer and Window fields directly.
 */
#include <gtest/gtest.h>

#include "commands/buffer_commands.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"
#include "windows/screens.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// Walks buffer_list through next and puts a space after every name, so the expected strings end in
// a space.
std::string names(Editor& ed) {
  std::string out;
  for (Buffer* b = ed.buffer_list; b; b = b->next) out += b->name + " ";
  return out;
}

TEST(FindBuffer, KeepsTheListInByteOrder) {
  Session s;
  find_buffer(s.ed, "zeta", true, 0);
  find_buffer(s.ed, "alpha", true, 0);
  Buffer* beta = find_buffer(s.ed, "beta", true, 0);
  find_buffer(s.ed, "Zed", true, 0);
  // Byte order puts 'Z' (0x5A) before '[' (0x5B), and both before the lowercase letters. The
  // session already holds main, [Buffers] and [Screens].
  EXPECT_EQ(names(s.ed), "Zed [Buffers] [Screens] alpha beta main zeta ");
  // An existing name returns the same Buffer object; with create false, a missing name gives
  // nullptr and adds nothing.
  EXPECT_EQ(find_buffer(s.ed, "beta", true, 0), beta);
  EXPECT_EQ(find_buffer(s.ed, "gamma", false, 0), nullptr);
  // A new buffer copies global_modes when it is created and takes its flags from the last
  // argument.
  s.ed.global_modes = MODE_WRAP;
  Buffer* fresh = find_buffer(s.ed, "fresh", true, BUFFER_INVISIBLE);
  EXPECT_EQ(fresh->modes, MODE_WRAP);
  EXPECT_EQ(fresh->flags, BUFFER_INVISIBLE);
  EXPECT_TRUE(fresh->active);
  EXPECT_EQ(fresh->point.line, fresh->header);
}

TEST(SwitchToBuffer, RestoresPointAndMarksOrTakesThemFromAnotherWindow) {
  Session s({"a1", "a2", "a3"});
  Buffer& a = s.buffer();
  Buffer* b = find_buffer(s.ed, "b", true, 0);
  s.ed.point() = {a.first_line()->next, 1};
  s.ed.current_window->marks[3] = {a.first_line(), 2};
  ignore(switch_to_buffer(s.ed, *b));
  EXPECT_EQ(s.ed.current_buffer, b);
  EXPECT_EQ(a.window_count, 0);
  EXPECT_EQ(b->window_count, 1);
  ignore(switch_to_buffer(s.ed, a));
  EXPECT_EQ(s.point(), Pos(2, 1));
  EXPECT_EQ(s.position(s.ed.current_window->marks[3]), Pos(1, 2));
  EXPECT_TRUE(s.ed.current_window->flags & WINDOW_HARD);

  // Another screen still shows a at line 3: coming back takes that window's point.
  Window* other = create_screen(s.ed, "TWO", a)->first_window;
  other->point = {a.header->prev, 2};
  ignore(switch_to_buffer(s.ed, *b));
  EXPECT_EQ(a.window_count, 1);
  ignore(switch_to_buffer(s.ed, a));
  EXPECT_EQ(s.point(), Pos(3, 2));
}

int hook_calls = 0;
Status count_and_switch(Editor& ed, bool, int) {
  ++hook_calls;
  // A hook that switches buffers itself must not run again inside.
  return switch_to_buffer(ed, *ed.current_buffer);
}

TEST(SwitchToBuffer, RunsTheHooksOnceEach) {
  Session s;
  Buffer* b = find_buffer(s.ed, "b", true, 0);
  // The hook calls switch_to_buffer itself, yet the count must stay at 1, so the nested switch
  // must not run the hook again.
  s.ed.hooks.buffer_hook.binding = {0, BindingKind::command, count_and_switch, nullptr};
  hook_calls = 0;
  ignore(switch_to_buffer(s.ed, *b));
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(s.ed.current_buffer, b);
  EXPECT_EQ(b->window_count, 1);
}

TEST(ClearBuffer, LeavesUnsavedChangesForTheCommandToAskAbout) {
  Session s({"keep"});
  s.type("x");  // changed
  // A changed buffer is not cleared and its text is kept. discard_changes then asks, and reads its
  // answer from console.input.
  EXPECT_EQ(clear_buffer(s.ed, s.buffer()), FALSE);
  EXPECT_EQ(s.text(), "xkeep\n");
  s.console.input.push_back('n');
  EXPECT_EQ(discard_changes(s.ed, s.buffer()), FALSE);
  EXPECT_EQ(s.text(), "xkeep\n");
  s.console.input.push_back('y');
  EXPECT_EQ(discard_changes(s.ed, s.buffer()), TRUE);
  EXPECT_EQ(clear_buffer(s.ed, s.buffer()), TRUE);
  EXPECT_EQ(s.text(), "");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
  EXPECT_EQ(s.ed.point().line, s.buffer().header);  // positions moved to the end
}

TEST(DeleteBufferRecord, RefusesShownAndExecutingBuffers) {
  Session s;
  EXPECT_EQ(delete_buffer_record(s.ed, s.buffer()), FALSE);
  EXPECT_EQ(s.message(), "Buffer is being displayed");
  Buffer* b = find_buffer(s.ed, "b", true, 0);
  // Any nonzero exec_count blocks deletion, even for a buffer no window shows.
  b->exec_count = 1;
  EXPECT_EQ(delete_buffer_record(s.ed, *b), FALSE);
  EXPECT_EQ(s.message(), "%Can not kill an executing buffer");
  b->exec_count = 0;
  EXPECT_EQ(delete_buffer_record(s.ed, *b), TRUE);
  EXPECT_EQ(find_buffer(s.ed, "b", false, 0), nullptr);
}

}  // namespace
}  // namespace bp
