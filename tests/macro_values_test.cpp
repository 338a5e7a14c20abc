// The macro language's tokens, values and user variables, and commands whose
// prompts are answered from the command line they run on.
#include <gtest/gtest.h>

#include "macro/command_lines.h"
#include "macro/tokens.h"
#include "macro/values.h"
#include "macro/variables.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// next_token moves cursor past each token and gives "" once the line is used up. A quote at the
// start of a token or inside it opens a part where spaces stay; the opening quote is kept and the
// closing one dropped. "~" escapes a quote, a space or itself, and a lone "~" at the end is
// dropped. A token past 127 characters is cut and its rest skipped, so the next call gives "next".
TEST(Tokens, AreCutWithQuotesAndEscapes) {
  const std::string long_token(200, 'x');
  const struct {
    std::string line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"  forward-character  3 ", {"forward-character", "3", ""}},
      {"\"a b\" c", {"\"a b", "c"}},
      {"\"no end to it", {"\"no end to it"}},
      {"mid\"dle of\" x", {"mid\"dle of", "x"}},
      {"~n~l~t~b~f~r~~~\"~ x", {"\r\n\t\b\f\r~\" x"}},
      {"end~", {"end"}},
      {long_token + " next", {std::string(127, 'x'), "next"}},  // the rest of a long token is dropped, not left
      {"", {""}},
  };
  for (const auto& c : cases) {
    size_t cursor = 0;
    // One cursor is carried through every call for the same line.
    for (const std::string& expected : c.tokens) EXPECT_EQ(next_token(c.line, cursor), expected) << c.line;
  }
  // The first character decides the class. A leading "-" does not make a number, so "-5" is a
  // command name; this is why "-3 forward-character" fails as an unknown name.
  const std::pair<const char*, TokenClass> classes[] = {
      {"", TokenClass::nil},          {"@p", TokenClass::argument},    {"#b", TokenClass::buffer},
      {"%v", TokenClass::variable},   {"$v", TokenClass::environment}, {"&add", TokenClass::function},
      {"!if", TokenClass::directive}, {"*label", TokenClass::label},   {"12abc", TokenClass::literal},
      {"\"s", TokenClass::string},    {"-5", TokenClass::command},     {"word", TokenClass::command},
  };
  for (auto [token, expected] : classes) EXPECT_EQ(token_class(token), expected) << token;
}

// text_to_integer skips leading blanks and signs ("-+5" reads -5), stops at the first non-digit,
// and wraps past 32 bits, so 2147483648 reads as -2147483648.
TEST(Values, ConvertBetweenTextNumbersAndTruth) {
  const std::pair<const char*, int> numbers[] = {{"40000", 40000}, {"12abc", 12}, {"", 0},
                                                 {"-+5", -5},      {"  \t7", 7},  {"2147483648", -2147483647 - 1}};
  for (auto [text, value] : numbers) EXPECT_EQ(text_to_integer(text), value) << text;
  // Only an upper-case T at the start makes text true: "Tom" is true and "true" is false. A number
  // is true when it is nonzero.
  const std::pair<const char*, bool> truths[] = {{"TRUE", true},   {"FALSE", false}, {"Tom", true}, {"true", false},
                                                 {"false", false}, {"0", false},     {"", false},   {"7", true}};
  for (auto [text, value] : truths) EXPECT_EQ(text_to_boolean(text), value) << text;
  // Each "%" is doubled, so "50%" and "%s" come back unchanged when the result is used as a format
  // string.
  EXPECT_EQ(escape_percent("50% of %s"), "50%% of %%s");
}

