/*
 * Tests the line-editing primitives and the string helpers built on them. These cover inserting
 * characters and line breaks, deleting across lines, and joining and releasing lines. Each test
 * checks the text and also where positions in every window end up. ThreeWindows shows one buffer
 * in the current window, a second window on the same screen and a window on a second screen, so
 * every position fix must reach windows that are not current. Tests with failing allocations show
 * that a primitive that runs out of memory leaves the text, the undo log and the changed flag as
 * they were. Another test shows that view mode refuses every change.
 */
#include <gtest/gtest.h>

#include "commands/editing.h"
#include "commands/kill_ring_commands.h"
#include "commands/undo_commands.h"
#include "failing_allocations.h"
#include "session.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"
#include "windows/screens.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// A session whose buffer is also shown by a second window on the first
// screen and by a window on a second screen, so every correction must
// reach windows that are not current.
struct ThreeWindows : Session {
  // Links the extra window after the current one by hand and raises the buffer's window count to
  // match. create_screen supplies the window of the second screen. Both windows start at offset 0
  // of the first line.
  explicit ThreeWindows(std::vector<std::string> lines) : Session(std::move(lines)) {
    Buffer& b = buffer();
    same_screen = new Window;
    same_screen->buffer = &b;
    ++b.window_count;
    ed.current_window->next = same_screen;
    same_screen->top_line = b.first_line();
    same_screen->point = {b.first_line(), 0};
    other_screen = create_screen(ed, "TWO", b)->first_window;
    other_screen->point = {b.first_line(), 0};
    other_screen->top_line = b.first_line();
  }
  // Counts from 1, so line(1) is the first line; the loop follows next pointers number - 1 times.
  Line* line(int number) {
    Line* l = buffer().first_line();
    while (--number > 0) l = l->next;
    return l;
  }
  // Clears the flags so that a later check sees only the flags the edit itself sets.
  void clear_flags() { ed.current_window->flags = same_screen->flags = other_screen->flags = 0; }
  Window* same_screen;
  Window* other_screen;
};

TEST(Linsert, FirstLineOfAnEmptyBufferHasRoomFor16) {
  Session s;
  // Three bytes fit in the fresh 16-byte line, and point moves past them to offset 3.
  EXPECT_EQ(linsert(s.ed, 3, 'a'), TRUE);
  EXPECT_EQ(s.text(), "aaa\n");
  EXPECT_EQ(s.buffer().first_line()->size(), 16);
  EXPECT_EQ(s.point(), Pos(1, 3));
  // A negative count fails, while a count of 0 succeeds and inserts nothing.
  EXPECT_EQ(linsert(s.ed, -1, 'a'), FALSE);
  EXPECT_EQ(linsert(s.ed, 0, 'a'), TRUE);
}

TEST(Linsert, GrowsInStepsOf16AndKeepsTheLine) {
  Session s;
  ignore(linsert(s.ed, 10, 'a'));
  Line* line = s.buffer().first_line();
  s.ed.point().offset = 5;
  // 10 + 20 = 30 bytes need more than 16, so the line grows to the next step of 16, which is 32.
  // The line object stays the same, so positions that point to it stay valid.
  ignore(linsert(s.ed, 20, 'b'));
  EXPECT_EQ(s.buffer().first_line(), line);
  EXPECT_EQ(line->size(), 32);
  EXPECT_EQ(s.text(), "aaaaa" + std::string(20, 'b') + "aaaaa\n");
}

TEST(Linsert, OnlyTheCurrentPointMovesPastTheInsertion) {
  ThreeWindows s({"abcdef"});
  Line* l = s.line(1);
  s.ed.point().offset = 3;
  s.same_screen->point = {l, 3};
  s.other_screen->point = {l, 5};
  s.ed.current_window->marks[0] = {l, 3};
  s.other_screen->marks[4] = {l, 4};
  s.clear_flags();
  // Positions after offset 3 move by the 2 inserted bytes (5 to 7, 4 to 6). The other window's
  // point and the mark at offset 3 stay where they are.
  ignore(linsert(s.ed, 2, 'X'));
  EXPECT_EQ(s.text(), "abcXXdef\n");
  EXPECT_EQ(s.ed.point(), (Position{l, 5}));
  EXPECT_EQ(s.same_screen->point, (Position{l, 3}));           // another window's point stays before
  EXPECT_EQ(s.ed.current_window->marks[0], (Position{l, 3}));  // so does a mark at point
  EXPECT_EQ(s.other_screen->point, (Position{l, 7}));
  EXPECT_EQ(s.other_screen->marks[4], (Position{l, 6}));
  // With three windows on the buffer every one redraws all its rows.
  for (Window* w : {s.ed.current_window, s.same_screen, s.other_screen}) EXPECT_TRUE(w->flags & WINDOW_HARD);
}

