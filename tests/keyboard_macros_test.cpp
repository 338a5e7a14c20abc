// Keyboard macros: recorded keys, played back with counts, stopped by
// failures and the abort key, and a recording that fills up.
#include <gtest/gtest.h>

#include "session.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

TEST(KeyboardMacros, RecordAndPlayBackWithCounts) {
  Session s({""});
  s.type("C-x ( abc C-x ) C-u 3 C-x e");
  EXPECT_EQ(s.text(), "abcabcabcabc\n");
  s.type("C-u 0 C-x e");  // nothing
  EXPECT_EQ(s.text(), "abcabcabcabc\n");

  Session never({""});
  never.type("C-u 5 C-x e x");  // nothing recorded: the next key comes from the keyboard
  EXPECT_EQ(never.text(), "x\n");
}

TEST(KeyboardMacros, RefusesNestingAndEndsWhenACommandFails) {
  Session s({"a", "b", "c"});
  s.type("C-x ( C-x (");
  EXPECT_EQ(s.message(), "%Macro already active");
  s.type("C-x e");
  EXPECT_EQ(s.message(), "%Macro already active");
  s.type("C-x )");
  Session idle;
  idle.type("C-x )");
  EXPECT_EQ(idle.message(), "%Macro not active");

  // Each playback marks the next "a"; when none is left the search fails
  // and the playback stops instead of running 100 times.
  Session lines({"a b a", "a", "b"});
  lines.type("C-x ( C-s a ESC X C-x ) C-u 100 C-x e");
  EXPECT_EQ(lines.text(), "aX b aX\naX\nb\n");
  EXPECT_EQ(lines.message(), "Not found ");
  EXPECT_EQ(lines.ed.keyboard_macro_mode, KeyboardMacroMode::stop);
}

TEST(KeyboardMacros, AbortStopsRecordingAndPlayback) {
  Session s({""});
  s.type("C-x ( ab C-g");  // the abort key ends the recording and is part of it
  EXPECT_EQ(s.ed.keyboard_macro_mode, KeyboardMacroMode::stop);
  s.type("C-u 3 C-x e");
  EXPECT_EQ(s.text(), "abab\n");  // played once, then its ^G stopped the repetitions
  EXPECT_EQ(s.message(), "[Aborted]");
}

TEST(KeyboardMacros, FunctionKeysAreWholeGroupsAndAFullRecordingKeepsWholeKeys) {
  Session s({""});
  s.type("C-x ( F1 C-x )");
  EXPECT_EQ(s.ed.keys.macro_keys.size(), 3u + 2u);  // F1 is three values, ^X ) two

  Session full({""});
  std::string keys = "C-x (";
  full.type(keys);
  full.type_text(std::string(KEYBOARD_MACRO_LIMIT - 1, 'x'));
  full.take_output();
  full.type("F1");  // its three values do not fit: the recording ends before it
  EXPECT_EQ(full.ed.keyboard_macro_mode, KeyboardMacroMode::stop);
  EXPECT_NE(full.take_output().find('\a'), std::string::npos);
  EXPECT_EQ(full.ed.keys.macro_keys.size(), KEYBOARD_MACRO_LIMIT - 1);
  full.type("RET C-x e");
  EXPECT_EQ(full.text(),
            std::string(KEYBOARD_MACRO_LIMIT - 1, 'x') + "\n" + std::string(KEYBOARD_MACRO_LIMIT - 1, 'x') + "\n");
}

}  // namespace
}  // namespace bp
