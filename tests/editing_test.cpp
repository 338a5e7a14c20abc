// The editing commands as typed: text, point and the kill ring afterwards.
#include <gtest/gtest.h>

#include "commands/editing.h"
#include "session.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

struct EditCase {
  const char* what;
  std::vector<std::string> lines;
  const char* keys;
  std::string text;  // the buffer afterwards, each line followed by "\n"
  Pos point;
};

TEST(Editing, KeysChangeTextAndPoint) {
  const EditCase cases[] = {
      {"Enter splits the line", {"abcd"}, "C-f C-f RET", "ab\ncd\n", Pos(2, 0)},
      {"Enter with a count", {"ab"}, "C-f C-u 3 RET", "a\n\n\nb\n", Pos(4, 0)},
      {"Enter with a negative count does nothing", {"ab"}, "C-f ESC - RET", "ab\n", Pos(1, 1)},
      {"open-line leaves point", {"ab"}, "C-f C-u 2 C-o", "a\n\nb\n", Pos(1, 1)},
      {"newline-and-indent rebuilds the indentation", {"\t  x"}, "C-e C-j y", "\t  x\n\t  y\n", Pos(2, 4)},
      {"newline-and-indent ignores $softtab", {"          x"}, "C-e C-j", "          x\n\t  \n", Pos(2, 3)},
      {"Backspace joins lines", {"ab", "cd"}, "C-n DEL", "abcd\n", Pos(1, 2)},
      {"Delete at the end of a line joins", {"ab", "cd"}, "C-e C-d", "abcd\n", Pos(1, 2)},
      {"a negative Delete deletes backward", {"abcd"}, "C-e ESC - 2 C-d", "ab\n", Pos(1, 2)},
      {"Backspace at the start of the buffer", {"ab"}, "DEL", "ab\n", Pos(1, 0)},
      {"transpose at the end of a line", {"ab"}, "C-e C-t", "ba\n", Pos(1, 2)},
      {"transpose between two characters", {"ab"}, "C-f C-t", "ba\n", Pos(1, 1)},
      {"transpose at the start does nothing", {"ab"}, "C-t", "ab\n", Pos(1, 0)},
      {"quote a control character", {""}, "C-q C-a C-u 2 C-q C-m", "\x01\r\r\n", Pos(1, 3)},
      {"delete-blank-lines on the first of three", {"a", "", "", "", "b"}, "C-n C-x C-o", "a\nb\n", Pos(2, 0)},
      {"delete-blank-lines in the middle of them", {"a", "", "", "", "b"}, "C-n C-n C-x C-o", "a\nb\n", Pos(2, 0)},
      {"delete-blank-lines after text", {"a", "", "", "b"}, "C-x C-o", "a\nb\n", Pos(2, 0)},
      {"delete-blank-lines at the end of the buffer", {"a", "", ""}, "M-> C-x C-o", "a\n", Pos(2, 0)},
      {"Tab inserts a tab", {"ab"}, "C-f TAB", "a\tb\n", Pos(1, 2)},
      {"soft tabs fill to the next stop", {"abcdef"}, "C-u 4 TAB C-e TAB x", "abcdef  x\n", Pos(1, 9)},
  };
  for (const EditCase& c : cases) {
    Session s(c.lines);
    s.type(c.keys);
    EXPECT_EQ(s.text(), c.text) << c.what;
    EXPECT_EQ(s.point(), c.point) << c.what;
  }
}

TEST(Editing, DeletingWithACountKillsAndKillsCollect) {
  Session s({"abcdef", "ghi"});
  s.type("C-f C-f C-f C-f C-u 2 C-d");  // with an argument: into the kill ring
  EXPECT_EQ(s.kill_text(), "ef");
  // A kill right after a kill joins it. Backspace moves back and deletes
  // forward, so its text goes after what the slot holds.
  s.type("C-u 2 DEL");
  EXPECT_EQ(s.text(), "ab\nghi\n");
  EXPECT_EQ(s.kill_text(), "efcd");
  s.type("C-b C-d");  // without an argument nothing goes to the ring
  EXPECT_EQ(s.text(), "a\nghi\n");
  EXPECT_EQ(s.kill_text(), "efcd");
  Session k({"one", "two"});
  k.type("C-k C-k");  // the line's text, then its line break, in one kill
  EXPECT_EQ(k.kill_text(), "one\r");
  EXPECT_EQ(k.text(), "two\n");
}

TEST(Editing, CModeIndentsAfterBracesAndPlacesClosingBraces) {
  Session s({"int main() {"});
  s.buffer().modes |= MODE_CMODE;
  s.ed.settings.tpause = 0;
  s.type("C-e RET return SPC 0; RET }");
  EXPECT_EQ(s.text(), "int main() {\n\treturn 0;\n}\n");
  Session nested({"\tif (x) {", "\t\ty();", "\t\t"});
  nested.buffer().modes |= MODE_CMODE;
  nested.ed.settings.tpause = 0;
  nested.type("M-> C-p C-e }");  // a closing brace on a blank line goes to its partner's indentation
  EXPECT_EQ(nested.text(), "\tif (x) {\n\t\ty();\n\t}\n");
  Session hash({"    "});
  hash.buffer().modes |= MODE_CMODE;
  hash.type("C-e # define X");  // "#" after blanks only starts the line
  EXPECT_EQ(hash.text(), "#defineX\n");
  Session text_after({"a {b"});
  text_after.buffer().modes |= MODE_CMODE;
  text_after.type("C-f C-f C-f RET");  // text follows point: no indentation
  EXPECT_EQ(text_after.text(), "a {\nb\n");
}

