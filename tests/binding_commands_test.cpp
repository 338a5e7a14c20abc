// Changing and showing the binding table, and help.
#include <gtest/gtest.h>

#include "core/binding_commands.h"
#include "macro/command_lines.h"
#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

using test::ScratchHome;
using test::Session;

TEST(BindingCommands, BindAndUnbindKeepTheSpecialKeysInStep) {
  Session s({""});
  run_command_line(s.ed, "bind-to-key universal-argument ^A");
  EXPECT_EQ(s.ed.universal_argument_key, ctrl_key('A'));
  EXPECT_EQ(s.ed.bindings.find(ctrl_key('U')), nullptr);
  s.type("C-a 3 x");
  EXPECT_EQ(s.text(), "xxx\n");
  run_command_line(s.ed, "bind-to-key meta-prefix ^\\");
  EXPECT_EQ(s.ed.search_terminator, ctrl_key('\\'));

  // The last binding moves into the hole an unbinding leaves.
  Session t;
  run_command_line(t.ed, "unbind-key ^A");
  std::vector<std::string> lines = binding_list(t.ed, nullptr);
  auto at = std::find(lines.begin(), lines.end(), "delete-previous-character^?");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), std::string(25, ' ') + "^H");
  EXPECT_EQ(run_command_line(t.ed, "unbind-key ^A"), FALSE);
  EXPECT_EQ(t.message(), "[Key not bound]");
}

TEST(BindingCommands, DescribeKeyNamesKeysAsBindToKeyTakesThem) {
  const std::pair<const char*, const char*> keys[] = {
      {"C-x C-c", "^X^C exit-brind"}, {"M-f", "M-F next-word"}, {"C-f", "^F forward-character"},
      {"F1", "FN1 Not Bound"},       {"C-x (", "^X( begin-macro"}};
  for (const auto& [typed, shown] : keys) {
    Session s;
    s.type(std::string("C-x ? ") + typed);
    EXPECT_NE(s.ed.message.shown.find(shown), std::string::npos) << typed << ": " << s.ed.message.shown;
  }
}

TEST(BindingCommands, ListingsFollowTheTable) {
  Session s;
  std::vector<std::string> lines = binding_list(s.ed, nullptr);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "reverse-incremental-search^XR"), lines.end());
  std::string part = "word";
  for (const std::string& line : binding_list(s.ed, &part))
    if (!line.empty() && line[0] != ' ') {
      EXPECT_NE(line.find("word"), std::string::npos) << line;
    }
}

TEST(BindingCommands, HelpReadsTheHelpFileOnce) {
  ScratchHome home;
  Session s;
  s.type("M-?");
  EXPECT_EQ(s.message(), "[Help file is not online]");
  home.write("home/brind.hlp", "Help for the editor\n");
  s.type("M-?");
  EXPECT_EQ(s.ed.current_buffer->name, "brind.hlp");
  EXPECT_TRUE(s.ed.current_buffer->modes & MODE_VIEW);
  EXPECT_TRUE(s.ed.current_buffer->flags & BUFFER_INVISIBLE);
}

}  // namespace
}  // namespace bp