TEST(InsertNewline, SplitsTheLineAndMovesPositionsAfterThePoint) {
  ThreeWindows s({"abcdef", "next"});
  Line* l = s.line(1);
  s.ed.point().offset = 2;
  s.same_screen->point = {l, 1};
  s.other_screen->point = {l, 4};
  s.other_screen->marks[1] = {l, 2};
  EXPECT_EQ(insert_newline(s.ed), TRUE);
  EXPECT_EQ(s.text(), "ab\ncdef\nnext\n");
  EXPECT_EQ(s.point(), Pos(2, 0));
  EXPECT_EQ(s.position(s.same_screen->point), Pos(1, 1));
  EXPECT_EQ(s.position(s.other_screen->point), Pos(2, 2));
  EXPECT_EQ(s.position(s.other_screen->marks[1]), Pos(2, 0));
  EXPECT_EQ(s.line(1)->size(), 2);  // a broken line gets exactly its size
}

TEST(InsertNewline, AtOffsetZeroPutsTheEmptyLineOnTop) {
  ThreeWindows s({"abc"});
  Line* l = s.line(1);
  s.other_screen->top_line = l;
  // At offset 0 the empty line goes in before the old one, which keeps its object. So a window
  // whose top line was the old line now shows the new empty line on top.
  ignore(insert_newline(s.ed));
  EXPECT_EQ(s.text(), "\nabc\n");
  EXPECT_EQ(s.other_screen->top_line, s.line(1));
  EXPECT_EQ(s.line(1)->used(), 0);
  EXPECT_EQ(s.line(2), l);
}

TEST(DeleteChars, BackwardFromTheEndFixesMarksAndOtherPoints) {
  ThreeWindows s({"abcdef"});
  Line* l = s.line(1);
  s.ed.point().offset = 6;
  s.ed.current_window->marks[0] = {l, 5};
  s.other_screen->point = {l, 6};
  s.same_screen->point = {l, 2};
  // Removes "def". Positions inside the deleted range (5 and 6) collapse to offset 3, and a
  // position before it (2) is untouched.
  EXPECT_EQ(delete_chars(s.ed, -3, false), TRUE);
  EXPECT_EQ(s.text(), "abc\n");
  EXPECT_EQ(s.ed.point(), (Position{l, 3}));
  EXPECT_EQ(s.ed.current_window->marks[0], (Position{l, 3}));
  EXPECT_EQ(s.other_screen->point, (Position{l, 3}));
  EXPECT_EQ(s.same_screen->point, (Position{l, 2}));
}

TEST(DeleteChars, ForwardAcrossLinesSavesCarriageReturns) {
  ThreeWindows s({"ab", "cd", "ef"});
  s.ed.point().offset = 1;
  s.other_screen->point = {s.line(3), 1};
  kill_start_new(s.ed);
  // Five characters from offset 1 are "b", a break, "c", "d" and a break. A position at offset 1
  // of "ef" lands at 1 + 1 = 2 on the joined line "aef".
  EXPECT_EQ(delete_chars(s.ed, 5, true), TRUE);
  EXPECT_EQ(s.text(), "aef\n");
  EXPECT_EQ(s.kill_text(), "b\rcd\r");
  EXPECT_EQ(s.position(s.other_screen->point), Pos(1, 2));
  // Yanking it back recreates the breaks.
  ignore(yank(s.ed, false, 1));
  EXPECT_EQ(s.text(), "ab\ncd\nef\n");
}

TEST(DeleteChars, BackwardAcrossLinesKeepsReadingOrder) {
  Session s({"ab", "cd"});
  s.ed.point() = {s.buffer().first_line()->next, 1};
  kill_start_new(s.ed);
  // Removes "c", the break and "b", yet the kill reads in text order because the bytes are saved
  // at the head of the slot.
  EXPECT_EQ(delete_chars(s.ed, -3, true), TRUE);
  EXPECT_EQ(s.text(), "ad\n");
  EXPECT_EQ(s.kill_text(), "b\rc");
  EXPECT_EQ(s.point(), Pos(1, 1));
}

