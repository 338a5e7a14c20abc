/*
 * Window, screen, pop-up and mode-line behaviour is exercised through test::Session, either by
 * typing key sequences or by calling the command functions directly. Results are then checked
 * against the window layout, the current window, the message line and the rendered screen. The
 * layout helper reads ed.window_list through its next links, so a Layout lists each window's top
 * row and text-row count in list order. Tests that read screen rows or cells call show() first so
 * the display has been updated. Most sessions start from numbered lines, so a Pos line number is
 * also the number in that line's text.
 */
#include <gtest/gtest.h>

#include "commands/motion.h"
#include "core/command_loop.h"
#include "display/display.h"
#include "input/pop_up.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"
#include "windows/screens.h"
#include "windows/windows.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

std::vector<std::string> numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// (top_row, rows) of each window, top to bottom.
std::vector<std::pair<int, int>> layout(Editor& ed) {
  std::vector<std::pair<int, int>> out;
  for (Window* w = ed.window_list; w; w = w->next) out.emplace_back(w->top_row, w->rows);
  return out;
}

using Layout = std::vector<std::pair<int, int>>;

TEST(Windows, LinesAbovePointCountFromTheTopLineToTheHeaderAtMost) {
  Session s(numbered(30));
  Window& window = *s.ed.current_window;
  // Follows number - 1 next links from the first line without any bounds check, so with 30 lines
  // the only numbers that make sense are 1 to 31.
  auto line = [&](int number) {  // 31 is the header
    Line* l = s.buffer().first_line();
    for (int i = 1; i < number; ++i) l = l->next;
    return l;
  };
  struct Case {
    int top, point, above;
  };
  const Case cases[] = {
      {1, 1, 0},    // point on the top line
      {1, 12, 11},  // below it
      {5, 5, 0},    // a scrolled window
      {25, 31, 6},  // point at the end of the buffer
      {20, 5, 11},  // point above the top: counted to the end, never round the ring
  };
  for (const Case& c : cases) {
    window.top_line = line(c.top);
    window.point = {line(c.point), 0};
    EXPECT_EQ(lines_above_point(window), c.above) << c.top << " " << c.point;
  }
}

// With 24 rows above the message line, a split gives 11 text rows plus a mode line for each
// window: 11 + 1 + 11 + 1 = 24.
TEST(Windows, SplitAndDeleteOthers) {
  Session s(numbered(50));
  s.type("C-x 2");
  EXPECT_EQ(layout(s.ed), (Layout{{0, 11}, {12, 11}}));
  auto& screen = s.show();
  EXPECT_EQ(screen.row(11).substr(0, 4), "====");  // the current window's mode line
  EXPECT_EQ(screen.row(23).substr(0, 4), "    ");  // the other's, filled with blanks
  EXPECT_EQ(screen.row(12), "line 1");
  s.type("C-x 1");
  EXPECT_EQ(layout(s.ed), (Layout{{0, 23}}));
  EXPECT_EQ(s.buffer().window_count, 1);
}

TEST(Windows, SplitKeepsPointVisibleAndHonoursTheArgument) {
  Session s(numbered(50));
  s.type("ESC 1 1 C-n C-x 2");  // point on row 11, under the new mode line: both windows scroll one line
  EXPECT_EQ(s.position({s.ed.current_window->top_line, 0}), Pos(2, 0));
  EXPECT_EQ(s.ed.current_window, s.ed.window_list);

  Session below(numbered(50));
  below.type("ESC 1 5 C-n C-x 2");  // point below the middle: the new window goes on top
  EXPECT_EQ(below.ed.current_window, below.ed.window_list->next);
  EXPECT_EQ(below.ed.current_window->top_row, 12);

  // The argument overrides that choice: 1 keeps the top window current even with point low, and 2
  // picks the bottom one.
  Session one(numbered(50));
  one.type("ESC 1 5 C-n C-u 1 C-x 2");
  EXPECT_EQ(one.ed.current_window, one.ed.window_list);
  Session two(numbered(50));
  two.type("C-u 2 C-x 2");
  EXPECT_EQ(two.ed.current_window, two.ed.window_list->next);
}

