// Mouse events as the terminal layer delivers them (0, flags, column, row,
// event letter), through the binding table, as a user clicks and drags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session.h"
#include "system/key_decoder.h"
#include "text/buffers.h"
#include "windows/windows.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

std::string event(char letter, int column, int row, int flags = 0x10) {
  return std::string{'\0', static_cast<char>(flags), static_cast<char>(column), static_cast<char>(row), letter};
}
std::string left_click(int column, int row) { return event('a', column, row) + event('b', column, row); }
std::string right_click(int column, int row) { return event('e', column, row) + event('f', column, row); }

std::vector<std::string> lines(int count) {
  std::vector<std::string> text;
  for (int i = 1; i <= count; ++i) text.push_back("line " + std::to_string(i));
  return text;
}

// A click is a press and a release at one place; the release has nothing
// more to do, which is no failure: a keyboard macro goes on after it.
TEST(Mouse, AClickInAKeyboardMacroDoesNotEndItsPlayback) {
  Session s({"abcdef", "ghij"});
  s.type("C-x (");
  s.type_text(left_click(3, 0));
  s.type("Q C-x ) C-n C-e");
  EXPECT_EQ(s.text(), "abcQdef\nghij\n");
  s.type("C-x e");
  EXPECT_EQ(s.text(), "abcQQdef\nghij\n");
  EXPECT_EQ(s.point(), Pos(1, 4));
}

// On a terminal wider than 255 columns a click lands where it was made,
// typed or played back from a keyboard macro.
TEST(Mouse, AClickBeyondColumn255LandsThere) {
  Session s({std::string(400, 'x')}, 25, 300);
  KeyDecoder decoder;
  std::deque<InputEvent> events;
  const std::string report = "\x1b[<0;281;1M\x1b[<0;281;1m";  // column 280 of the screen
  decoder.feed(reinterpret_cast<const unsigned char*>(report.data()), report.size(), events);
  s.type("C-x (");
  s.type_text(test::event_bytes(events));
  s.type("C-x )");
  EXPECT_EQ(s.point(), Pos(1, 280));
  s.type("C-a C-x e");
  EXPECT_EQ(s.point(), Pos(1, 280));
}

// A click that ends an incremental search runs where it was made.
TEST(Mouse, AClickThatEndsASearchLandsThere) {
  Session s({"find me here", "second line"});
  s.type_text(test::key_bytes("C-x s m e") + left_click(3, 1));
  EXPECT_EQ(s.point(), Pos(2, 3));
}

TEST(Mouse, ALeftClickLandsOnTheCharacterDrawnThere) {
  struct Case {
    std::string line;
    int column;  // where the pointer is
    int offset;  // the character drawn there
  };
  const Case cases[] = {
      {"abcdef", 3, 3}, {"a\tb", 5, 1},    // inside the tab's columns: the tab
      {"a\tb", 8, 2},                      // the b after it
      {"x\x01y", 2, 1},                    // the second cell of ^A
      {"x\x01y", 3, 2}, {"short", 40, 5},  // past the end: the line's end
  };
  for (const Case& c : cases) {
    Session s({"first", c.line});
    s.type_text(left_click(c.column, 1));
    EXPECT_EQ(s.point(), Pos(2, c.offset)) << c.line << " at " << c.column;
  }
  // A window scrolled sideways.
  Session scrolled({"0123456789abcdefghij", "short"});
  scrolled.ed.current_window->first_column = 10;
  scrolled.type_text(left_click(2, 0));
  EXPECT_EQ(scrolled.point(), Pos(1, 12));
  scrolled.type_text(left_click(2, 1));
  EXPECT_EQ(scrolled.point(), Pos(2, 5));  // nothing that far: the line's end
  // Point's line drawn shifted, as an extended line: "$" and then the text
  // from the shift on.
  for (bool hscroll : {false, true}) {
    Session s({std::string(200, 'a') + "XYZ", "other"});
    s.ed.settings.hscroll = hscroll;  // the window scrolls instead of the line
    s.type("C-e");
    s.show();
    int shift = s.ed.display.line_shift + s.ed.current_window->first_column;
    ASSERT_GT(shift, 0);
    s.type_text(left_click(50, 0));
    EXPECT_EQ(s.point(), Pos(1, 50 + shift)) << hscroll;
  }
}

TEST(Mouse, ClicksChooseWindowsAndTheEmptyRowsMoveNothing) {
  Session s(lines(5));
  s.type("C-x 2");  // two windows on the buffer
  Window* upper = s.ed.window_list;
  Window* lower = upper->next;
  ASSERT_EQ(s.ed.current_window, upper);
  s.type_text(left_click(2, lower->top_row + 1));
  EXPECT_EQ(s.ed.current_window, lower);
  EXPECT_EQ(s.point(), Pos(2, 2));
  EXPECT_TRUE(upper->flags & WINDOW_MODE);

  s.type_text(left_click(2, upper->top_row + 8));  // below the end of the buffer
  EXPECT_EQ(s.ed.current_window, upper);
  EXPECT_EQ(s.point(), Pos(1, 0));  // where it was in that window
  s.type_text(left_click(2, 24));   // the message line: nothing
  EXPECT_EQ(s.ed.current_window, upper);
}

