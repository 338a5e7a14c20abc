// Choices about the macro language that differ from older editors of this
// kind or that the language leaves open, pinned so they stay what the
// README and the help say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro/command_lines.h"
#include "macro/variables.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Session;

using test::value_of;

// Runs lines as a macro buffer; the status, and %r afterwards.
std::pair<Status, std::string> run_lines(Session& s, const std::vector<std::string>& lines) {
  Buffer* buffer = find_buffer(s.ed, "lines", true, BUFFER_INVISIBLE);
  ignore(clear_buffer(s.ed, *buffer));
  for (const std::string& line : lines) ignore(append_line(s.ed, *buffer, line));
  ignore(run_command_line(s.ed, "set %r unset"));
  Status status = run_buffer(s.ed, *buffer);
  return {status, read_user_variable(s.ed, "r")};
}

TEST(MacroDecisions, IntegersAndTruth) {
  Session s;
  const std::pair<std::string, std::string> rows[] = {
      // Integers are 32 bits, not 16.
      {"&add 32767 1", "32768"},
      {"&sub -32768 1", "-32769"},
      // Only a word beginning with T and a number other than 0 are TRUE.
      {"&not TRUE", "FALSE"},
      {"&not Tuesday", "FALSE"},
      {"&not true", "TRUE"},
      {"&not yes", "TRUE"},
      {"&not 7", "FALSE"},
      {"&not -1", "FALSE"},
      {"&not 0", "TRUE"},
      // &equ compares numbers: words are 0.
      {"&equ 1 01", "TRUE"},
      {"&equ abc xyz", "TRUE"},
      {"&equ 5 5x", "TRUE"},
      // Three letters name a function.
      {"&addition 1 2", "3"},
      {"&ADDxyz 1 2", "3"},
  };
  for (const auto& [expression, value] : rows) EXPECT_EQ(value_of(s, expression), value) << expression;
  // A token is at most 127 characters.
  EXPECT_EQ(value_of(s, std::string(130, 'x')), std::string(127, 'x'));
}

TEST(MacroDecisions, DirectivesAreLowerCaseAndLabelsStartTheLine) {
  Session s;
  EXPECT_EQ(run_lines(s, {"!if FALSE", "set %r skipped", "!endif"}).second, "unset");
  auto upper = run_lines(s, {"!IF FALSE", "set %r ran", "!ENDIF"});
  EXPECT_EQ(upper.first, FALSE);
  EXPECT_EQ(s.message(), "\n%Unknown Directive in < lines> at line 1");
  EXPECT_EQ(run_lines(s, {"!goto here", "set %r skipped", "*here", "set %r jumped"}).second, "jumped");
  auto indented = run_lines(s, {"!goto here", "set %r skipped", "  *here", "set %r jumped"});
  EXPECT_EQ(indented.first, FALSE);
  EXPECT_EQ(indented.second, "unset");
}

// An unknown directive inside a procedure being stored stops the run and
// the storing: what runs next runs, and is not stored into the procedure.
TEST(MacroDecisions, AFailureWhileStoringEndsTheStoring) {
  Session s;
  auto failed = run_lines(s, {"store-procedure half", "set %r first", "!bogus", "set %r second", "!endm"});
  EXPECT_EQ(failed.first, FALSE);
  EXPECT_EQ(s.message(), "\n%Unknown Directive in < lines> at line 3");
  EXPECT_FALSE(s.ed.macro.storing);
  EXPECT_EQ(run_lines(s, {"set %r ran"}).second, "ran");
  EXPECT_EQ(run_lines(s, {"half"}).second, "first");  // what was stored before the failure stays
}

TEST(MacroDecisions, AProcedureNameLeavesRoomForItsBrackets) {
  Session s;
  const std::string longest(29, 'p');
  EXPECT_EQ(run_lines(s, {"store-procedure " + longest, "set %r stored", "!endm", longest}).second, "stored");
  EXPECT_NE(find_buffer(s.ed, "[" + longest + "]", false, 0), nullptr);
  // One more and the name with its brackets would not fit: it is refused,
  // nothing is stored.
  const std::string too_long(30, 'q');
  EXPECT_EQ(run_command_line(s.ed, "store-procedure " + too_long), FALSE);
  EXPECT_EQ(s.message(), "%Procedure name longer than 29 characters");
  EXPECT_FALSE(s.ed.macro.storing);
  EXPECT_EQ(find_buffer(s.ed, "[" + too_long, false, 0), nullptr);
}

TEST(MacroDecisions, CaseMappingsAreSetAndTakenAway) {
  Session s;  // bytes, not UTF-8
  for (const char* f : {"slo", "sup"}) {
    bool lower = std::string(f) == "slo";
    std::string changed = lower ? "&upp a=" : "&low A=";
    value_of(s, std::string("&") + f + " = Z");
    EXPECT_EQ(value_of(s, changed), lower ? "AZ" : "aZ") << f;
    value_of(s, std::string("&") + f + " = \"\"");  // an empty partner: = is no letter again
    EXPECT_EQ(value_of(s, changed), lower ? "A=" : "a=") << f;
  }
}

TEST(MacroDecisions, CurrentCharacterAndHooks) {
  Session s({"ab"});
  // $curchar replaces the character at point; at the end of the buffer
  // there is none, and nothing is inserted.
  EXPECT_EQ(run_command_line(s.ed, "set $curchar 65"), TRUE);
  EXPECT_EQ(s.text(), "Ab\n");
  s.type("M->");
  EXPECT_EQ(run_command_line(s.ed, "set $curchar 66"), FALSE);
  EXPECT_EQ(s.text(), "Ab\n");
  // A hook set to a procedure reads back as "[name]", and that text set
  // again binds the same procedure.
  run_lines(s, {"store-procedure tick", "set %r ticked", "!endm"});
  EXPECT_EQ(run_command_line(s.ed, "set $cmdhook tick"), TRUE);
  std::string shown = value_of(s, "$cmdhook");
  EXPECT_EQ(shown, "[tick]");
  EXPECT_EQ(run_command_line(s.ed, "set $cmdhook " + shown), TRUE);
  EXPECT_EQ(value_of(s, "$cmdhook"), "[tick]");
}

}  // namespace
}  // namespace bp
