// Columns on long lines come from checkpoints; they must always equal a
// count from the line's start, whatever was edited in between.
#include <gtest/gtest.h>

#include <random>

#include "session.h"
#include "text/columns.h"
#include "text/line_edit.h"

namespace bp {
namespace {

// Edits and questions at random offsets, on bytes and on UTF-8 text
// (where a mark put in joins the character before it, and a deletion can
// leave half a character behind).
void check_cache_through_edits(const std::vector<std::string>& pieces, const ColumnRule& rule) {
  std::mt19937 random(7);
  std::string text;
  while (text.size() < 20000) text += pieces[random() % pieces.size()];
  test::Session s({text, "second"});
  s.ed.settings.utf8 = rule.utf8;
  Line& line = *s.buffer().first_line();
  ColumnCache& cache = s.ed.column_cache;
  for (int round = 0; round < 400; ++round) {
    int offset = static_cast<int>(random() % static_cast<unsigned>(line.used() + 1));
    switch (random() % 4) {
      case 0:
        s.ed.point() = {&line, offset};
        ignore(insert_bytes(s.ed, pieces[random() % pieces.size()]));
        break;
      case 1:
        s.ed.point() = {&line, offset};
        ignore(delete_chars(s.ed, std::min(3, line.used() - offset), false));
        break;
      default: break;  // only asking
    }
    int ask = static_cast<int>(random() % static_cast<unsigned>(line.used() + 1));
    ASSERT_EQ(cache.column_at(line, ask, rule), column_of(line, ask, rule)) << "round " << round;
    int column = column_of(line, ask, rule);
    auto [covering, start] = cache.character_covering(line, column, rule);
    ASSERT_EQ(covering, offset_at_column(line, column, rule)) << "round " << round;
    ASSERT_EQ(start, column_of(line, covering, rule)) << "round " << round;
  }
  // The window's left edge moving a column at a time, as sideways scrolling does.
  for (int column = 5000; column < 5100; ++column) {
    auto [covering, start] = cache.character_covering(line, column, rule);
    ASSERT_EQ(covering, offset_at_column(line, column, rule)) << column;
    ASSERT_EQ(start, column_of(line, covering, rule)) << column;
  }
}

TEST(ColumnCache, AgreesWithCountingFromTheStartThroughEdits) {
  check_cache_through_edits({"a", "b", "c", "\t", "\x01", " ", "x", "y", "z"}, {8, false, false});
}

TEST(ColumnCache, AgreesWithCountingFromTheStartOnUtf8Text) {
  check_cache_through_edits({"a", "\t", " ", "\xC3\xA9", "\xE4\xB8\xAD", "\xCC\x81", "\xFF",
                             "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "\xE2\x80\x8D", "\xC2\x85"},
                            {8, false, true});
}

TEST(ColumnRule, JoinedEmojiTakeTwoColumnsWhereTheTerminalDrawsThemSo) {
  struct Case {
    const char* what;
    std::string text;
    int summed;  // the code points' widths added up
    int joined;  // with a terminal that draws joined emoji whole
  };
  const Case cases[] = {
      {"a family joined by ZWJ", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 6, 2},
      {"a rainbow flag (ZWJ and a variation selector)", "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88", 3,
       2},
      {"a flag of two regional indicators", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 2, 2},
      {"a thumb with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 4, 2},
      {"a heart in its emoji form", "\xE2\x9D\xA4\xEF\xB8\x8F", 1, 2},
      {"a lone pictograph", "\xE2\x9D\xA4", 1, 1},
      {"a letter and its mark", "e\xCC\x81", 1, 1},
      {"a wide character", "\xE4\xB8\xAD", 2, 2},
      {"a ZWJ between letters",
       "a\xE2\x80\x8D"
       "b",
       2, 2},
  };
  for (const Case& c : cases) {
    test::Session s({c.text});
    const Line* line = s.buffer().first_line();
    EXPECT_EQ(column_of(*line, line->used(), ColumnRule{8, false, true, false}), c.summed) << c.what;
    EXPECT_EQ(column_of(*line, line->used(), ColumnRule{8, false, true, true}), c.joined) << c.what;
    // With $utf8 off every byte is a column, whatever the terminal said.
    EXPECT_EQ(column_of(*line, line->used(), ColumnRule{8, false, false, true}), static_cast<int>(c.text.size()))
        << c.what;
  }
}

}  // namespace
}  // namespace bp