TEST(Mouse, DraggingModeLinesResizesAndTextScrolls) {
  Session s(lines(60));
  s.type("C-x 2");
  Window* upper = s.ed.window_list;
  Window* lower = upper->next;
  int upper_rows = upper->rows, lower_rows = lower->rows;
  int mode_line = upper->top_row + upper->rows;
  s.type_text(event('a', 5, mode_line) + event('b', 5, mode_line - 3));  // dragged up 3 rows
  EXPECT_EQ(upper->rows, upper_rows - 3);
  EXPECT_EQ(lower->rows, lower_rows + 3);
  s.type_text(event('a', 5, 23) + event('b', 5, 20));  // the last mode line stays
  EXPECT_EQ(lower->rows, lower_rows + 3);

  // Diagonally: only a resize, unless $diagflag allows sideways too.
  mode_line = upper->top_row + upper->rows;
  s.type_text(event('a', 20, mode_line) + event('b', 15, mode_line + 1));
  EXPECT_EQ(upper->rows, upper_rows - 2);
  EXPECT_EQ(upper->first_column, 0);
  s.ed.settings.diagflag = true;
  mode_line = upper->top_row + upper->rows;
  s.type_text(event('a', 20, mode_line) + event('b', 15, mode_line + 1));
  EXPECT_EQ(upper->rows, upper_rows - 1);
  EXPECT_EQ(upper->first_column, 5);

  // Dragging text up by 4 rows scrolls the window by 4 lines.
  s.type_text(left_click(0, lower->top_row));
  Line* top = lower->top_line;
  s.type_text(event('a', 3, lower->top_row + 6) + event('b', 3, lower->top_row + 2));
  Line* expected = top;
  for (int i = 0; i < 4; ++i) expected = expected->next;
  EXPECT_EQ(lower->top_line, expected);
  EXPECT_TRUE(test::records_whole(s.ed));
}

TEST(Mouse, TheWheelScrollsTheWindowUnderThePointer) {
  Session s(lines(100));
  s.type("C-x 2");
  Window* upper = s.ed.window_list;
  Window* lower = upper->next;
  s.show();
  Line* lower_top = lower->top_line;
  s.type_text(event('x', 4, lower->top_row + 2) + event('x', 4, lower->top_row + 2));  // two notches down
  s.show();
  Line* expected = lower_top;
  for (int i = 0; i < 6; ++i) expected = expected->next;
  EXPECT_EQ(lower->top_line, expected);
  EXPECT_EQ(s.ed.current_window, upper);  // the wheel chooses nothing
  EXPECT_EQ(s.point(), Pos(1, 0));
  s.type_text(event('w', 4, lower->top_row + 2));
  s.show();
  expected = lower_top;
  for (int i = 0; i < 3; ++i) expected = expected->next;
  EXPECT_EQ(lower->top_line, expected);
  // Scrolled past point, the window takes point with it.
  std::string notches;
  for (int i = 0; i < 5; ++i) notches += event('x', 4, 2);
  s.type_text(notches);
  s.show();
  int top = line_number(s.buffer(), upper->top_line);
  EXPECT_EQ(top, 16);               // fifteen lines went off the top
  EXPECT_GE(s.point().first, top);  // and point with them
  EXPECT_LT(s.point().first, top + upper->rows);
  EXPECT_TRUE(test::records_whole(s.ed));
}

TEST(Mouse, TheRightButtonCopiesYanksAndKills) {
  Session s({"alpha beta gamma"});
  s.type_text(event('e', 6, 0) + event('f', 10, 0));  // a drag over "beta"
  EXPECT_EQ(s.kill_text(), "beta");
  EXPECT_EQ(s.text(), "alpha beta gamma\n");

  s.type_text(right_click(16, 0));  // a click at the end: yanks there
  EXPECT_EQ(s.text(), "alpha beta gammabeta\n");
  s.type_text(event('e', 16, 0));  // and a second click kills what it yanked
  EXPECT_EQ(s.text(), "alpha beta gamma\n");
  EXPECT_EQ(s.kill_text(), "beta");
}

TEST(Mouse, ScreensAndTheMessageLine) {
  Session s({"text"});
  s.type_text(event('e', 0, 0));  // the top-left corner: a new screen
  EXPECT_EQ(s.ed.first_screen->name, "SCREEN0");
  EXPECT_EQ(s.message(), "[Switched to screen SCREEN0]");
  s.type_text(event('f', 0, 0));
  s.type_text(right_click(5, 24));  // on the message line: this screen goes
  EXPECT_EQ(s.ed.first_screen->name, "MAIN");
  EXPECT_EQ(s.ed.first_screen->next, nullptr);
  EXPECT_FALSE(s.ed.exit_requested);
  s.type_text(right_click(5, 24));  // the last one: the editor ends
  EXPECT_TRUE(s.ed.exit_requested);
}

}  // namespace
}  // namespace bp