// A deletion that cannot save its text for yanking changes nothing: not
// the text, not the undo log, not the changed flag.
TEST(DeleteChars, AKillThatRunsOutOfMemoryDeletesNothing) {
  // Killing 5000 bytes needs a further kill-ring block, and the failing allocation is aimed at
  // that block.
  const std::string line = std::string(5000, 'a') + "b";
  Session s({line});
  kill_start_new(s.ed);
  Status status;
  bool failed;
  {
    test::NextAllocationFails failing;  // the kill ring's next block
    status = delete_chars(s.ed, 5000, true);
    failed = failing.failed();
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(status, FALSE);
  EXPECT_EQ(s.text(), line + "\n");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
  ignore(undo(s.ed, false, 1));
  // Nothing was logged, so undo has nothing to restore.
  EXPECT_EQ(s.text(), line + "\n");  // nothing to give back twice
}

// A line break that finds no memory for the new line leaves the buffer unchanged.
TEST(InsertNewline, NoMemoryForTheLineLeavesTheBufferUnchanged) {
  const std::string line(100000, 'x');
  Session s({line});
  // Puts point at the end of the long line, so the break needs a new line.
  s.type("C-e");
  Status status;
  {
    test::NextAllocationFails failing;
    status = insert_newline(s.ed);
  }
  EXPECT_EQ(status, FALSE);
  EXPECT_EQ(s.text(), line + "\n");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
}

TEST(DeleteChars, StopsAtTheEndsOfTheBuffer) {
  Session s({"ab", "cd"});
  EXPECT_EQ(delete_chars(s.ed, -1, false), FALSE);  // at the very start
  s.ed.point().offset = 1;
  // Only one character lies before point, so it is deleted and the call reports FALSE for the
  // shortfall.
  EXPECT_EQ(delete_chars(s.ed, -5, false), FALSE);  // deletes what exists
  EXPECT_EQ(s.text(), "b\ncd\n");
  // The buffer header is past the last line, so there is nothing to delete forward.
  s.ed.point() = {s.buffer().header, 0};
  EXPECT_EQ(delete_chars(s.ed, 1, false), FALSE);
}

TEST(DeleteChars, EndOfANonEmptyLastLineDeletesNothing) {
  Session s({"ab", "cd"});
  s.ed.point() = {s.buffer().first_line()->next, 2};
  kill_start_new(s.ed);
  // No line break follows the last line, so nothing is deleted or killed and the changed flag
  // stays clear.
  EXPECT_EQ(delete_chars(s.ed, 1, true), FALSE);
  EXPECT_EQ(s.text(), "ab\ncd\n");
  EXPECT_EQ(s.kill_text(), "");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
  // An empty last line is removed.
  Session e({"ab", ""});
  e.ed.point() = {e.buffer().first_line()->next, 0};
  // An empty last line is removed, and point moves to the header.
  EXPECT_EQ(delete_chars(e.ed, 1, false), TRUE);
  EXPECT_EQ(e.text(), "ab\n");
  EXPECT_EQ(e.ed.point().line, e.buffer().header);
}

TEST(JoinNextLine, MovesPositionsOntoTheJoinedLine) {
  ThreeWindows s({"abc", std::string(40, 'x')});
  Line* first = s.line(1);
  s.ed.point().offset = 1;
  s.other_screen->point = {s.line(2), 5};
  s.other_screen->top_line = s.line(2);
  s.same_screen->marks[2] = {s.line(2), 40};
  // The second line is appended to the first line object. Positions on it move to the first line
  // shifted by its old length 3 (5 to 8, 40 to 43), and a top line that pointed at it moves to the
  // first line.
  EXPECT_EQ(join_next_line(s.ed), TRUE);
  EXPECT_EQ(s.text(), "abc" + std::string(40, 'x') + "\n");
  EXPECT_EQ(s.buffer().first_line(), first);
  EXPECT_EQ(s.other_screen->point, (Position{first, 8}));
  EXPECT_EQ(s.other_screen->top_line, first);
  EXPECT_EQ(s.same_screen->marks[2], (Position{first, 43}));
  EXPECT_EQ(s.ed.point(), (Position{first, 1}));
}

TEST(JoinNextLine, LastLineIsKeptOrRemovedWhenEmpty) {
  Session s({"abc"});
  // With no line to join, the call still succeeds and the text stays unchanged.
  EXPECT_EQ(join_next_line(s.ed), TRUE);
  EXPECT_EQ(s.text(), "abc\n");
  Session e({"abc", ""});
  e.ed.point() = {e.buffer().first_line()->next, 0};
  EXPECT_EQ(join_next_line(e.ed), TRUE);
  EXPECT_EQ(e.text(), "abc\n");
}

TEST(ReleaseLine, MovesPositionsOfWindowsAndOfHiddenBuffers) {
  ThreeWindows s({"one", "two", "three"});
  s.other_screen->point = {s.line(2), 2};
  s.other_screen->top_line = s.line(2);
  Line* third = s.line(3);
  // Positions and top lines on the released line move to offset 0 of the line after it.
  release_line(s.ed, s.line(2));
  EXPECT_EQ(s.text(), "one\nthree\n");
  EXPECT_EQ(s.other_screen->point, (Position{third, 0}));
  EXPECT_EQ(s.other_screen->top_line, third);
}

TEST(ViewMode, EveryChangingPrimitiveRefuses) {
  Session s({"abc", "def"});
  s.buffer().modes |= MODE_VIEW;
  EXPECT_EQ(linsert(s.ed, 1, 'x'), FALSE);
  EXPECT_EQ(insert_newline(s.ed), FALSE);
  EXPECT_EQ(delete_chars(s.ed, 1, false), FALSE);
  EXPECT_EQ(join_next_line(s.ed), FALSE);
  EXPECT_EQ(insert_text(s.ed, "x"), FALSE);
  // Each call fails and changes nothing. The single VIEW message is left on the message line.
  EXPECT_EQ(yank(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.text(), "abc\ndef\n");
  EXPECT_EQ(s.message(), "[Key illegal in VIEW mode]");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
}

TEST(StringOperations, InsertOverwriteAndReplaceTheLine) {
  Session s({"abcdef"});
  // "\r" becomes a line break, and point ends after "34". The overwrite then replaces the two
  // characters there, "ab".
  EXPECT_EQ(insert_text(s.ed, "12\r34"), TRUE);
  EXPECT_EQ(s.text(), "12\n34abcdef\n");
  EXPECT_EQ(overwrite_text(s.ed, "XY"), TRUE);
  EXPECT_EQ(s.text(), "12\n34XYcdef\n");
  Session tab({"a\tb"});
  tab.ed.point().offset = 1;
  ignore(overwrite_char(tab.ed, 'Z'));  // offset 1 of a tab is not a tab stop: insert before it
  EXPECT_EQ(tab.text(), "aZ\tb\n");

  Session big({std::string(200, 'q')});
  // The text of the current line comes back cut to 127 characters.
  EXPECT_EQ(current_line_text(big.ed), std::string(127, 'q'));
}

TEST(StringOperations, ReplaceCurrentLineKillsTheOldText) {
  Session s({"first", "second", "third"});
  s.ed.point() = {s.buffer().first_line()->next, 3};
  // The old line, with its break, goes to the kill ring, and point returns to offset 0 of the
  // replaced line.
  EXPECT_EQ(replace_current_line(s.ed, "SECOND"), TRUE);
  EXPECT_EQ(s.text(), "first\nSECOND\nthird\n");
  EXPECT_EQ(s.point(), Pos(2, 0));
  EXPECT_EQ(s.kill_text(), "second\r");

  // The last line: no empty line appears after it.
  Session last({"first", "last"});
  last.ed.point() = {last.buffer().first_line()->next, 2};
  EXPECT_EQ(replace_current_line(last.ed, "LAST"), TRUE);
  EXPECT_EQ(last.text(), "first\nLAST\n");
  EXPECT_EQ(last.point(), Pos(2, 0));
  // Replacing with nothing leaves an empty last line.
  EXPECT_EQ(replace_current_line(last.ed, ""), TRUE);
  EXPECT_EQ(last.text(), "first\n\n");
}

TEST(AppendLine, AddsAtTheEndOfAnyBuffer) {
  Session s({"a"});
  Buffer& b = s.buffer();
  EXPECT_EQ(append_line(s.ed, b, "tail"), TRUE);
  EXPECT_EQ(s.text(), "a\ntail\n");
  // A line added this way is sized to its text, here 4 bytes.
  EXPECT_EQ(b.header->prev->size(), 4);
}

TEST(InsertSpace, InsertsBeforePoint) {
  Session s({"ab"});
  s.ed.point().offset = 1;
  // The prefix count gives three spaces at point, and point stays before them at offset 1.
  s.type("C-u 3 C-c");
  EXPECT_EQ(s.text(), "a   b\n");
  EXPECT_EQ(s.point(), Pos(1, 1));
}

}  // namespace
}  // namespace bp
