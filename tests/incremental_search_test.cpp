// Incremental search driven by keys: typing, taking back, repeating,
// failing, aborting, and the key that ends it.
#include <gtest/gtest.h>

#include <string>

#include "macro/command_lines.h"
#include "session.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// A search lasts for one script of keys: the scripted terminal answers a
// read past its end with the abort key.
TEST(IncrementalSearch, TypingMovesPointAlongTheMatch) {
  Session s({"xx ab abc abd", "abd"});
  s.type("C-f C-f C-f C-x s a ESC");
  EXPECT_EQ(s.point(), Pos(1, 4));     // past the a
  EXPECT_FALSE(s.ed.message.present);  // the prompt is gone
  s.type("M-< C-f C-f C-f C-x s a b d ESC");
  EXPECT_EQ(s.point(), Pos(1, 13));  // "abd", found further on
  EXPECT_EQ(s.ed.search.pattern, "abd");
  s.type_text(test::key_bytes("M-x") + "hunt-forward\r");  // the typed text, found again
  EXPECT_EQ(s.point(), Pos(2, 3));
}

TEST(IncrementalSearch, DeleteTakesBackTheLastKey) {
  Session s({"ab abx abc"});
  s.type("C-x s a b c DEL ESC");
  EXPECT_EQ(s.ed.search.pattern, "ab");
  EXPECT_EQ(s.point(), Pos(1, 2));              // where the search for "ab" left it
  s.type("M-< C-x s a b C-s C-s DEL DEL ESC");  // back over both repeats
  EXPECT_EQ(s.point(), Pos(1, 2));
  EXPECT_EQ(s.ed.search.pattern, "ab");
  s.type("M-< C-x s DEL");  // the only key: the search just ends
  EXPECT_EQ(s.point(), Pos(1, 0));
  EXPECT_FALSE(s.ed.message.present);
}

TEST(IncrementalSearch, SearchKeysRepeatAndTurn) {
  Session s({"one two one two one"});
  s.type("C-x s t w o C-s ESC");
  EXPECT_EQ(s.point(), Pos(1, 15));
  s.type("C-x s t w o C-s C-r ESC");
  EXPECT_EQ(s.point(), Pos(1, 12));  // turned round: on the first character of the same one

  s.type("M-< C-x s C-s ESC");  // the previous pattern, at once
  EXPECT_EQ(s.point(), Pos(1, 7));
  EXPECT_EQ(s.ed.search.pattern, "two");
}

TEST(IncrementalSearch, BackwardStopsAtTheStartOfTheBuffer) {
  Session s({"abc", "xyz"});
  s.take_output();
  s.type("C-n C-e C-x r a C-r ESC");  // no earlier one: no wrapping to the end
  EXPECT_EQ(s.point(), Pos(1, 0));
  EXPECT_NE(s.take_output().find('\a'), std::string::npos);
}

TEST(IncrementalSearch, AFailingSearchBeepsAndAbortGoesBack) {
  Session s({"hello world"});
  s.type("C-f C-x s w o q ESC");
  EXPECT_EQ(s.point(), Pos(1, 8));  // "wo" found, "woq" not: point stays after "wo"
  EXPECT_EQ(s.ed.search.pattern, "woq");
  s.take_output();
  s.type("C-x s w o q r C-g");
  EXPECT_NE(s.take_output().find('\a'), std::string::npos);
  EXPECT_EQ(s.point(), Pos(1, 8));  // back where this one began
  EXPECT_EQ(s.message(), "[search failed]");
}

TEST(IncrementalSearch, AnotherCommandEndsTheSearchAndRuns) {
  Session s({"find me here"});
  s.type("C-x s m e C-f X");
  EXPECT_EQ(s.text(), "find me Xhere\n");  // past "me", one more, then typed
}

TEST(IncrementalSearch, AFullPatternTakesNoMore) {
  std::string long_text(127, 'a');
  Session s({long_text + "a"});
  s.ed.search.pattern = "old";
  s.type_text(test::key_bytes("C-x s") + std::string(128, 'a'));
  EXPECT_EQ(s.message(), "[search failed]");
  EXPECT_EQ(s.ed.search.pattern, "old");
}

TEST(IncrementalSearch, MagicBuffersMatchPlainTextAndHuntForWhatSearchShows) {
  Session s({"a.b axb", "zz y.b"});
  s.type_text(test::key_bytes("C-x m") + "magic\r");
  s.type_text(test::key_bytes("C-s") + "z+" + test::key_bytes("ESC"));  // a MAGIC pattern compiled
  s.type("M-< C-x s . ESC");
  EXPECT_EQ(s.point(), Pos(1, 2));  // past the full stop itself
  s.type("M-< C-x s y ESC");
  EXPECT_EQ(s.point(), Pos(2, 4));
  s.type("M-<");
  s.type_text(test::key_bytes("M-x") + "hunt-forward\r");
  EXPECT_EQ(s.point(), Pos(2, 4));  // "y", not the old "z+"
}

TEST(IncrementalSearch, ReplaysExactlyFromAKeyboardMacro) {
  Session s({"ab ab ab ab x"});
  s.type("C-x ( C-x s a b ESC C-f C-x )");
  EXPECT_EQ(s.point(), Pos(1, 3));
  s.type("C-x e");
  EXPECT_EQ(s.point(), Pos(1, 6));
  s.type("C-u 2 C-x e");
  EXPECT_EQ(s.point(), Pos(1, 12));
  // The key that ended a search is recorded once, as it was typed.
  Session t({"ab ab ab"});
  t.type("C-x ( C-x s a b C-f C-x )");
  EXPECT_EQ(t.point(), Pos(1, 3));
  t.type("C-x e");
  EXPECT_EQ(t.point(), Pos(1, 6));
}

}  // namespace
}  // namespace bp
