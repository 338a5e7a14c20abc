// Named screens: finding, cycling, listing, renaming and deleting them, and
// the windows and size each keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/buffer_commands.h"
#include "session.h"
#include "text/buffers.h"
#include "windows/windows.h"

namespace bp {
namespace {

using test::Session;

// Runs a command by name with its replies, as M-X does.
void run(Session& s, const std::string& command, const std::string& replies = "") {
  s.type_text(test::key_bytes("M-x") + command + "\r" + replies);
}

std::vector<std::string> screen_names(Editor& ed) {
  std::vector<std::string> names;
  for (Screen* screen = ed.first_screen; screen; screen = screen->next) names.push_back(screen->name);
  return names;
}

TEST(ScreenCommands, FindCreatesOrSwitchesAndCycleVisitsEach) {
  Session s({"one", "two", "three"});
  s.type("C-n C-n");
  run(s, "find-screen", "MAIN\r");  // the current one: nothing, not a word
  EXPECT_EQ(s.message(), "Find Screen: MAIN");
  EXPECT_EQ(screen_names(s.ed), (std::vector<std::string>{"MAIN"}));

  run(s, "find-screen", "A\r");
  EXPECT_EQ(s.message(), "[Switched to screen A]");
  EXPECT_EQ(s.ed.current_buffer->name, "main");
  EXPECT_EQ(s.point(), test::Pos(3, 0));  // the buffer where point was
  run(s, "find-screen", "B\r");
  run(s, "find-screen", "MAIN\r");
  EXPECT_EQ(screen_names(s.ed), (std::vector<std::string>{"MAIN", "B", "A"}));

  run(s, "cycle-screens");
  EXPECT_EQ(screen_names(s.ed), (std::vector<std::string>{"A", "MAIN", "B"}));
  EXPECT_EQ(s.message(), "[Switched to screen A]");
  run(s, "cycle-screens");
  run(s, "cycle-screens");
  EXPECT_EQ(screen_names(s.ed), (std::vector<std::string>{"MAIN", "B", "A"}));
  EXPECT_TRUE(test::records_whole(s.ed));
}

TEST(ScreenCommands, EachKeepsItsWindowsAndSize) {
  Session s({"text"});
  run(s, "find-screen", "work\r");
  s.type("C-x 2");
  run(s, "select-buffer", "notes\r");
  s.type_text(test::key_bytes("C-u 18 M-x") + "change-screen-size\r");
  EXPECT_EQ(s.ed.term.rows, 17);
  run(s, "cycle-screens");  // MAIN: one window, the whole terminal
  EXPECT_EQ(s.ed.first_screen->name, "MAIN");
  EXPECT_EQ(window_count_of_screen(s.ed), 1);
  EXPECT_EQ(s.ed.term.rows, 24);

  s.console.resize(31, 100);  // the terminal grows meanwhile
  s.show();
  EXPECT_EQ(s.ed.term.rows, 30);
  run(s, "cycle-screens");
  EXPECT_EQ(s.ed.first_screen->name, "work");
  EXPECT_EQ(window_count_of_screen(s.ed), 2);
  EXPECT_EQ(s.ed.current_buffer->name, "notes");
  EXPECT_EQ(s.ed.term.rows, 17);   // its own size, as it was set
  EXPECT_EQ(s.ed.term.cols, 100);  // it filled the width, and fills it still
  s.show();
  EXPECT_TRUE(test::records_whole(s.ed));
}

TEST(ScreenCommands, ListRenameAndDelete) {
  Session s({"text"});
  s.type("C-x 2");
  run(s, "select-buffer", "notes\r");
  run(s, "find-screen", "second\r");
  run(s, "cycle-screens");
  run(s, "list-screens");
  Buffer* listing = find_buffer(s.ed, "[Screens]", false, 0);
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(listing->text(),
            "Screen         Buffers\n"
            "------         -------\n"
            "MAIN           notes main\n"
            "second         notes\n");

  run(s, "rename-screen", "second\r");
  EXPECT_EQ(s.message(), "[Screen name already in use]");
  run(s, "rename-screen", "first\r");
  EXPECT_EQ(s.ed.first_screen->name, "first");

  run(s, "delete-screen", "first\r");
  EXPECT_EQ(s.message(), "%Can't delete current screen");
  run(s, "delete-screen", "nowhere\r");
  EXPECT_EQ(s.message(), "[No such screen]");
  Buffer* notes = find_buffer(s.ed, "notes", false, 0);
  int windows_before = notes->window_count;
  run(s, "delete-screen", "second\r");
  EXPECT_EQ(screen_names(s.ed), (std::vector<std::string>{"first"}));
  EXPECT_EQ(notes->window_count, windows_before - 1);  // the buffer stays, its window goes
  EXPECT_TRUE(test::records_whole(s.ed));
}

}  // namespace
}  // namespace bp
