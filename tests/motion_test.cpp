/*
 * Drives the motion and mark commands both directly, as command functions called with a flag and a
 * count, and through typed keys, checking where point ends and what status comes back. Positions
 * are a 1-based line number and a byte offset; one past the last line, as Pos(4, 0) for three
 * lines, is where point sits at the end of the buffer.
 */
#include <gtest/gtest.h>

#include "commands/motion.h"
#include "session.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// One table row: the buffer's lines, where point starts, the command with its flag f and count n,
// and where point and the returned status must end up.
struct MotionCase {
  const char* name;
  std::vector<std::string> lines;
  Pos start;
  CommandFunction command;
  bool f;
  int n;
  Pos end;
  Status status;
};

const std::vector<std::string> three = {"abc", "de", "fghij"};

TEST(Motion, CommandsWithCounts) {
  const MotionCase cases[] = {
      {"forward 2", three, {1, 1}, forward_character, true, 2, {1, 3}, TRUE},
      {"forward over a break", three, {1, 2}, forward_character, true, 3, {2, 1}, TRUE},
      {"forward to the end", three, {3, 5}, forward_character, false, 1, {4, 0}, TRUE},
      {"forward past the end", three, {3, 4}, forward_character, true, 5, {4, 0}, FALSE},
      {"forward 0", three, {1, 1}, forward_character, true, 0, {1, 1}, TRUE},
      {"forward -1", three, {2, 0}, forward_character, true, -1, {1, 3}, TRUE},
      {"backward past the start", three, {1, 1}, backward_character, true, 3, {1, 0}, FALSE},
      {"backward -2", three, {1, 2}, backward_character, true, -2, {2, 0}, TRUE},
      {"next line", three, {1, 2}, next_line, false, 1, {2, 2}, TRUE},
      {"next line from the last", three, {3, 2}, next_line, false, 1, {4, 0}, TRUE},
      {"next line at the end", three, {4, 0}, next_line, false, 1, {4, 0}, FALSE},
      {"next line -1", three, {2, 1}, next_line, true, -1, {1, 1}, TRUE},
      {"next line 0", three, {2, 1}, next_line, true, 0, {2, 1}, TRUE},
      {"previous line from the first", three, {1, 2}, previous_line, false, 1, {1, 2}, FALSE},
      {"previous line 5", three, {3, 4}, previous_line, true, 5, {1, 3}, TRUE},
      {"end of line", three, {3, 1}, end_of_line, false, 1, {3, 5}, TRUE},
      {"beginning of line", three, {3, 3}, beginning_of_line, false, 1, {3, 0}, TRUE},
      {"end of file", three, {1, 1}, end_of_file, false, 1, {4, 0}, TRUE},
      {"beginning of file", three, {3, 3}, beginning_of_file, false, 1, {1, 0}, TRUE},
      {"goto line 3", three, {1, 1}, goto_line, true, 3, {3, 0}, TRUE},
      {"goto line 9", three, {1, 1}, goto_line, true, 9, {4, 0}, TRUE},
      {"goto line 0", three, {2, 1}, goto_line, true, 0, {2, 1}, FALSE},
      {"goto line in an empty buffer", {}, {1, 0}, goto_line, true, 1, {1, 0}, FALSE},
  };
  for (const MotionCase& c : cases) {
    Session s(c.lines);
    // Point is placed by walking from the first line start.first - 1 times and then setting the
    // offset, so {2, 0} lands at the start of "de".
    s.ed.point() = {s.buffer().first_line(), 0};
    for (int i = 1; i < c.start.first; ++i) s.ed.point().line = s.ed.point().line->next;
    s.ed.point().offset = c.start.second;
    EXPECT_EQ(c.command(s.ed, c.f, c.n), c.status) << c.name;
    EXPECT_EQ(s.point(), c.end) << c.name;
  }
}

TEST(Motion, GoalColumnSurvivesShortLinesAndTabs) {
  Session s({"abcdefgh", "ab", "abcdefgh"});
  s.type("C-e C-b C-b");  // column 6
  s.type("C-n C-n");
  EXPECT_EQ(s.point(), Pos(3, 6));
  s.type("C-p");
  EXPECT_EQ(s.point(), Pos(2, 2));

  // A tab fills display columns 0 through 7: a goal column inside it lands on the tab at offset 0,
  // and a goal column of 8 lands on the x after it.
  Session t({"abcdef", "\tx"});
  t.type("C-f C-f C-f C-f C-f C-n");  // goal column 5 lands on the tab covering 0-7
  EXPECT_EQ(t.point(), Pos(2, 0));
  Session u({"abcdefghij", "\tx"});
  u.type("ESC 8 C-f C-n");  // goal column 8 is after it
  EXPECT_EQ(u.point(), Pos(2, 1));
}

