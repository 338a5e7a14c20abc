/*
 * Checks screen updating against a simulated terminal. s.show() runs a redraw and returns the
 * screen model with its rows, cells and cursor. take_output() returns the bytes sent since it was
 * last called, so a test can check both the result and how little was sent. A default session has
 * 80 columns, with text on rows 0 to 22, the mode line on row 23 and the message line on row 24.
 */
#include <gtest/gtest.h>

#include "display/display.h"
#include "display/message_line.h"
#include "session.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

std::vector<std::string> numbered_lines(int count, int width) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    // Each line starts with "line N " and is padded to width with letters chosen by position, so
    // every line's start is distinct.
    std::string line = "line " + std::to_string(i) + " ";
    while (static_cast<int>(line.size()) < width) line += static_cast<char>('a' + line.size() % 26);
    lines.push_back(line);
  }
  return lines;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  // Searching again from at + 1 also counts matches that overlap.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Display, ShowsTheBufferAndItsModeLine) {
  Session s({"hello", "world"});
  auto& screen = s.show();
  EXPECT_EQ(screen.row(0), "hello");
  EXPECT_EQ(screen.row(1), "world");
  EXPECT_EQ(screen.row(2), "");
  std::string mode = "==== Brindlepen 3.12 () == main ==";
  // The mode line is filled with '=' out to the full 80 columns.
  EXPECT_EQ(screen.row(23), mode + std::string(80 - mode.size(), '='));
  // The mode line in reverse video: black on grey, the colours exchanged.
  for (int c : {0, 40, 79}) {
    EXPECT_EQ(screen.cell(23, c).foreground, 0) << c;
    EXPECT_EQ(screen.cell(23, c).background, 7) << c;
  }
  // Text cells are drawn grey (7) on black (0), the reverse of the mode line.
  EXPECT_EQ(screen.cell(0, 0).foreground, 7);
  EXPECT_EQ(screen.cell(0, 0).background, 0);
  EXPECT_EQ(screen.cursor_row(), 0);
  EXPECT_EQ(screen.cursor_col(), 0);
}

TEST(Display, ModeLineShowsChangesModesAndFile) {
  Session s({"text"});
  // The '*' in the second column comes from the change made by typing x.
  s.buffer().modes = MODE_WRAP | MODE_MAGIC;
  s.buffer().file_name = "a.txt";
  s.type("x");
  std::string mode = "=*== Brindlepen 3.12 (WRAP MAGIC) == main == File: a.txt ";
  EXPECT_EQ(s.show().row(23), mode + std::string(80 - mode.size(), '='));
}

TEST(Display, TypingInTheMiddleSendsOnlyTheChangedSpan) {
  Session s(numbered_lines(30, 40));
  s.type("C-n C-n C-n C-n C-f C-f C-f C-f C-f C-f C-f C-f C-f C-f");
  s.buffer().flags |= BUFFER_CHANGED;  // so the mode line stays as it is
  s.show();
  s.take_output();
  s.type("X");
  s.show();
  std::string out = s.take_output();
  std::string line = s.buffer().first_line()->next->next->next->next->str();
  // The cursor is already where the character goes: no move before it.
  EXPECT_EQ(out, line.substr(10) + "\x1b[5;12H");
  EXPECT_LT(out.size(), 50u);
  EXPECT_EQ(s.screen().row(4), line);
}

TEST(Display, MovingSendsOnlyTheCursor) {
  Session s(numbered_lines(30, 40));
  s.show();
  s.take_output();
  s.type("C-n C-f");
  s.show();
  EXPECT_EQ(s.take_output(), "\x1b[2;2H");
}

TEST(Display, MovingPastTheBottomCentresPoint) {
  Session s(numbered_lines(60, 20));
  s.show();
  s.type("ESC 2 3 C-n");  // to line 24, below the 23 text rows
  auto& screen = s.show();
  EXPECT_EQ(screen.row(11).substr(0, 8), "line 24 ");
  EXPECT_EQ(screen.row(0).substr(0, 8), "line 13 ");
  EXPECT_EQ(screen.cursor_row(), 11);
}

TEST(Display, FullRedrawClearsTheTerminalFirst) {
  Session s({"one"});
  s.show();
  s.take_output();
  // The garbage mark forces a full repaint, which starts with the clear-to-end escape.
  mark_screen_garbage(s.ed);
  mark_all_windows(s.ed);
  s.show();
  std::string out = s.take_output();
  EXPECT_EQ(out.find("\x1b[0J"), 0u);
  EXPECT_EQ(s.screen().row(0), "one");
}

TEST(Display, UnchangedRowsAreNotSentAgain) {
  Session s({"one", "two"});
  s.show();
  s.take_output();
  // Marking the windows alone resends nothing, because each row is compared with what the terminal
  // already shows.
  mark_all_windows(s.ed);
  s.show();
  EXPECT_EQ(s.take_output(), "");  // everything already matches the terminal
}

