// Changing and showing the binding table, and help.
#include <gtest/gtest.h>

#include "core/binding_commands.h"
#include "input/key_text.h"
#include "macro/command_lines.h"
#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

using test::ScratchHome;
using test::Session;

// Moving universal-argument to ^A moves the key the editor treats as that prefix and leaves ^U
// unbound, so C-a 3 x inserts three x's.
TEST(BindingCommands, BindAndUnbindKeepTheSpecialKeysInStep) {
  Session s({""});
  ignore(run_command_line(s.ed, "bind-to-key universal-argument ^A"));
  EXPECT_EQ(s.ed.universal_argument_key, ctrl_key('A'));
  EXPECT_EQ(s.ed.bindings.find(ctrl_key('U')), nullptr);
  s.type("C-a 3 x");
  EXPECT_EQ(s.text(), "xxx\n");
  ignore(run_command_line(s.ed, "bind-to-key meta-prefix ^\\"));
  EXPECT_EQ(s.ed.search_terminator, ctrl_key('\\'));

  // The last binding moves into the hole an unbinding leaves.
  Session t;
  ignore(run_command_line(t.ed, "unbind-key ^A"));
  std::vector<std::string> lines = binding_list(t.ed, nullptr);
  auto at = std::find(lines.begin(), lines.end(), "delete-previous-character^?");
  ASSERT_NE(at, lines.end());
  // A second key for the same command is listed on the next line, indented 25 spaces; unbinding ^A
  // a second time fails with a message.
  EXPECT_EQ(*(at + 1), std::string(25, ' ') + "^H");
  EXPECT_EQ(run_command_line(t.ed, "unbind-key ^A"), FALSE);
  EXPECT_EQ(t.message(), "[Key not bound]");
}

TEST(BindingCommands, DescribeKeyNamesKeysAsBindToKeyTakesThem) {
  // A mouse event is the group 0, flags, column, row, event letter.
  auto mouse = [](char flags, char letter) { return std::string{'\0', flags, 5, 2, letter}; };
  const std::pair<std::string, const char*> keys[] = {{test::key_bytes("C-x C-c"), "^X^C exit-brind"},
                                                      {test::key_bytes("M-f"), "M-F next-word"},
                                                      {test::key_bytes("C-f"), "^F forward-character"},
                                                      {test::key_bytes("F1"), "FN1 Not Bound"},
                                                      {test::key_bytes("S-F3"), "S-FN3 execute-macro-3"},
                                                      {test::key_bytes("C-x ("), "^X( begin-macro"},
                                                      {mouse(0x10, 'a'), "MSa mouse-move-down"},
                                                      {mouse(0x10, 'f'), "MSf mouse-region-up"},
                                                      {mouse(0x30, 'm'), "S-MSm mouse-move"},
                                                      {mouse(0x11, 'c'), "MS^c Not Bound"}};
  for (const auto& [typed, shown] : keys) {
    Session s;
    s.type_text(test::key_bytes("C-x ?") + typed);
    // Each typed key is shown in the message as its key text followed by the command bound to it,
    // or Not Bound.
    EXPECT_NE(s.ed.message.shown.find(shown), std::string::npos) << shown << ": " << s.ed.message.shown;
    std::string key = std::string(shown).substr(0, std::string(shown).find(' '));
    // Turning that key text into a key and back gives the same text, so it is text that
    // bind-to-key accepts.
    EXPECT_EQ(key_to_text(text_to_key(key)), key);  // the text bind-to-key takes
  }
}

TEST(BindingCommands, ListingsFollowTheTable) {
  Session s;
  std::vector<std::string> lines = binding_list(s.ed, nullptr);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "reverse-incremental-search^XR"), lines.end());
  std::string part = "word";
  // With a filter, only lines naming a command, those not starting with a space, are checked for
  // the part; continuation lines are skipped.
  for (const std::string& line : binding_list(s.ed, &part))
    if (!line.empty() && line[0] != ' ') {
      EXPECT_NE(line.find("word"), std::string::npos) << line;
    }
}

TEST(BindingCommands, HelpReadsTheHelpFileOnce) {
  ScratchHome home;
  Session s;
  // Without a help file M-? only reports it; once home/brind.hlp exists, it opens in a view-mode,
  // invisible buffer named after the file.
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
