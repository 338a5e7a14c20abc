// Words and paragraphs as typed.
#include <gtest/gtest.h>

#include "session.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// Each case starts a fresh session from lines and types keys. It then expects the whole text, with
// a trailing newline on each line, and point as Pos(line from 1, column from 0).
struct WordCase {
  const char* what;
  std::vector<std::string> lines;
  const char* keys;
  std::string text;
  Pos point;
};

TEST(Words, MotionCaseAndDeletion) {
  const WordCase cases[] = {
      {"next-word from inside a word", {"alpha beta gamma"}, "C-f C-f M-f", "alpha beta gamma\n", Pos(1, 6)},
      {"next-word with a count", {"alpha beta gamma"}, "C-u 2 M-f", "alpha beta gamma\n", Pos(1, 11)},
      {"next-word crosses lines", {"alpha", "  beta"}, "M-f", "alpha\n  beta\n", Pos(2, 2)},
      {"previous-word from inside a word", {"alpha beta"}, "C-e C-b C-b M-b", "alpha beta\n", Pos(1, 6)},
      {"a negative next-word goes back", {"alpha beta"}, "C-e ESC - 2 M-f", "alpha beta\n", Pos(1, 0)},
      {"underscores and digits are in words", {"a_1 b"}, "M-f", "a_1 b\n", Pos(1, 4)},
      {"capitalize", {"hELLO world"}, "M-c", "Hello world\n", Pos(1, 5)},
      {"upper-case two words", {"one two three"}, "C-u 2 M-u", "ONE TWO three\n", Pos(1, 7)},
      {"lower-case from the middle of a word", {"ONE TWO"}, "C-f M-l", "One TWO\n", Pos(1, 3)},
      {"delete-next-word 0 keeps the next blank", {"  foo bar"}, "C-u 0 M-d", " bar\n", Pos(1, 0)},
      {"delete-next-word 1 takes the blank", {"  foo bar"}, "M-d", "bar\n", Pos(1, 0)},
      {"delete-previous-word", {"foo bar "}, "C-e M-C-h", "foo \n", Pos(1, 4)},
      {"delete-previous-word at the buffer's start", {"foo"}, "C-e M-C-h", "\n", Pos(1, 0)},
  };
  for (const WordCase& c : cases) {
    Session s(c.lines);
    s.type(c.keys);
    EXPECT_EQ(s.text(), c.text) << c.what;
    EXPECT_EQ(s.point(), c.point) << c.what;
  }
  // Two word kills in a row end up as one kill: "one " then "two ".
  Session k({"one two three"});
  k.type("M-d M-d");  // consecutive word kills collect
  EXPECT_EQ(k.kill_text(), "one two ");
}

TEST(Words, TypingPastTheFillColumnWraps) {
  Session s;
  s.buffer().modes |= MODE_WRAP;
  s.ed.settings.fillcol = 10;
  // The blank typed after "brown" passes column 10, so the line breaks at the blank before "brown"
  // and the blank is dropped.
  s.type_text("the quick brown fox ");
  EXPECT_EQ(s.text(), "the quick\nbrown fox \n");
  Session long_word;
  long_word.buffer().modes |= MODE_WRAP;
  long_word.ed.settings.fillcol = 5;
  long_word.type_text("abcdefghij ");  // no blank to break at: a new line opens
  EXPECT_EQ(long_word.text(), "abcdefghij\n \n");
}

struct FillCase {
  const char* what;
  std::vector<std::string> lines;
  int fill_column;
  std::string text;
};

TEST(Paragraphs, FillKeepsEveryByteAndBreaksOnlyAtBlanks) {
  const FillCase cases[] = {
      {"three short lines", {"aa", "bb", "cc"}, 72, "aa bb cc\n"},
      {"a paragraph before another", {"aa", "bb", "", "cc"}, 72, "aa bb\n\ncc\n"},
      {"a long word stays whole", {"abcdefghij kl"}, 5, "abcdefghij\nkl\n"},
      {"breaks at the fill column", {"one two three four five"}, 10, "one two\nthree four\nfive\n"},
      {"a NUL byte and a CR survive", {std::string("a\0b c\rd", 7), "e"}, 72, std::string("a\0b c\rd e\n", 10)},
      // A tab counts to the next multiple of 8, whatever $hardtab says.
      {"tabs count to eight", {"ab\tcd ef"}, 10, "ab\tcd\nef\n"},
  };
  // hardtab is set to 4 in every case, so the tab case shows that the fill does not use it.
  for (const FillCase& c : cases) {
    Session s(c.lines);
    s.ed.settings.fillcol = c.fill_column;
    s.ed.settings.hardtab = 4;
    s.type("M-q");
    EXPECT_EQ(s.text(), c.text) << c.what;
    EXPECT_TRUE(test::records_whole(s.ed)) << c.what;
  }
  Session point_kept({"one two", "three"});
  point_kept.type("C-n C-f C-f M-q");  // on the "r" of three
  EXPECT_EQ(point_kept.text(), "one two three\n");
  EXPECT_EQ(point_kept.point(), Pos(1, 10));
  Session no_words({"", "...", ""});
  // "..." has no word characters, so the fill leaves the text as it is.
  no_words.type("C-n M-q");
  EXPECT_EQ(no_words.text(), "\n...\n\n");
  Session no_column({"a"});
  no_column.ed.settings.fillcol = 0;
  no_column.type("M-q");
  EXPECT_EQ(no_column.message(), "No fill column set");
}

TEST(Paragraphs, KillAndCount) {
  Session s({"one two", "three", "", "four", "", "five"});
  // The first kill takes the first paragraph together with the blank line after it, which leaves
  // "four".
  s.type("M-C-w");
  EXPECT_EQ(s.text(), "four\n\nfive\n");
  s.type("C-u 5 M-C-w");  // more paragraphs than there are: stops when nothing is left
  EXPECT_EQ(s.text(), "");
  Session c({"one two"});
  // The region covers "one two": 7 characters over 2 words gives an average of 7 / 2 = 3.50.
  c.type("M-SPC C-e M-C-c");
  EXPECT_EQ(c.message(), "Words 2 Chars 7 Lines 1 Avg chars/word 3.50");
  Session lines({"a b", "c"});
  // The region runs to the buffer's end: 6 characters over 3 words gives 2.00, and the line count
  // is 3.
  lines.type("M-SPC M-> M-C-c");
  EXPECT_EQ(lines.message(), "Words 3 Chars 6 Lines 3 Avg chars/word 2.00");
}

}  // namespace
}  // namespace bp
