// Undo and redo through keys: every command's change goes back to the same
// bytes, point and changed state, and comes again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

struct EditCase {
  const char* name;
  std::vector<std::string> lines;
  std::string setup;  // keys that put point (and the mark) in place
  std::string edit;   // the keys of the edit, and the replies to its questions
};

// Undoing the edit's steps gives back the bytes, point and the unchanged
// buffer of before it; redoing them gives back the edited bytes, changed.
TEST(Undo, EveryKindOfEditGoesBackAndComesAgain) {
  const EditCase cases[] = {
      {"typing", {"abc"}, "C-e", "xyz"},
      {"typing with line breaks", {"abc", "def"}, "C-f", "1\r2\r\r3"},
      {"typing at the end of the buffer", {"abc"}, "M->", "xy\rz"},
      {"backspace run", {"abcdef", "gh"}, "C-n C-e", "\x7f\x7f\x7f\x7f\x7f"},
      {"kill to end of line", {"one two", "three"}, "C-f", "\x0b\x0b\x0b"},
      {"kill region", {"one", "two", "three", "four"}, "C-n M-SPC C-n C-n C-e", "\x17"},
      {"kill region backward", {"one", "two", "three", "four"}, "C-n C-n C-e M-SPC M-< C-f", "\x17"},
      {"yank", {"one", "two"}, "C-k C-n", "\x19\x19"},
      {"fill paragraph", {"a few words that", "will be filled into", "one line", "", "next"}, "", "\x1bq"},
      {"replace",
       {"cat dog cat", "dog cat"},
       "",
       "\x1br"
       "cat\x1b"
       "bird\x1b"},
      {"newline in CMODE", {"int f() {", "x;"}, "C-x m cmode RET C-e", "\rx"},
      {"transpose", {"abcd"}, "C-f C-f", "\x14"},
      {"upper-case region", {"abc def", "ghi"}, "M-SPC C-n C-e", "\x18\x15"},
      {"indent region", {"a", "b", "c"}, "M-SPC M->", "\x1b)"},
      {"delete blank lines", {"a", "", "", "", "b"}, "C-n C-n", "\x18\x0f"},
      {"delete words",
       {"alpha beta gamma"},
       "",
       "\x1b"
       "d\x1b"
       "d"},
      {"open line and insert space", {"ab"}, "C-f", "\x0f\x03"},
      {"overwrite", {"abcdef"}, "C-x m over RET", "XYZ"},
  };
  for (const EditCase& c : cases) {
    Session s(c.lines);
    s.type(c.setup);
    std::string before = s.text();
    Pos point = s.point();
    bool changed_before = s.buffer().flags & BUFFER_CHANGED;
    s.type_text(c.edit);
    std::string after = s.text();
    ASSERT_NE(after, before) << c.name;
    EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED) << c.name;

    int steps = 0;
    while (s.text() != before && steps < 6) {
      s.type("C-_");
      ++steps;
    }
    EXPECT_EQ(s.text(), before) << c.name;
    EXPECT_EQ(s.point(), point) << c.name;
    EXPECT_EQ(static_cast<bool>(s.buffer().flags & BUFFER_CHANGED), changed_before) << c.name;
    for (int i = 0; i < steps; ++i) s.type("M-C-_");
    EXPECT_EQ(s.text(), after) << c.name;
    EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED) << c.name;
    EXPECT_TRUE(test::records_whole(s.ed)) << c.name;
  }
}

TEST(Undo, StepsAreCommandsAndTypingRuns) {
  Session s({"text"});
  s.type("C-e a b c C-b C-b d e M-< f");
  EXPECT_EQ(s.text(), "ftextadebc\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "textadebc\n");
  EXPECT_EQ(s.point(), Pos(1, 0));  // where it was before the step
  s.type("C-_");
  EXPECT_EQ(s.text(), "textabc\n");  // "de" typed in one run
  EXPECT_EQ(s.point(), Pos(1, 5));
  s.type("C-u 2 C-x u");  // a count: two steps; "abc" was one run
  EXPECT_EQ(s.text(), "text\n");
  s.type("C-_");
  EXPECT_EQ(s.message(), "[Nothing to undo]");
  s.type("C-u -2 C-_");  // a negative count redoes
  EXPECT_EQ(s.text(), "textadebc\n");
  s.type("z");  // a new change: what was undone is gone for good
  s.type("M-C-_");
  EXPECT_EQ(s.message(), "[Nothing to redo]");
  EXPECT_EQ(s.text(), "textadezbc\n");
}

TEST(Undo, TheChangedFlagFollowsTheSavedText) {
  test::ScratchDir d;
  std::string file = d.write("f.txt", "one\n");
  Session s;
  s.type_text(test::key_bytes("C-x C-f") + file + "\r");
  s.type("C-_");
  EXPECT_EQ(s.message(), "[Nothing to undo]");  // a read starts a new log
  s.type("x C-x C-s y");
  EXPECT_EQ(d.read("f.txt"), "xone\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "xone\n");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);  // as saved
  s.type("C-_");
  EXPECT_EQ(s.text(), "one\n");
  EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED);  // not what the file holds
  s.type("M-C-_");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
}

TEST(Undo, MarksStayOnTheTextAndViewRefuses) {
  Session s({"one", "two", "three"});
  s.type("C-n C-n M-SPC C-p C-k C-k");
  s.type("C-_ C-_");
  EXPECT_EQ(s.text(), "one\ntwo\nthree\n");
  EXPECT_TRUE(test::records_whole(s.ed));
  s.type("C-x C-x");
  EXPECT_EQ(s.point().first, 3);  // the mark still on "three"

  s.buffer().modes |= MODE_VIEW;
  s.type("C-_");
  EXPECT_EQ(s.text(), "one\ntwo\nthree\n");
  EXPECT_NE(s.message().find("VIEW"), std::string::npos) << s.message();
}

TEST(Undo, EachQueryReplacementAndAWholeMacroAreOneStep) {
  Session s({"a a a a"});
  s.type_text(test::key_bytes("M-C-r") +
              "a\x1b"
              "b\x1b"
              "yyny");
  EXPECT_EQ(s.text(), "b b a b\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "b b a a\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "b a a a\n");

  Session m({"one two three"});
  m.type("C-x ( M-d x C-f C-x )");  // record: delete a word, type, move
  EXPECT_EQ(m.text(), "xtwo three\n");
  m.type("C-x e");
  EXPECT_EQ(m.text(), "xtxthree\n");
  m.type("C-_");
  EXPECT_EQ(m.text(), "xtwo three\n");
}

TEST(Undo, TheOldestStepsGoWhenTheLogIsFull) {
  Session s({""});
  s.ed.settings.undo_limit = 10;
  for (const char* word : {"aaaa ", "bbbb ", "cccc ", "dddd "}) s.type_text(test::key_bytes("C-a") + word);
  EXPECT_EQ(s.text(), "dddd cccc bbbb aaaa \n");
  s.type("C-u 10 C-_");
  EXPECT_NE(s.text(), "\n");  // the first steps could not be kept
  EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED);
}

}  // namespace
}  // namespace bp