TEST(Windows, SmallWindowsCannotSplit) {
  // Six rows split into 2 + 1 + 2 + 1, and the second split is refused because two text rows
  // cannot be halved again.
  Session s(numbered(10), 7, 80);  // 6 rows above the message line
  s.type("C-x 2");
  EXPECT_EQ(layout(s.ed), (Layout{{0, 2}, {3, 2}}));
  s.type("C-x 2");
  EXPECT_EQ(s.message(), "Cannot split a 2 line window");
  // With mode lines off, the same direct call returns TRUE, so the size limit depends on modeflag.
  s.ed.settings.modeflag = false;
  EXPECT_EQ(split_current_window(s.ed, false, 1), TRUE);
}

TEST(Windows, GrowShrinkAndResize) {
  Session s(numbered(50));
  s.type("C-x ^");
  EXPECT_EQ(s.message(), "Only one window");
  s.type("C-x 2 C-u 3 C-x z");
  EXPECT_EQ(layout(s.ed), (Layout{{0, 14}, {15, 8}}));
  EXPECT_EQ(s.position({s.ed.window_list->next->top_line, 0}), Pos(4, 0));
  s.type("C-u 2 C-x C-z");
  EXPECT_EQ(layout(s.ed), (Layout{{0, 12}, {13, 10}}));
  // Growing by 10 from 12 would leave the lower window no rows, so the command is refused.
  s.type("C-u 1 0 C-x z");
  EXPECT_EQ(s.message(), "Impossible change");
  // With an argument, C-x w sets the size outright: 5 rows, and the other window takes the
  // remaining 17.
  s.type("C-u 5 C-x w");
  EXPECT_EQ(layout(s.ed), (Layout{{0, 5}, {6, 17}}));
  s.type("C-x o C-u 3 C-x z");  // the bottom window grows upwards
  EXPECT_EQ(layout(s.ed), (Layout{{0, 2}, {3, 20}}));
}

TEST(Windows, SelectByNumberAndDirection) {
  Session s(numbered(50));
  s.type("C-x 2 C-x 2");
  Window* first = s.ed.window_list;
  Window* last = first->next->next;
  // A negative number counts from the bottom, so -1 selects the last window. Plain C-x o and C-x p
  // then wrap around the ends of the list.
  s.type("C-u - 1 C-x o");
  EXPECT_EQ(s.ed.current_window, last);
  s.type("C-x o");
  EXPECT_EQ(s.ed.current_window, first);
  s.type("C-x p");
  EXPECT_EQ(s.ed.current_window, last);
  s.type("C-u 0 C-x o");
  EXPECT_EQ(s.message(), "Window number out of range");
  s.type("C-u 1 C-x p");  // counted from the bottom
  EXPECT_EQ(s.ed.current_window, last);
  EXPECT_EQ(current_window_number(s.ed), 3);
  EXPECT_EQ(window_count_of_screen(s.ed), 3);
}

TEST(Windows, DeleteGivesTheRowsToANeighbour) {
  Session s(numbered(50));
  s.type("C-x 0");
  EXPECT_EQ(s.message(), "Can not delete this window");
  // The first split halves the 23 rows into 11 and 11, and the second split halves the top 11 into
  // 5 + 1 + 5.
  s.type("C-x 2 C-x 2");  // 5, 5, 11
  EXPECT_EQ(layout(s.ed), (Layout{{0, 5}, {6, 5}, {12, 11}}));
  s.type("C-x 0");  // the top window: the one below takes its rows
  EXPECT_EQ(layout(s.ed), (Layout{{0, 11}, {12, 11}}));
  // After the delete, C-x o moves to the lower window; deleting it hands all 23 rows back to the
  // single window left.
  s.type("C-x o C-x 0");  // the bottom one: the one above
  EXPECT_EQ(layout(s.ed), (Layout{{0, 23}}));
}