TEST(Motion, GotoLineAsksWithoutAnArgument) {
  Session s({"one", "two", "three"});
  s.type("M-g 3 RET");
  EXPECT_EQ(s.point(), Pos(3, 0));
  s.type("M-g C-g");
  EXPECT_EQ(s.message(), "[Aborted]");
  EXPECT_EQ(s.point(), Pos(3, 0));
  s.type("ESC 2 M-g");
  EXPECT_EQ(s.point(), Pos(2, 0));
}

TEST(Motion, PagesScrollByTheWindowLessTheOverlap) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 100; ++i) lines.push_back("line " + std::to_string(i));
  Session s(lines);
  s.type("C-v");  // 23 rows less an overlap of 2
  EXPECT_EQ(s.point(), Pos(22, 0));
  EXPECT_EQ(s.position({s.ed.current_window->top_line, 0}), Pos(22, 0));
  s.type("C-u 3 C-v");  // three lines, not three pages
  EXPECT_EQ(s.point(), Pos(25, 0));
  s.ed.settings.overlap = 0;
  s.type("C-z");
  EXPECT_EQ(s.point(), Pos(2, 0));
  s.type("C-z");
  EXPECT_EQ(s.point(), Pos(1, 0));
  s.type("ESC - 5 C-z");  // a negative count pages the other way
  EXPECT_EQ(s.point(), Pos(6, 0));
  // A count of 1000, more than the buffer's 100 lines, still returns TRUE and leaves point one
  // past the last line.
  EXPECT_EQ(next_page(s.ed, true, 1000), TRUE);
  EXPECT_EQ(s.point(), Pos(101, 0));  // stopped at the end
}

TEST(Motion, Paragraphs) {
  Session s({"first para", "still first", "", "second para", "more", "", "third"});
  // M-n goes to the end of a paragraph's last line, (2, 11) after "still first", and the next M-n
  // skips the blank line to the end of "more".
  s.type("M-n");
  EXPECT_EQ(s.point(), Pos(2, 11));
  s.type("M-n");
  EXPECT_EQ(s.point(), Pos(5, 4));
  s.type("M-p");
  EXPECT_EQ(s.point(), Pos(4, 0));
  s.type("M-p");  // at the first character of a paragraph: the one before
  EXPECT_EQ(s.point(), Pos(1, 0));
  s.type("ESC 2 M-n");
  EXPECT_EQ(s.point(), Pos(5, 4));

  Session f({".pp", "text", "more", ".pp", "next"});
  f.ed.settings.fmtlead.assign(1, '.');
  f.ed.point() = {f.buffer().header->prev, 2};
  f.type("M-p");  // a line after a formatter line starts a paragraph
  EXPECT_EQ(f.point(), Pos(5, 0));
}

TEST(Marks, SetVisitExchangeAndRemove) {
  Session s({"abcdef", "ghij"});
  s.type("C-f C-f M-SPC");
  EXPECT_EQ(s.message(), "[Mark 0 set]");
  s.type("C-n C-x C-x");
  EXPECT_EQ(s.point(), Pos(1, 2));
  EXPECT_EQ(s.position(s.ed.current_window->marks[0]), Pos(2, 2));
  // The count 18 is reduced into the 0-15 range of marks, giving mark 2, which M-C-g with a count
  // of 2 then visits from the line's end.
  s.type("C-u 1 8 M-.");
  EXPECT_EQ(s.message(), "[Mark 2 set]");
  s.type("C-e ESC 2 M-C-g");
  EXPECT_EQ(s.point(), Pos(1, 2));
  s.type("ESC 2 C-x SPC");
  EXPECT_EQ(s.message(), "[Mark 2 removed]");
  // Once removed, visiting mark 2 fails with a message; exchanging with mark 5, never set, fails
  // the same way.
  EXPECT_EQ(goto_mark(s.ed, true, 2), FALSE);
  EXPECT_EQ(s.message(), "No mark 2 in this window");
  EXPECT_EQ(exchange_point_and_mark(s.ed, true, 5), FALSE);
  EXPECT_EQ(s.message(), "No mark 5 in this window");
  s.type("C-u - 1 M-SPC");  // negative numbers are reduced into 0-15 as well
  EXPECT_EQ(s.message(), "[Mark 15 set]");
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

TEST(Motion, TheMostNegativeCountIsSafe) {
  test::Session s({"abc", "def"});
  s.type("C-u - 2 1 4 7 4 8 3 6 4 8 C-b");  // the count wraps to the most negative
  EXPECT_EQ(s.point(), test::Pos(3, 0));    // as far forward as it goes
  // Each of these eight commands gets INT32_MIN with the flag set; only that none misbehaves is
  // checked, not where point ends.
  for (CommandFunction c : {forward_character, backward_character, next_line, previous_line, next_page, previous_page,
                            next_paragraph, previous_paragraph})
    ignore(c(s.ed, true, INT32_MIN));
  SUCCEED() << "no undefined arithmetic under the sanitizers";
}

}  // namespace
}  // namespace bp
