// The message line as the user sees it: a row of the screen like the
// others, drawn again by every redraw, with what is typed after a prompt
// standing after the prompt and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "display/display.h"
#include "display/message_line.h"
#include "input/prompts.h"
#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

using test::ScratchHome;
using test::ScreenModel;
using test::Session;
namespace fs = std::filesystem;

// The rows the user sees each time the editor waits for a key.
struct Watched {
  explicit Watched(Session& s, std::vector<int> rows) : s_(s), rows_(std::move(rows)) {
    s.console.before_read = [this] {
      std::vector<std::string> seen;
      for (int row : rows_) seen.push_back(s_.screen().row(row));
      waits.push_back(seen);
    };
  }
  ~Watched() { s_.console.before_read = nullptr; }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

  std::vector<std::vector<std::string>> waits;

 private:
  Session& s_;
  std::vector<int> rows_;
};

TEST(MessageLine, QuickExitWithoutAFileNameSaysSoAfterTheScreenIsDrawnAgain) {
  Session s({"text"});
  s.show();
  s.type("t M-z");
  EXPECT_FALSE(s.ed.exit_requested);
  // "[Saving ...]" and its line feed scrolled the screen: it is drawn
  // again whole, and the reason for staying with it.
  ScreenModel& screen = s.show();
  EXPECT_EQ(screen.row(24), "No file name");
  EXPECT_EQ(screen.row(0), "ttext");
  EXPECT_EQ(screen.cursor_row(), 0);
  EXPECT_EQ(screen.cursor_col(), 1);
  s.type("C-f");  // the next key takes it away
  EXPECT_EQ(s.show().row(24), "");
}

TEST(MessageLine, WhatStartUpSaysShowsOnTheFirstScreen) {
  ScratchHome home;
  struct Case {
    const char* what;
    std::string file;
    bool others_may_write;
    std::string shown;
  };
  const Case cases[] = {
      {"a file others may write", "3 insert-space\n", true,
       "[Skipped " + (home.dir / "home/brind.rc").string() + ": others may write it]"},
      {"write-message on the first line", "write-message \"[Hello]\"\n", false, "[Hello]"},
      {"display on the first line", "set %n 5\ndisplay %n\n", false, "%n = 5"},
  };
  for (const Case& c : cases) {
    fs::remove(home.dir / "home/brind.rc");
    home.write("home/brind.rc", c.file);
    if (c.others_may_write)
      fs::permissions(home.dir / "home/brind.rc", fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::add);
    Session s;
    s.start({});
    EXPECT_EQ(s.show().row(24), c.shown) << c.what;
    EXPECT_NE(s.screen().row(23).find("Brindlepen"), std::string::npos) << c.what;  // the mode line is there too
  }
}

TEST(MessageLine, TheDebuggerWaitsWithItsLineShowing) {
  ScratchHome home;
  home.write("home/brind.rc", "set $debug TRUE\ninsert-string a\n");
  Session s;
  Watched watched(s, {24});
  s.start({});  // the scripted keyboard answers the abort key
  ASSERT_FALSE(watched.waits.empty());
  EXPECT_EQ(watched.waits.front()[0], "((($debug <- TRUE)))");  // the trace of the first line waits
}

TEST(MessageLine, IncrementalSearchShowsWhatIsTypedAfterItsPrompt) {
  Session s({"cat cot cut cot"});
  s.show();
  s.console.typed_ahead = false;  // drawn between keys, as when typing
  {
    Watched watched(s, {0, 24});
    s.type("C-a C-x s c o ESC");
    ASSERT_FALSE(watched.waits.empty());
    // While ESC is awaited: the text as it is, the pattern after the prompt.
    EXPECT_EQ(watched.waits.back(), (std::vector<std::string>{"cat cot cut cot", "ISearch: <META>: co"}));
    EXPECT_EQ(s.point(), test::Pos(1, 6));
  }
  {
    Watched watched(s, {0, 24});
    s.type("C-a C-x s C-s ESC");  // the pattern used again
    ASSERT_FALSE(watched.waits.empty());
    EXPECT_EQ(watched.waits.back(), (std::vector<std::string>{"cat cot cut cot", "ISearch: [co]<META>: co"}));
  }
  EXPECT_EQ(s.show().row(0), "cat cot cut cot");
}

TEST(MessageLine, TheLastPatternShowsByCharactersAndColumns) {
  const std::string e_acute = "\xC3\xA9";
  const std::string ri = "\xE6\x97\xA5";
  const std::string ben = "\xE6\x9C\xAC";
  struct Case {
    const char* what;
    std::string pattern;
    std::string shown;
    int column;  // where the reply starts
  };
  std::string many;
  for (int i = 0; i < 40; ++i) many += ri;
  std::string cut;
  for (int i = 0; i < 32; ++i) cut += ri;
  const Case cases[] = {
      {"a letter of two bytes", e_acute, "Search[" + e_acute + "]<META>:", 17},
      {"two wide characters", ri + ben, "Search[" + ri + ben + "]<META>:", 20},
      {"wide characters past 64 columns", many, "Search[" + cut + "$]<META>:", 81},
  };
  for (const Case& c : cases) {
    Session s({}, 25, 100);
    s.ed.settings.utf8 = true;
    s.show();
    EXPECT_EQ(search_prompt(s.ed, "Search", c.pattern, ctrl_key('[')), c.column) << c.what;
    ScreenModel& screen = s.screen();
    EXPECT_EQ(screen.row(24), c.shown) << c.what;
    EXPECT_EQ(screen.cursor_row(), 24) << c.what;
    EXPECT_EQ(screen.cursor_col(), c.column) << c.what;
  }
}

TEST(MessageLine, AReplyKeptFromTheScreenLeavesNoTrace) {
  Session s;
  s.show();
  s.ed.message.disinp = false;  // as while an encryption key is typed
  message_write(s.ed, "Key: ");
  std::vector<std::pair<std::string, int>> waits;
  s.console.before_read = [&] {
    ScreenModel& screen = s.screen();
    waits.emplace_back(screen.row(24), screen.cursor_col());
  };
  for (char c : std::string("abc\x7F\r")) s.console.input.push_back(static_cast<unsigned char>(c));
  std::string reply;
  ignore(read_reply(s.ed, reply, 64, ctrl_key('M')));
  s.console.before_read = nullptr;
  EXPECT_EQ(reply, "ab");
  ASSERT_EQ(waits.size(), 5u);
  for (const auto& [row, column] : waits) {
    EXPECT_EQ(row, "Key:");
    EXPECT_EQ(column, 5);  // not even the length shows
  }
}

TEST(MessageLine, AMessageStaysThroughAFullRedrawUntilTheNextKey) {
  Session s({"one", "two"});
  s.show();
  message_write(s.ed, "[Kept %d]", 3);
  mark_screen_garbage(s.ed);
  mark_all_windows(s.ed);
  ScreenModel& screen = s.show();
  EXPECT_EQ(screen.row(24), "[Kept 3]");
  EXPECT_EQ(screen.row(1), "two");
  EXPECT_TRUE(s.ed.message.present);
}

}  // namespace
}  // namespace bp
