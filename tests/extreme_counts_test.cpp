// Every command with the counts at the edges of what a count can be.
// Run under the sanitizers, an overflow or a wild size shows here.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/command_table.h"
#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

TEST(ExtremeCounts, EveryCommandTakesAnyCount) {
  test::ScratchDir d;
  const int counts[] = {INT_MAX, INT_MIN, -1, 0, 1};
  for (const CommandEntry& entry : command_table()) {
    if (std::string(entry.name) == "i-shell") continue;  // an interactive shell, which takes no count
    for (int n : counts) {
      test::Session s({"first line of text", "\tindented", "", "last"});
      s.buffer().file_name = d.path("file.txt");  // commands that save write here
      s.type("C-x 2 C-n C-e C-SPC C-p");          // two windows, a mark, point in the text
      auto start = std::chrono::steady_clock::now();
      if (std::getenv("COUNT_TRACE")) std::fprintf(stderr, "%s %d\n", entry.name, n);
      entry.function(s.ed, true, n);
      s.show();
      auto took = std::chrono::steady_clock::now() - start;
      EXPECT_TRUE(test::records_whole(s.ed)) << entry.name << " " << n;
      EXPECT_LT(took, std::chrono::seconds(2)) << entry.name << " " << n;
    }
  }
}

TEST(ExtremeCounts, TypingMoreThanALineCanHoldChangesNothing) {
  test::Session s({"abc"});
  s.type("C-e C-u 2147483647 x");
  EXPECT_EQ(s.text(), "abc\n");
  EXPECT_EQ(s.message(), "%Out of memory");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
}

}  // namespace
}  // namespace bp
