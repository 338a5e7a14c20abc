// Every command with the counts at the edges of what a count can be.
// Run under the sanitizers, an overflow or a wild size shows here.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/command_table.h"
#include "macro/command_lines.h"
#include "macro/variables.h"
#include "scratch.h"
#include "session.h"
#include "text/columns.h"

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
      ignore(entry.function(s.ed, true, n));
      s.show();
      auto took = std::chrono::steady_clock::now() - start;
      EXPECT_TRUE(test::records_whole(s.ed)) << entry.name << " " << n;
      EXPECT_LT(took, std::chrono::seconds(2)) << entry.name << " " << n;
    }
  }
}

// Every numeric variable takes any value; what it keeps stays where no sum
// over it overflows, and the editor goes on drawing, paging and typing.
TEST(ExtremeCounts, EveryNumericVariableTakesAnyValue) {
  struct Bound {
    const char* name;
    int64_t low;  // the value kept reads back within these
    int64_t high;
  };
  const Bound bounds[] = {
      {"acount", 0, INT_MAX},
      {"asave", 0, INT_MAX},
      {"curcol", 0, INT_MAX},
      {"curline", 1, 6},
      {"curwidth", 1, INT_MAX},
      {"curwind", 1, 2},
      {"cwline", 1, INT_MAX},
      {"fcol", 0, COLUMN_LIMIT},
      {"fillcol", INT_MIN, INT_MAX},
      {"hardtab", 1, TAB_WIDTH_LIMIT},
      {"hilight", INT_MIN, 255},
      {"hjump", 1, 79},
      {"lastkey", INT_MIN, INT_MAX},
      {"mmove", 0, 2},
      {"orgcol", 0, INT_MAX},
      {"orgrow", 0, INT_MAX},
      {"overlap", 0, INT_MAX},
      {"pagelen", 1, INT_MAX},
      {"searchpnt", 0, 2},
      {"seed", INT_MIN, INT_MAX},
      {"softtab", 0, TAB_WIDTH_LIMIT},
      {"target", INT_MIN, INT_MAX},
      {"tpause", INT_MIN, INT_MAX},
      {"wline", 1, INT_MAX},
      {"xpos", 0, 65535},
      {"ypos", 0, 65535},
  };
  const char* values[] = {"2147483647", "-2147483648", "-2147483647", "99999999999", "-1", "0", "300"};
  test::ScratchDir d;
  for (const Bound& b : bounds) {
    for (const char* value : values) {
      test::Session s({"\tfirst\tline", "\t\tx", "", "\t\t\t", "last"});
      s.buffer().file_name = d.path("file.txt");
      s.buffer().modes |= MODE_ASAVE;
      s.type("C-x 2 C-n");
      std::string what = std::string("$") + b.name + " " + value;
      ignore(run_command_line(s.ed, "set " + what));
      ignore(run_command_line(s.ed, std::string("set %v $") + b.name));
      int64_t kept = std::strtoll(read_user_variable(s.ed, "v").c_str(), nullptr, 10);
      EXPECT_GE(kept, b.low) << what;
      EXPECT_LE(kept, b.high) << what;
      s.show();
      s.type("C-v M-v C-n C-e");
      ignore(run_command_line(s.ed, "set %c $curcol"));
      int64_t column = std::strtoll(read_user_variable(s.ed, "c").c_str(), nullptr, 10);
      EXPECT_GE(column, 0) << what;
      s.type("x TAB C-a M-f");
      s.show();
      EXPECT_TRUE(test::records_whole(s.ed)) << what;
    }
  }

  // However wide a tab, a line shows up to the right edge and "$" there.
  test::Session s({"a\tb", "\t\tx"});
  ignore(run_command_line(s.ed, "set $hardtab 2147483647"));
  test::ScreenModel& screen = s.show();
  EXPECT_EQ(screen.row(0), "a" + std::string(78, ' ') + "$");
  EXPECT_EQ(screen.row(1), std::string(79, ' ') + "$");
  s.type("C-n C-e");
  ignore(run_command_line(s.ed, "set %c $curcol"));
  EXPECT_EQ(read_user_variable(s.ed, "c"), std::to_string(2 * TAB_WIDTH_LIMIT + 1));
}

TEST(ExtremeCounts, TypingMoreThanALineCanHoldChangesNothing) {
  test::Session s({"abc"});
  s.type("C-e C-u 2147483647 x");
  EXPECT_EQ(s.text(), "abc\n");
  EXPECT_EQ(s.message(), "%Out of memory");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
}

// A count that asks for more insertions than anyone would wait for stops
// at the abort key, keeping what it put in so far.
TEST(ExtremeCounts, RepeatedInsertionsStopAtTheAbortKey) {
  for (const char* command : {"insert-string", "overwrite-string"}) {
    test::Session s({""});
    s.type_text(test::key_bytes("C-u") + "100000000" + test::key_bytes("M-x") + command + test::key_bytes("RET") +
                "ab" + test::key_bytes("ESC C-g"));  // ^G typed while it runs
    EXPECT_EQ(s.message(), "[Aborted]") << command;
    EXPECT_LT(s.text().size(), 2000000u) << command;
    EXPECT_TRUE(test::records_whole(s.ed)) << command;
  }
}

}  // namespace
}  // namespace bp