TEST(Windows, SaveAndRestore) {
  Session s(numbered(50));
  s.type("C-x 2");
  // The top window is saved here, and C-x o then leaves it for the bottom one.
  ignore(save_window(s.ed, false, 1));
  s.type("C-x o");
  EXPECT_EQ(restore_window(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.ed.current_window, s.ed.window_list);
  // The current window is the saved top one at this point.
  s.type("C-x 0");  // the saved window goes
  EXPECT_EQ(restore_window(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.message(), "[No such window exists]");
  s.type("C-x 2");  // a new window may reuse the memory: still not the saved one
  EXPECT_EQ(restore_window(s.ed, false, 1), FALSE);
}

TEST(Windows, MoveTheViewAndScrollTheNextWindow) {
  Session s(numbered(100));
  s.type("C-u 1 0 C-x C-n");
  EXPECT_EQ(s.position({s.ed.current_window->top_line, 0}), Pos(11, 0));
  EXPECT_EQ(s.point(), Pos(22, 0));  // point was above the view: moved to its middle
  s.type("C-u 5 0 C-x C-p");
  EXPECT_EQ(s.position({s.ed.current_window->top_line, 0}), Pos(1, 0));  // stopped at the first line
  // A count larger than the buffer stops with the header as the top line.
  s.type("C-u 5 0 0 C-x C-n");
  EXPECT_EQ(s.ed.current_window->top_line, s.buffer().header);
  s.type("M-<");
  s.show();
  s.type("C-x 2 M-C-v");
  EXPECT_EQ(s.ed.current_window, s.ed.window_list);
  EXPECT_EQ(s.position(s.ed.window_list->next->point), Pos(10, 0));  // paged by 11 - 2 rows
  s.type("M-C-z");
  EXPECT_EQ(s.position(s.ed.window_list->next->point), Pos(1, 0));
}

TEST(Windows, RedrawDisplayPlacesPointsRow) {
  const std::pair<int, int> cases[] = {{1, 0}, {-1, 22}, {0, 11}, {50, 22}};
  for (auto [argument, row] : cases) {
    Session s(numbered(100));
    s.type("ESC 4 0 C-n");
    s.show();
    ignore(redraw_display(s.ed, true, argument));
    EXPECT_EQ(s.show().cursor_row(), row) << argument;
  }
}

TEST(ScreenSize, CommandsChangeTheLayout) {
  Session s(numbered(50));
  s.type("C-x 2 C-x 2");  // windows at 0, 6 and 12
  EXPECT_EQ(change_screen_size(s.ed, true, 2), FALSE);
  EXPECT_EQ(s.message(), "%Screen size out of range");
  // A size of 10 leaves 9 rows. The window at row 12 is dropped, and the one at row 6 is cut to 2
  // rows so that its mode line lands on row 8.
  EXPECT_EQ(change_screen_size(s.ed, true, 10), TRUE);
  EXPECT_EQ(layout(s.ed), (Layout{{0, 5}, {6, 2}}));
  EXPECT_EQ(s.ed.term.rows, 9);
  auto& screen = s.show();
  EXPECT_EQ(screen.row(8).substr(0, 4), "    ");
  // Going back to the full height gives the last window rows 6 to 22 (17 rows), with its mode line
  // on row 23.
  EXPECT_EQ(change_screen_size(s.ed, false, 0), TRUE);  // back to the whole terminal
  EXPECT_EQ(layout(s.ed), (Layout{{0, 5}, {6, 17}}));

  EXPECT_EQ(change_screen_width(s.ed, true, 9), FALSE);
  EXPECT_EQ(s.message(), "%Screen width out of range");
  EXPECT_EQ(change_screen_width(s.ed, true, 50), TRUE);
  EXPECT_EQ(s.ed.term.margin, 5);
  EXPECT_EQ(s.ed.term.scroll_size, 40);
  EXPECT_EQ(s.show().row(5).size(), 50u);
  // On the 80-column terminal with a 50-column screen, the largest column origin is 80 - 50 = 30,
  // so 31 is rejected and 30 is accepted.
  EXPECT_EQ(change_screen_column(s.ed, true, 31), FALSE);
  EXPECT_EQ(s.message(), "%Column origin out of range");
  EXPECT_EQ(change_screen_column(s.ed, true, 30), TRUE);
  EXPECT_EQ(change_screen_row(s.ed, true, 1), FALSE);
  EXPECT_EQ(s.message(), "%Row origin out of range");
}

TEST(ScreenSize, TerminalResizeKeepsTheWindowsInProportion) {
  Session s(numbered(50));
  s.type("C-x 2");
  s.show();
  // The top window keeps its 11 rows, and the bottom one takes rows 12 to 37, putting its mode
  // line on row 38 with row 39 left for messages.
  s.console.resize(40, 100);
  auto& screen = s.show();
  EXPECT_EQ(layout(s.ed), (Layout{{0, 11}, {12, 26}}));
  EXPECT_EQ(screen.row(11).size(), 100u);
  EXPECT_EQ(screen.row(38), "     Brindlepen 3.12 ()    main");  // the other mode line, blank-filled
  // The mode line's reverse colouring reaches the new last column, 99.
  EXPECT_EQ(screen.cell(38, 99).background, 7);
  // At 10 rows only 8 text rows are left, so the lower window, which starts on row 12, cannot
  // stay.
  s.console.resize(10, 60);
  s.show();
  EXPECT_EQ(layout(s.ed), (Layout{{0, 8}}));  // the lower window no longer fits
}

TEST(PopUp, ListingShowsThenGivesTheKeyBack) {
  Session s;
  Buffer* list = find_buffer(s.ed, "list", true, BUFFER_INVISIBLE);
  for (int i = 1; i <= 5; ++i) ignore(append_line(s.ed, *list, "entry " + std::to_string(i)));
  s.show();
  s.console.typed_ahead = false;
  // The queued 'x' is the key that ends the listing.
  s.console.input.push_back('x');
  EXPECT_EQ(pop_up_buffer(s.ed, *list), TRUE);
  auto& screen = s.screen();
  EXPECT_EQ(screen.row(0), "entry 1");
  // The separator follows the five entries on row 5 and is drawn only on screen.
  EXPECT_EQ(screen.row(5), std::string(42, '-'));
  EXPECT_EQ(list->line_count(), 5);  // the separator is not added to the buffer
  command_loop_step(s.ed);
  EXPECT_EQ(s.text(), "x\n");  // the key that ended the listing runs next
  EXPECT_EQ(s.show().row(0), "x");
}

TEST(PopUp, LongListingsPause) {
  Session s;
  Buffer* list = find_buffer(s.ed, "list", true, BUFFER_INVISIBLE);
  for (int i = 1; i <= 60; ++i) ignore(append_line(s.ed, *list, "entry " + std::to_string(i)));
  s.show();
  s.console.typed_ahead = false;
  // The two blanks go past pauses and the 'q' ends the listing. starved stays 0 because no read
  // goes past these three queued keys, and the 'q' is pushed back for the next command.
  for (char c : std::string("  q")) s.console.input.push_back(static_cast<unsigned char>(c));
  ignore(pop_up_buffer(s.ed, *list));
  EXPECT_EQ(s.screen().row(24), "--- more ---");
  EXPECT_EQ(s.console.starved, 0);
  EXPECT_TRUE(s.ed.keys.has_pushed_back);
  EXPECT_EQ(s.ed.keys.pushed_back, 'q');
}

TEST(PopUp, WithoutPopFlagAListingGoesInAWindow) {
  Session s(numbered(5));
  // With popflag off, the listing opens in a second window below, in view mode, with point on its
  // first line and its text starting on row 12.
  s.ed.settings.popflag = false;
  Buffer* list = find_buffer(s.ed, "list", true, BUFFER_INVISIBLE);
  ignore(append_line(s.ed, *list, "listed"));
  EXPECT_EQ(pop_up_buffer(s.ed, *list), TRUE);
  EXPECT_EQ(s.ed.window_list->next->buffer, list);
  EXPECT_TRUE(list->modes & MODE_VIEW);
  EXPECT_EQ(s.ed.window_list->next->point.line, list->first_line());
  EXPECT_EQ(s.show().row(12), "listed");
}

TEST(ModeLine, PositionTimeAndHighlight) {
  Session s({"one", "two", "three more"});
  s.ed.settings.posflag = true;
  s.type("C-n C-n C-f C-f C-f C-f C-x 2");
  auto& screen = s.show();
  EXPECT_NE(screen.row(11).find("L:3 C:4 "), std::string::npos);
  EXPECT_EQ(screen.row(23).find("L:"), std::string::npos);  // the current window's only
  s.ed.settings.timeflag = true;
  // Marks the mode lines for redraw so that the changed timeflag shows on the next update.
  mark_mode_lines(s.ed);
  auto& timed = s.show();
  EXPECT_EQ(timed.row(11).find("] ("), std::string::npos);
  EXPECT_NE(timed.row(23).find("] ("), std::string::npos);  // the bottom window's only
}

TEST(ModeLine, HighlightShowsTheRegionInReverse) {
  Session s({"abcdef", "ghijkl"});
  // Marks 10 and 11 are set at (1, 1) and (2, 2). The reversed cells that follow run from the
  // first mark through the second line's column 2, and stop at column 3.
  s.type("C-f C-u 1 0 M-SPC C-n C-f C-f C-u 1 1 M-SPC");
  auto& screen = s.show();
  s.show();  // the next update sends every highlighted row
  EXPECT_EQ(screen.cell(0, 0).background, 0);
  EXPECT_EQ(screen.cell(0, 1).background, 7);  // reverse: the colours exchanged
  EXPECT_EQ(screen.cell(0, 5).background, 7);
  EXPECT_EQ(screen.cell(1, 2).background, 7);
  EXPECT_EQ(screen.cell(1, 3).background, 0);
  // Setting hilight to 15 and marking every window for redraw removes the reverse colouring, as
  // the next check shows.
  s.ed.settings.hilight = 15;
  mark_all_windows(s.ed);
  s.show();
  EXPECT_EQ(s.show().cell(0, 1).background, 0);
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

TEST(Screens, EachScreenTakesTheNewSizeWhenItBecomesCurrent) {
  test::Session s(numbered(50));
  Screen* second = create_screen(s.ed, "SECOND", s.buffer());
  s.type("C-x 2");  // two windows on MAIN
  s.show();
  // At 12 rows, MAIN has 10 text rows left, so only its top window remains.
  s.console.resize(12, 60);
  s.show();
  EXPECT_EQ(layout(s.ed), (Layout{{0, 10}}));  // MAIN: the lower window no longer fits
  // SECOND was made at 25 rows and is fitted to 12 rows and 60 columns only when it is selected.
  ASSERT_EQ(select_screen(s.ed, second, true), TRUE);
  EXPECT_EQ(s.message(), "[Switched to screen SECOND]");
  EXPECT_EQ(layout(s.ed), (Layout{{0, 10}}));  // made at 25 rows, now fitted to 12
  EXPECT_EQ(s.ed.term.cols, 60);
  auto& screen = s.show();
  EXPECT_EQ(screen.row(10).size(), 60u);
  EXPECT_EQ(screen.row(0), "line 1");
  s.console.resize(30, 90);
  s.show();
  EXPECT_EQ(layout(s.ed), (Layout{{0, 28}}));
}

}  // namespace
}  // namespace bp