TEST(Display, TrailingBlanksAreErasedWhenThatSavesEnough) {
  Session s({"word and more"});
  s.show();
  s.type("C-e");
  s.buffer().flags |= BUFFER_CHANGED;
  s.show();
  s.take_output();
  // A negative count deletes backwards from the end, leaving "word" and 9 cells to blank.
  ignore(delete_chars(s.ed, -9, false));  // "word" left: 9 blanks to clear
  s.show();
  std::string out = s.take_output();
  EXPECT_EQ(count(out, "\x1b[K"), 1);
  EXPECT_EQ(s.screen().row(0), "word");

  Session t({"word abc"});
  t.show();
  t.type("C-e");
  t.buffer().flags |= BUFFER_CHANGED;
  t.show();
  t.take_output();
  ignore(delete_chars(t.ed, -3, false));  // three blanks are cheaper written
  t.show();
  out = t.take_output();
  EXPECT_EQ(count(out, "\x1b[K"), 0);
  EXPECT_EQ(t.screen().row(0), "word");
}

TEST(Display, SidewaysScrollingOfTheWholeWindow) {
  Session s({std::string(100, 'x') + "END", "short"});
  s.type("C-e");
  auto& screen = s.show();
  EXPECT_EQ(s.ed.current_window->first_column, 25);  // point at column 103 shown at column 78
  EXPECT_EQ(screen.cursor_col(), 78);
  EXPECT_EQ(screen.row(0).substr(75), "END");
  EXPECT_EQ(screen.row(1), "");  // "short" is scrolled away as well
  // With the whole window scrolled sideways, the mode line shows the shift.
  EXPECT_NE(screen.row(23).find("[<25]"), std::string::npos);
  s.type("C-a");
  // C-a returns point to column 0, so the window scrolls back and "short" shows again.
  EXPECT_EQ(s.show().row(1), "short");
}

TEST(Display, ExtendedLineWhenSidewaysScrollingIsOff) {
  Session s({std::string(200, 'y'), "other line"});
  s.ed.settings.hscroll = false;
  s.type("ESC 1 5 0 C-f");
  auto& screen = s.show();
  // With hscroll off, only the current line is shifted, by line_shift, and its first cell shows
  // '$'.
  EXPECT_EQ(screen.cell(0, 0).text, "$");
  EXPECT_EQ(screen.row(1), "other line");
  EXPECT_EQ(screen.cursor_col(), 150 - s.ed.display.line_shift);
  EXPECT_GT(screen.cursor_col(), 0);
  EXPECT_LT(screen.cursor_col(), 79);
  s.type("C-n");
  auto& after = s.show();
  // Off the current line it is drawn from column 0 again, with '$' in the last column marking the
  // text beyond.
  EXPECT_EQ(after.row(0), std::string(79, 'y') + "$");  // drawn unshifted again
  EXPECT_EQ(s.ed.display.line_shift, 0);
}

TEST(Display, ExtendedLineCursorStaysVisibleOnANarrowTerminal) {
  Session s({std::string(60, 'z')}, 10, 12);
  s.ed.settings.hscroll = false;
  // For every point column from 10 to 59, the cursor never lands on the '$' in column 0 and stays
  // within the first 11 columns.
  for (int column = 10; column < 60; ++column) {
    s.ed.point().offset = column;
    s.ed.current_window->flags |= WINDOW_MOVE;
    auto& screen = s.show();
    EXPECT_GE(screen.cursor_col(), 1) << column;
    EXPECT_LE(screen.cursor_col(), 10) << column;
  }
}

struct ByteCase {
  std::string line;
  bool disphigh;
  std::string shown;
};

TEST(Display, EveryByteIsOneVisibleCellOrACaretForm) {
  // With disphigh on, a high byte shows as "^!" followed by the caret form of its low seven bits,
  // as in 0x81 giving ^!^A. A tab expands to column 8.
  const ByteCase cases[] = {
      {"a\x1b[31mb", false, "a^[[31mb"},  // a buffer's escape sequence is shown, not obeyed
      {"tab\there", false, "tab     here"},
      {"\x7f\x01", false, "^?^A"},
      {"caf\xe9", false, "café"},  // Latin-1 bytes as their characters
      {"x\x9by", false, "x?y"},    // C1 controls never reach the terminal raw
      {"\x81", true, "^!^A"},
      {"\x89", true, "^!^I"},
  };
  for (const ByteCase& c : cases) {
    Session s({c.line});
    s.ed.settings.disphigh = c.disphigh;
    EXPECT_EQ(s.show().row(0), c.shown) << c.line;
    EXPECT_FALSE(s.screen().cell(0, 0).reverse);
    // Neither the buffer's colour escape nor any other raw control byte reaches the terminal.
    EXPECT_EQ(s.take_output().find("\x1b[31m"), std::string::npos);
  }
}