TEST(Editing, FencesFindTheirPartners) {
  Session s({"f(a[1], (b)) x"});
  s.type("C-f M-C-f");
  EXPECT_EQ(s.point(), Pos(1, 11));  // on the ")" that closes the first "("
  s.type("M-C-f");
  EXPECT_EQ(s.point(), Pos(1, 1));
  s.type("C-e M-C-f");  // not on a fence: a beep, point stays
  EXPECT_EQ(s.point(), Pos(1, 14));
  Session open({"((a)"});
  open.type("M-C-f");  // no partner
  EXPECT_EQ(open.point(), Pos(1, 0));
  EXPECT_NE(open.take_output().find('\a'), std::string::npos);
}

TEST(Editing, TypingAClosingFenceInCModeShowsItsPartnerUntilAKey) {
  Session s({"x = (a + b"});
  s.buffer().modes |= MODE_CMODE;
  s.ed.settings.tpause = 1000;  // ten seconds, unless a key comes
  s.console.typed_ahead = true;
  s.type("C-e ) ;");  // the ";" typed ahead ends the pause at once
  EXPECT_EQ(s.text(), "x = (a + b);\n");
  EXPECT_EQ(s.point(), Pos(1, 12));
}

TEST(Editing, ModesAndColours) {
  Session s;
  s.buffer().modes |= MODE_REP;
  s.type("C-x m over RET");
  EXPECT_EQ(s.buffer().modes & (MODE_OVER | MODE_REP), MODE_OVER);
  s.type("C-x C-m OVER RET");
  EXPECT_EQ(s.buffer().modes & MODE_OVER, 0);
  s.type("C-x m bogus RET");
  EXPECT_EQ(s.message(), "No such mode!");
  s.type("C-x m Red RET");  // a capital: the text's colour
  EXPECT_EQ(s.ed.current_window->foreground, 1);
  s.type("C-x m lblue RET");  // lower case: the background
  EXPECT_EQ(s.ed.current_window->background, 12);
  s.type("M-m wrap RET");
  EXPECT_EQ(s.ed.global_modes, MODE_WRAP);
  EXPECT_EQ(s.buffer().modes & MODE_WRAP, 0);  // global modes are for buffers made later
}

TEST(Editing, BufferPositionAndMessages) {
  Session empty;
  empty.type("C-x =");
  EXPECT_EQ(empty.message(), "Line 1/1 Col 0/0 Char 0/0 (0%) char = 0xD");
  Session s({"ab\tc", "de"});
  s.type("C-e C-x =");
  EXPECT_EQ(s.message(), "Line 1/3 Col 9/9 Char 4/8 (50%) char = 0xD");
  s.type("C-u 50 C-x f");
  EXPECT_EQ(s.ed.settings.fillcol, 50);
  EXPECT_EQ(s.message(), "[Fill column is 50]");
}

TEST(Editing, StringsAreInsertedAndOverwrittenWithCounts) {
  Session s({"xyz"});
  s.console.input.clear();
  for (char c : test::key_bytes("ab ESC")) s.console.input.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(insert_string(s.ed, true, -2), TRUE);  // a negative count counts as its size
  EXPECT_EQ(s.text(), "ababxyz\n");
  for (char c : test::key_bytes("Q ESC")) s.console.input.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(overwrite_string(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.text(), "ababQyz\n");
  // A tab is overwritten only at an offset of 7 modulo 8, whatever its column.
  struct TabCase {
    std::string line;
    int offset;
    std::string text;
  };
  const TabCase tabs[] = {
      {"a\tb", 1, "aX\tb\n"}, {"abcdefg\tx", 7, "abcdefgXx\n"}, {"\x01\x01\x01\tb", 3, "\x01\x01\x01X\tb\n"}};
  for (const TabCase& c : tabs) {
    Session t({c.line});
    t.ed.point().offset = c.offset;
    for (char ch : test::key_bytes("X ESC")) t.console.input.push_back(static_cast<unsigned char>(ch));
    EXPECT_EQ(overwrite_string(t.ed, false, 1), TRUE);
    EXPECT_EQ(t.text(), c.text) << c.offset;
  }
}

TEST(Editing, ColumnsCountTabsAndControlBytesButNotHighBytes) {
  // point_column leaves $disphigh aside on purpose: columns of text are
  // the same whatever the display shows.
  struct ColumnCase {
    std::string line;
    int offset;
    bool disphigh;
    int column;
  };
  const ColumnCase cases[] = {
      {"\tx", 1, false, 8},  {"a\tx", 2, false, 8},   {"\x01x", 1, false, 2},
      {"\x81x", 1, true, 1}, {"  \tab", 4, false, 9},
  };
  for (const ColumnCase& c : cases) {
    Session s({c.line});
    s.ed.settings.disphigh = c.disphigh;
    s.ed.point().offset = c.offset;
    EXPECT_EQ(point_column(s.ed, false), c.column) << c.line;
  }
  Session s({"  \tab"});
  s.ed.point().offset = 4;
  EXPECT_EQ(point_column(s.ed, true), 8);  // where the text starts
  EXPECT_EQ(move_to_column(s.ed, 9), TRUE);
  EXPECT_EQ(s.ed.point().offset, 4);
  EXPECT_EQ(move_to_column(s.ed, 40), FALSE);
  EXPECT_EQ(s.ed.point().offset, 5);
}

}  // namespace
}  // namespace bp
