// Every function of the macro language, by the value it gives.
#include <gtest/gtest.h>

#include "macro/command_lines.h"
#include "macro/functions.h"
#include "macro/tokens.h"
#include "macro/variables.h"
#include "session.h"

namespace bp {
namespace {

using test::Session;

using test::value_of;

// Each row is an expression and the text of its value. A name matches on its first three letters
// in any case, as "&ADD" and "&addition" show. &add wraps at 32 bits, so 2147483647 plus 1 gives
// -2147483648. &div cuts toward zero: -7 by 2 gives -3, and &mod gives -1. A zero divisor gives
// "ERROR". &mid counts from 1, so "hello" from 2 for 3 is "ell".
TEST(Functions, GiveTheirValues) {
  // Two 127-character arguments, the longest a token keeps, join into a 254-character value, so
  // values are not cut the way tokens are.
  const std::string a127(127, 'a');
  const std::pair<std::string, std::string> rows[] = {
      {"&add 2 3", "5"},
      {"&add &tim 2 3 4", "10"},
      {"&ADD 1 2", "3"},
      {"&addition 1 2", "3"},
      {"&sub 2 5", "-3"},
      {"&tim 65536 65536", "0"},
      {"&add 2147483647 1", "-2147483648"},
      {"&div 7 2", "3"},
      {"&div -7 2", "-3"},
      {"&mod -7 2", "-1"},
      {"&div 5 0", "ERROR"},
      {"&mod 5 0", "ERROR"},
      {"&div -2147483648 -1", "-2147483648"},
      {"&neg 5", "-5"},
      {"&abs -5", "5"},
      {"&abs -2147483648", "-2147483648"},
      {"&equ 3 3", "TRUE"},
      {"&les 2 3", "TRUE"},
      {"&gre 2 3", "FALSE"},
      {"&and TRUE FALSE", "FALSE"},
      {"&or FALSE 1", "TRUE"},
      {"&not 0", "TRUE"},
      {"&ban 12 10", "8"},
      {"&bor 12 10", "14"},
      {"&bxo 12 10", "6"},
      {"&bno 0", "-1"},
      {"&cat ab cd", "abcd"},
      {"&len hello", "5"},
      {"&lef hello 2", "he"},
      {"&lef hello 0", ""},
      {"&rig hello 3", "llo"},
      {"&rig hi 9", "hi"},
      {"&mid abc 5 1", "c"},
      {"&mid hello 2 3", "ell"},
      {"&mid abc 1 0", ""},
      {"&rev abc", "cba"},
      {"&tri \"ab  \"", "ab"},
      {"&upp aBc", "ABC"},
      {"&low aBc", "abc"},
      {"&asc A", "65"},
      {"&asc \"\"", "0"},
      {"&chr 66", "B"},
      {"&chr 256", ""},
      {"&seq ab ab", "TRUE"},
      {"&sle ab ac", "TRUE"},
      {"&sgr ab ac", "FALSE"},
      {"&sin ABCabc c", "3"},
      {"&sin abc \"\"", "1"},
      {"&sin abc z", "0"},
      {"&tru 42", "TRUE"},
      {"&tru 41", "FALSE"},
      {"&tru x", "FALSE"},
      {"&isn \" -12.5 \"", "TRUE"},
      {"&isn 1.2.3", "FALSE"},
      {"&isn \"12 3\"", "FALSE"},
      {"&isn \"\"", "TRUE"},
      {"&xla hello el ip", "hippo"},
      {"&ind %q", "quiet"},
      {"&ind plain", "plain"},
      {"&bin ^F", "forward-character"},
      {"&bin M-H", "ERROR"},
      {"&gro 0", ""},
      {"&gro 10", "ERROR"},
      {"&env BRINDLEPEN_TEST_VARIABLE", "set here"},
      {"&exi /", "FALSE"},
      {"&fin nothing-by-this-name", ""},
      {"&rnd 0", "0"},
      {"&cat " + a127 + " " + a127, a127 + a127},
      {"&nosuch 1", "ERROR"},
      {"&add 1 #nosuch", "ERROR"},
  };
  ::setenv("BRINDLEPEN_TEST_VARIABLE", "set here", 1);
  // One session serves every row, so the %q set on the next line is what "&ind %q" reads back.
  Session s;
  ignore(run_command_line(s.ed, "set %q quiet"));
  for (const auto& [expression, expected] : rows) EXPECT_EQ(value_of(s, expression), expected) << expression;
  // The rows see only "ERROR"; these two calls check the message that each failure leaves.
  value_of(s, "&div 1 0");
  EXPECT_EQ(s.message(), "%Division by Zero is illegal");
  value_of(s, "&foo 1");
  EXPECT_EQ(s.message(), "%No such function as 'foo'");
  // With MODE_EXACT on the current buffer, &sin finds the lower-case "c" at 6 instead of matching
  // "C" at 3.
  s.buffer().modes |= MODE_EXACT;
  EXPECT_EQ(value_of(s, "&sin ABCabc c"), "6");  // letter case counts in EXACT mode
}

// Joins count copies of text; a count of 0 or less gives the empty string.
std::string repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Every line nests far past EVALUATION_DEPTH_LIMIT. It must fail with the depth message before
// assigning or inserting anything, so %x keeps "kept" and the text is unchanged. The depth count
// must also be reset, so that the next line works.
TEST(Functions, NestingFailsPastItsLimitInsteadOfOverflowingTheStack) {
  const std::string lines[] = {
      "set %x " + repeated("&neg ", 12000) + "1",
      "set %x " + repeated("&cat ", 12000) + "a" + repeated(" b", 12000),
      "set %x " + repeated("&ind ", 30000) + "1",
      "insert-string " + repeated("&neg ", 12000) + "1",
  };
  for (const std::string& line : lines) {
    Session s({"text"});
    ignore(run_command_line(s.ed, "set %x kept"));
    EXPECT_EQ(run_command_line(s.ed, line), FALSE) << line.substr(0, 30);
    EXPECT_EQ(s.message(), "%Functions nested too deeply") << line.substr(0, 30);
    EXPECT_EQ(read_user_variable(s.ed, "x"), "kept") << line.substr(0, 30);
    EXPECT_EQ(s.text(), "text\n") << line.substr(0, 30);
    EXPECT_FALSE(s.ed.macro.status);
    // The next line evaluates as ever.
    EXPECT_EQ(run_command_line(s.ed, "set %x &neg &neg 7"), TRUE);
    EXPECT_EQ(read_user_variable(s.ed, "x"), "7");
  }
  // Nesting as deep as the limit allows still works.
  Session s;
  // Nesting one below the limit still evaluates. Each of the 200 nested &cat calls appends one "
  // b" argument, giving "a" and 200 b's.
  EXPECT_EQ(value_of(s, repeated("&neg ", EVALUATION_DEPTH_LIMIT - 1) + "1"), "-1");
  EXPECT_EQ(value_of(s, repeated("&cat ", 200) + "a" + repeated(" b", 200)), "a" + repeated("b", 200));
}

// The minimal standard generator multiplies by 16807 modulo 2147483647. From seed 1 the first
// value is 16807, and 16807 × 16807 = 282475249, which is still below the modulus.
TEST(Functions, RandomNumbersFollowTheMinimalStandard) {
  Session s;
  // From a seed of 1 the generator gives 16807, then 282475249.
  EXPECT_EQ(next_random(s.ed), 16807);
  EXPECT_EQ(next_random(s.ed), 282475249);
  // &rnd 6 must stay within 1 to 6 on each of 1000 draws.
  for (int i = 0; i < 1000; ++i) {
    int r = std::stoi(value_of(s, "&rnd 6"));
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 6);
  }
  // &gtk takes the queued key "z" as its value.
  s.console.input.push_back('z');
  EXPECT_EQ(value_of(s, "&gtk"), "z");
  EXPECT_EQ(describe_functions(s.ed, false, 1), TRUE);
}

}  // namespace
}  // namespace bp