TEST(Variables, SetDisplayAndDescribe) {
  Session s;
  EXPECT_EQ(run_command_line(s.ed, "set %greeting \"hello there\""), TRUE);
  EXPECT_EQ(read_user_variable(s.ed, "greeting"), "hello there");
  EXPECT_EQ(run_command_line(s.ed, "set %abcdefghijk 1"), TRUE);  // a name keeps 9 characters
  // Only the first nine characters, "abcdefghi", are compared, so this longer name finds the
  // variable set above.
  EXPECT_EQ(read_user_variable(s.ed, "abcdefghiXYZ"), "1");
  EXPECT_EQ(run_command_line(s.ed, "set %which \"%greeting"), TRUE);
  EXPECT_EQ(run_command_line(s.ed, "set &ind %which changed"), TRUE);  // the name is %which's value
  EXPECT_EQ(read_user_variable(s.ed, "greeting"), "changed");
  EXPECT_EQ(run_command_line(s.ed, "set %bad ERROR"), FALSE);  // stored, but the line fails
  EXPECT_EQ(read_user_variable(s.ed, "bad"), "ERROR");
  EXPECT_EQ(run_command_line(s.ed, "set nonsense 1"), FALSE);
  EXPECT_EQ(s.message(), "%No such variable as 'nonsense'");
  // C-x a asks for a name and a value to set, and C-x g asks for a name to show; an unset user
  // variable shows "ERROR".
  s.type("C-x a %typed RET 12 RET C-x g %typed RET");
  EXPECT_EQ(s.message(), "%typed = 12");
  s.type("C-x g %never RET");
  EXPECT_EQ(s.message(), "%never = ERROR");
  // C-u 65 gives the value as the numeric argument, so C-x a asks only for the name.
  s.type("C-u 65 C-x a $fillcol RET");
  EXPECT_EQ(s.ed.settings.fillcol, 65);
  EXPECT_EQ(describe_variables(s.ed, false, 1), TRUE);
  std::string listing = find_buffer(s.ed, "Variable list", false, 0)->text();
  // The listing pads each name to 14 characters before its value: "$fillcol" takes 8 and 6 spaces,
  // "%greeting" takes 9 and 5.
  EXPECT_NE(listing.find("$fillcol      65\n"), std::string::npos);
  EXPECT_NE(listing.find("%greeting     changed\n"), std::string::npos);
  EXPECT_NE(listing.find("%never        ERROR\n"), std::string::npos);
}

// #data reads from the buffer's point to its line end and moves point to the next line. Column 6
// of "first line" gives "line", then "second", then "<END>" past the last line.
TEST(Variables, BufferTokensReadALineAtATime) {
  Session s({"text"});
  Buffer* data = find_buffer(s.ed, "data", true, 0);
  ignore(append_line(s.ed, *data, "first line"));
  ignore(append_line(s.ed, *data, "second"));
  data->point = {data->first_line(), 6};
  EXPECT_EQ(run_command_line(s.ed, "set %a #data"), TRUE);
  EXPECT_EQ(read_user_variable(s.ed, "a"), "line");  // from point to the end of its line
  EXPECT_EQ(run_command_line(s.ed, "set %a #data"), TRUE);
  EXPECT_EQ(read_user_variable(s.ed, "a"), "second");
  EXPECT_EQ(run_command_line(s.ed, "set %a #data"), TRUE);
  EXPECT_EQ(read_user_variable(s.ed, "a"), "<END>");
  // A shown buffer is read at its window's point, which moves on.
  EXPECT_EQ(run_command_line(s.ed, "set %b #main"), TRUE);
  EXPECT_EQ(read_user_variable(s.ed, "b"), "text");
  EXPECT_EQ(s.point(), Pos(2, 0));
  EXPECT_EQ(run_command_line(s.ed, "set %c #nosuch"), TRUE);  // no value: the raw token is assigned
  EXPECT_EQ(read_user_variable(s.ed, "c"), "#nosuch");
}

// Each command takes its prompted replies from the rest of its line: find-file its file name,
// forward-character a count read through %n, and insert-string a string whose "~n" becomes a line
// break.
TEST(CommandLines, PromptsTakeTheirRepliesFromTheLine) {
  test::ScratchDir d;
  std::string file = d.write("notes.txt", "from the file\n");
  Session s;
  EXPECT_EQ(run_command_line(s.ed, "find-file " + file), TRUE);
  EXPECT_EQ(s.text(), "from the file\n");
  EXPECT_EQ(run_command_line(s.ed, "set %n 3"), TRUE);
  EXPECT_EQ(run_command_line(s.ed, "%n forward-character"), TRUE);  // a count from a variable
  EXPECT_EQ(s.point(), Pos(1, 3));
  EXPECT_EQ(run_command_line(s.ed, "insert-string \"[~n]\""), TRUE);
  EXPECT_EQ(s.text(), "fro[\n]m the file\n");
  // The count 2 inserts "ab" twice; the tokens after the string are never asked for.
  EXPECT_EQ(run_command_line(s.ed, "2 insert-string ab extra tokens"), TRUE);  // the surplus is ignored
  EXPECT_EQ(s.text(), "fro[\n]ababm the file\n");
}

}  // namespace
}  // namespace bp