TEST(Display, CursorFollowsTheShownColumns) {
  const std::tuple<std::string, bool, int> cases[] = {
      {"\x81x", true, 5}, {"\x89x", true, 5}, {"\x81x", false, 2}, {"\tx", false, 9}, {"\x01x", false, 3}};
  for (const auto& [line, disphigh, column] : cases) {
    Session s({line});
    s.ed.settings.disphigh = disphigh;
    s.type("C-f C-f");
    EXPECT_EQ(s.show().cursor_col(), column) << line;
  }
}

TEST(Display, AKeyWaitingPutsTheUpdateOff) {
  Session s({"one"});
  s.console.input.push_back('x');
  // A key waiting in input puts the update off unless the second argument forces it.
  update_display(s.ed, false);
  EXPECT_EQ(s.console.output.find("one"), std::string::npos);
  update_display(s.ed, true);
  EXPECT_NE(s.console.output.find("one"), std::string::npos);
}

TEST(Display, ColourChangeResendsTheWholeRow) {
  Session s({"one"});
  s.show();
  s.take_output();
  s.ed.current_window->foreground = 3;
  // WINDOW_HARD together with a new foreground repaints the row in colour 3, although its text is
  // the same.
  s.ed.current_window->flags |= WINDOW_HARD;
  auto& screen = s.show();
  EXPECT_EQ(screen.cell(0, 0).foreground, 3);
  EXPECT_EQ(screen.row(0), "one");
}

TEST(Display, FollowsATerminalResize) {
  Session s(numbered_lines(40, 10));
  s.show();
  // Thirty terminal rows leave 29 for term.rows, 28 window rows with the mode line on row 28, and
  // the last row for messages.
  s.console.resize(30, 100);
  auto& screen = s.show();
  EXPECT_EQ(s.ed.term.rows, 29);
  EXPECT_EQ(s.ed.term.cols, 100);
  EXPECT_EQ(s.ed.current_window->rows, 28);
  EXPECT_EQ(screen.row(27).substr(0, 7), "line 28");
  EXPECT_EQ(screen.row(28).substr(0, 4), "====");
  EXPECT_EQ(screen.row(28).size(), 100u);
  s.console.resize(10, 40);
  auto& small = s.show();
  EXPECT_EQ(s.ed.current_window->rows, 8);
  EXPECT_EQ(small.row(8).size(), 40u);
  message_write(s.ed, "[Key not bound]");
  EXPECT_EQ(s.screen().row(9), "[Key not bound]");
}

TEST(MessageLine, FormatsNumbersAndTexts) {
  // %D takes a 64-bit value, %x prints uppercase hex, %o prints octal, and %f prints the value
  // divided by 100 with two decimals. %% gives one '%', and text passed through %s is not
  // formatted again.
  EXPECT_EQ(format_message("Line %d of %D", {5, 70000}), "Line 5 of 70000");
  EXPECT_EQ(format_message("%x %o %d", {255, 8, -42}), "FF 10 -42");
  EXPECT_EQ(format_message("%d", {INT32_MIN}), "-2147483648");
  EXPECT_EQ(format_message("%D", {INT64_MIN}), "-9223372036854775808");
  EXPECT_EQ(format_message("%f|%f", {1234, 5}), "12.34|0.05");
  EXPECT_EQ(format_message("%%Out of memory %s", {"%d%s"}), "%Out of memory %d%s");
  EXPECT_EQ(format_message("ends with %", {}), "ends with ");
}

TEST(MessageLine, LongMessagesAndSilence) {
  Session s;
  s.show();
  message_write(s.ed, "%s", std::string(200, 'm'));
  EXPECT_EQ(s.screen().row(24), std::string(79, 'm'));  // the last column is never written
  // The stored message keeps only 127 characters.
  EXPECT_EQ(s.message(), std::string(127, 'm'));
  // With discmd false, message_write shows nothing. message_force still writes and leaves discmd
  // false.
  s.ed.message.discmd = false;
  message_write(s.ed, "[Aborted]");
  EXPECT_EQ(s.message(), std::string(127, 'm'));
  message_force(s.ed, "%%Forced");
  EXPECT_EQ(s.screen().row(24), "%Forced");
  EXPECT_FALSE(s.ed.message.discmd);
  message_write(s.ed, "%s", std::string("bad\x1b[2Jname\x9b"));
  s.ed.message.discmd = true;
  // Escape bytes in the argument are shown in caret form and 0x9B as '?', so the terminal never
  // receives them.
  message_write(s.ed, "[Reading %s]", std::string("bad\x1b[2Jname\x9b"));
  EXPECT_EQ(s.screen().row(24), "[Reading bad^[[2Jname?]");
}

}  // namespace
}  // namespace bp
