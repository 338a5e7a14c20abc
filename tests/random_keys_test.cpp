// Long runs of random keys through the real command loop, checking after
// each key that the records stay whole: every position valid, the line ring
// closed, the windows stacked without gaps.
#include <gtest/gtest.h>

#include <random>

#include "core/command_loop.h"
#include "display/display.h"
#include "session.h"

namespace bp {
namespace {

// Keys whose commands stay inside the editor (no files, no leaving).
const char* const pool[] = {
    "a",     "b",     "SPC",   "TAB",     "RET",   "C-a",     "C-b",     "C-e",     "C-f",     "C-n",   "C-p",
    "C-v",   "C-z",   "C-k",   "C-y",     "M-y",   "C-d",     "DEL",     "C-u",     "C-u 3",   "ESC -", "C-g",
    "C-x 2", "C-x 1", "C-x 0", "C-x o",   "C-x p", "C-x ^",   "C-x C-z", "C-x C-n", "C-x C-p", "M-C-v", "M-C-z",
    "M-n",   "M-p",   "M-SPC", "C-x C-x", "M-C-g", "C-x SPC", "M-<",     "M->",     "M-C-l",   "C-l",   "C-c",
    "C-x y", "M-C-y", "C-x w", "x",       "\t",    "F5",      "C-x q",
};

TEST(RandomKeys, RecordsStayWhole) {
  for (unsigned seed : {1u, 2u, 3u}) {
    test::Session s({"first line of text", "\tindented", "", "last"});
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, std::size(pool) - 1);
    for (int i = 0; i < 3000; ++i) {
      std::string key = pool[pick(random)];
      s.type(key);
      if (i % 7 == 0) s.show();
      ASSERT_TRUE(test::records_whole(s.ed)) << "seed " << seed << " key " << i << " " << key;
      ASSERT_FALSE(s.ed.exit_requested);
    }
  }
}

// Editing keys, undo and redo among them: after the run, undoing every
// step gives back the starting text exactly, and redoing every step the
// final text.
const char* const editing_pool[] = {
    "a",   "b",       "SPC",     "TAB",     "RET",     "C-a",   "C-b", "C-e", "C-f",   "C-n",       "C-p",     "C-k",
    "C-y", "M-y",     "C-d",     "DEL",     "C-u 3",   "C-u",   "M-<", "M->", "M-SPC", "C-x C-x",   "C-w",     "M-w",
    "M-d", "M-C-h",   "C-t",     "C-o",     "C-c",     "M-q",   "M-u", "M-l", "M-c",   "C-x C-u",   "C-x C-l", "M-)",
    "M-(", "C-x C-o", "C-x C-t", "C-x C-d", "C-x C-e", "M-C-w", "C-_", "C-_", "M-C-_", "C-u 2 C-_", "x",       "y",
};

TEST(RandomKeys, UndoingEverythingGivesBackTheStart) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    test::Session s({"first line of text", "\tindented", "", "last words here", "x"});
    std::string start = s.text();
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, std::size(editing_pool) - 1);
    for (int i = 0; i < 2000; ++i) {
      std::string key = editing_pool[pick(random)];
      s.type(key);
      ASSERT_TRUE(test::records_whole(s.ed)) << "seed " << seed << " key " << i << " " << key;
    }
    std::string final_text = s.text();
    ASSERT_NE(final_text, start) << "seed " << seed;
    ASSERT_GT(s.buffer().undo.done.size(), 100u) << "seed " << seed;
    s.type("C-u 100000 C-_");
    EXPECT_EQ(s.text(), start) << "seed " << seed;
    EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED) << "seed " << seed;
    s.type("C-u 100000 M-C-_");
    EXPECT_EQ(s.text(), final_text) << "seed " << seed;
    EXPECT_TRUE(test::records_whole(s.ed));
  }
}

}  // namespace
}  // namespace bp
