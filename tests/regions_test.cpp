// The region, the commands on it, ranges of lines and narrowing.
#include <gtest/gtest.h>

#include "commands/regions.h"
#include "files/file_commands.h"
#include "scratch.h"
#include "session.h"
#include "windows/screens.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

TEST(Region, IsFoundBetweenPointAndMarkWhicheverComesFirst) {
  Session s({"abc", "defg", "hi"});
  Region r;
  EXPECT_EQ(compute_region(s.ed, r), FALSE);
  EXPECT_EQ(s.message(), "No mark set in this window");
  s.type("C-f M-SPC C-n C-f");  // mark at (1,1), point at (2,2)
  ASSERT_EQ(compute_region(s.ed, r), TRUE);
  EXPECT_EQ(region_to_text(r), "bc\rde");
  s.type("C-x C-x");  // point and mark swapped: the same region
  ASSERT_EQ(compute_region(s.ed, r), TRUE);
  EXPECT_EQ(region_to_text(r), "bc\rde");
  s.type("M->");  // a mark at the end of the buffer
  s.type("M-SPC M-<");
  ASSERT_EQ(compute_region(s.ed, r), TRUE);
  EXPECT_EQ(r.size, 12);
  EXPECT_EQ(region_to_text(r), "abc\rdefg\rhi\r");
}

TEST(Region, KillCopyYankAndCase) {
  Session s({"one two", "three"});
  s.type("C-f C-f C-f C-f M-SPC C-n C-e C-w");
  EXPECT_EQ(s.text(), "one \n");
  EXPECT_EQ(s.kill_text(), "two\rthree");
  s.type("C-y");
  EXPECT_EQ(s.text(), "one two\nthree\n");
  s.type("M-SPC C-a M-w");  // a copy right after a yank starts a new kill
  EXPECT_EQ(s.message(), "[region copied]");
  EXPECT_EQ(s.kill_text(), "three");
  s.type("M-< M-SPC C-e C-x C-u");
  EXPECT_EQ(s.text(), "ONE TWO\nthree\n");
  s.type("C-f C-x C-l");  // point and mark in one place: nothing changes, no failure
  s.type("C-a C-x C-l");
  EXPECT_EQ(s.text(), "one two\nthree\n");
  Session same({"abc"});
  same.type("M-SPC C-w");
  EXPECT_EQ(same.text(), "abc\n");
}

TEST(Region, IndentAndUndentCountTheLinesItTouches) {
  Session s({"a", "bb", "#if", "cc", "d"});
  s.buffer().modes |= MODE_CMODE;
  s.type("C-n C-f M-SPC C-n C-n C-n C-a M-)");     // from the middle of line 2 to the start of line 5
  EXPECT_EQ(s.text(), "a\n\tbb\n#if\n\tcc\nd\n");  // "#" lines stay put in C mode
  s.type("C-x C-x ESC 3 M-)");
  EXPECT_EQ(s.text(), "a\n\t\t\t\tbb\n#if\n\t\t\t\tcc\nd\n");
  Session u({"\t x", "\t\t\ty"});
  u.type("M-SPC M-> C-u 2 M-(");
  EXPECT_EQ(u.text(), " x\n\ty\n");  // a space is never removed
}

struct TabCase {
  const char* what;
  std::string line;
  const char* keys;
  std::string text;
};

