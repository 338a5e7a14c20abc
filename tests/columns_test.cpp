// Columns on long lines come from checkpoints; they must always equal a
// count from the line's start, whatever was edited in between.
#include <gtest/gtest.h>

#include <random>

#include "session.h"
#include "text/columns.h"
#include "text/line_edit.h"

namespace bp {
namespace {

TEST(ColumnCache, AgreesWithCountingFromTheStartThroughEdits) {
  std::mt19937 random(7);
  std::string text;
  const char alphabet[] = "abc\t\x01 xyz";
  for (int i = 0; i < 20000; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
  test::Session s({text, "second"});
  Line& line = *s.buffer().first_line();
  ColumnCache& cache = s.ed.column_cache;
  for (int round = 0; round < 400; ++round) {
    int offset = static_cast<int>(random() % static_cast<unsigned>(line.used() + 1));
    switch (random() % 4) {
      case 0:
        s.ed.point() = {&line, offset};
        linsert(s.ed, 1 + static_cast<int>(random() % 3), random() % 2 ? '\t' : 'q');
        break;
      case 1:
        s.ed.point() = {&line, offset};
        delete_chars(s.ed, std::min(3, line.used() - offset), false);
        break;
      default:
        break;  // only asking
    }
    int ask = static_cast<int>(random() % static_cast<unsigned>(line.used() + 1));
    ASSERT_EQ(cache.column_at(line, ask, 8, false), column_of(line, ask, 8)) << "round " << round;
    int column = column_of(line, ask, 8);
    auto [covering, start] = cache.character_covering(line, column, 8, false);
    ASSERT_EQ(covering, offset_at_column(line, column, 8)) << "round " << round;
    ASSERT_EQ(start, column_of(line, covering, 8)) << "round " << round;
  }
  // The window's left edge moving a column at a time, as sideways scrolling does.
  for (int column = 5000; column < 5100; ++column) {
    auto [covering, start] = cache.character_covering(line, column, 8, false);
    ASSERT_EQ(covering, offset_at_column(line, column, 8)) << column;
    ASSERT_EQ(start, column_of(line, covering, 8)) << column;
  }
}

}  // namespace
}  // namespace bp