TEST(Region, TabsAndTrailingBlanks) {
  const TabCase cases[] = {
      {"detab a tab at offset 3", "abc\tx", "C-u 1 C-x C-d", "abc     x\n"},
      // The tab stop counts from the tab's offset, not its column: a control
      // byte before it shows two columns wide but counts one.
      {"detab after a control byte", "\x01\tx", "C-u 1 C-x C-d", "\x01       x\n"},
      {"entab eight spaces at the start", "        text", "C-u 1 C-x C-e", "\ttext\n"},
      {"entab leaves a single space", "abcdefg x", "C-u 1 C-x C-e", "abcdefg x\n"},
      // A run is turned into a tab only when a character after it is reached.
      {"entab leaves trailing blanks", "abcdefgh      ", "C-u 1 C-x C-e", "abcdefgh      \n"},
      {"entab stops a run at each tab stop", "ab          ", "C-u 1 C-x C-e", "ab\t    \n"},
      {"trim after point", "word   ", "C-f C-f C-f C-f C-u 1 C-x C-t", "word\n"},
      {"trim nothing after point", "word   ", "C-e C-u 1 C-x C-t", "word   \n"},
  };
  for (const TabCase& c : cases) {
    Session s({c.line});
    s.type(c.keys);
    EXPECT_EQ(s.text(), c.text) << c.what;
  }
  Session lines({"\ta", "\tb", "\tc"});
  lines.type("M-> C-p ESC - 2 C-x C-d");  // upward from the last line
  EXPECT_EQ(lines.text(), "\ta\n        b\n        c\n");
  Session no_mark({"\ta"});
  no_mark.type("C-x C-d");
  EXPECT_EQ(no_mark.text(), "\ta\n");
  EXPECT_EQ(no_mark.message(), "No mark set in this window");
}

TEST(Narrowing, HidesOutsideLinesAndWideningPutsThemBack) {
  Session s({"l1", "l2", "l3x", "l4", "l5", "l6", "l7y", "l8"});
  s.type("C-x 2");  // another window on the buffer
  Screen* other = create_screen(s.ed, "OTHER", s.buffer());
  ASSERT_NE(other, nullptr);
  ignore(select_screen(s.ed, other->next, false));  // back to the first screen
  s.type("C-n C-n C-f M-SPC C-n C-n C-n C-n C-f C-x <");
  EXPECT_EQ(s.message(), "[Buffer is narrowed]");
  EXPECT_EQ(s.text(), "l3x\nl4\nl5\nl6\n");
  EXPECT_EQ(s.point(), Pos(1, 0));
  for (Screen* screen = s.ed.first_screen; screen; screen = screen->next)
    for (Window* w = screen->first_window; w; w = w->next) {
      EXPECT_EQ(w->point.line, s.buffer().first_line());
      EXPECT_EQ(w->marks[5].line, s.buffer().first_line());
    }
  s.type("start SPC M-> end");  // edits at both ends
  EXPECT_EQ(s.text(), "start l3x\nl4\nl5\nl6\nend\n");
  s.type("C-x <");
  EXPECT_EQ(s.message(), "%This buffer is already narrowed");
  s.type("C-x >");
  EXPECT_EQ(s.message(), "[Buffer is widened]");
  EXPECT_EQ(s.text(), "l1\nl2\nstart l3x\nl4\nl5\nl6\nend\nl7y\nl8\n");
  EXPECT_TRUE(test::records_whole(s.ed));
  s.type("C-x >");
  EXPECT_EQ(s.message(), "%This buffer is not narrowed");
  s.type("C-a M-SPC C-f C-x <");
  EXPECT_EQ(s.message(), "%Must narrow at least 1 full line");
}

TEST(Narrowing, AReadDropsTheHiddenLines) {
  test::ScratchDir d;
  std::string file = d.write("new.txt", "fresh\n");
  Session s({"a", "b", "c"});
  s.type("C-n M-SPC C-n C-x <");
  ASSERT_TRUE(s.buffer().flags & BUFFER_NARROWED);
  EXPECT_EQ(read_into_buffer(s.ed, file, false), TRUE);
  EXPECT_FALSE(s.buffer().flags & BUFFER_NARROWED);
  EXPECT_EQ(s.buffer().narrowed_top, nullptr);
  EXPECT_EQ(s.buffer().narrowed_bottom, nullptr);
  EXPECT_EQ(s.text(), "fresh\n");  // the hidden lines are gone (and freed: the sanitizers would say)
}

}  // namespace
}  // namespace bp
