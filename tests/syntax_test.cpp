// Source text coloured by its language's grammar, as the terminal shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "display/display.h"
#include "macro/command_lines.h"
#include "scratch.h"
#include "session.h"
#include "text/syntax.h"

namespace bp::test {
namespace {

constexpr int GREEN = 2, YELLOW = 3, BLUE = 4, MAGENTA = 5, CYAN = 6;
constexpr int PLAIN = -1;  // the terminal's default: the window's own colour

// The foreground colour the terminal shows at row, column.
int colour_at(ScreenModel& screen, int row, int column) {
  Cell cell = screen.cell(row, column);
  return cell.foreground == 7 ? PLAIN : cell.foreground;
}
// The same once the editor is idle.
int colour_at(Session& s, int row, int column) { return colour_at(s.show(), row, column); }

// The colours of a row's first count cells.
std::vector<int> row_colours(ScreenModel& screen, int row, int count) {
  std::vector<int> colours;
  for (int column = 0; column < count; ++column) colours.push_back(colour_at(screen, row, column));
  return colours;
}
std::vector<int> row_colours(Session& s, int row, int count) { return row_colours(s.show(), row, count); }

class Syntax : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!syntax_built_in()) GTEST_SKIP() << "built without the grammars";
  }
  ScratchDir dir;
};

const std::string c_source =
    "int main(void) {\n"
    "  /* note */\n"
    "  return \"hi\" == 0;\n"
    "}\n";

TEST_F(Syntax, KeywordsStringsAndCommentsOfACFileHaveTheirColours) {
  Session s;
  s.start({dir.write("demo.c", c_source)});
  s.show();
  ASSERT_EQ(s.screen().row(2), "  return \"hi\" == 0;");
  struct Case {
    int row, column, colour;
    const char* what;
  };
  const Case cases[] = {
      {0, 0, CYAN, "int, a type"},
      {0, 4, BLUE, "main, a function: light blue, shown bold"},
      {1, 2, GREEN, "the comment's start"},
      {1, 11, GREEN, "the comment's end"},
      {2, 2, MAGENTA, "return"},
      {2, 9, YELLOW, "the string's quote"},
      {2, 10, YELLOW, "the string"},
      {2, 16, PLAIN, "the operator"},
  };
  for (const Case& c : cases) EXPECT_EQ(colour_at(s, c.row, c.column), c.colour) << c.what;
}

// The language follows the file's name: a text file named anew as C is
// coloured, and plain again once named back.
TEST_F(Syntax, ANewFileNameChoosesTheColouringAnew) {
  Session s;
  s.start({dir.write("demo.txt", c_source)});
  EXPECT_EQ(colour_at(s, 2, 2), PLAIN);
  s.type_text("\x18ndemo.c\r");  // C-x n: change-file-name
  ASSERT_EQ(s.buffer().file_name, "demo.c");
  EXPECT_EQ(colour_at(s, 2, 2), MAGENTA);
  s.type_text("\x18ndemo.txt\r");
  EXPECT_EQ(colour_at(s, 2, 2), PLAIN);
}

TEST_F(Syntax, ColoursLandOnTheColumnsCharactersTakeWithUtf8OnAndOff) {
  for (bool utf8 : {true, false}) {
    Session s;
    EXPECT_EQ(run_command_line(s.ed, utf8 ? "set $utf8 TRUE" : "set $utf8 FALSE"), bp::TRUE);
    s.start({dir.write(utf8 ? "u.c" : "b.c", "char *s = \"\xC3\xA9\"; /* x */\n")});
    int comment = utf8 ? 15 : 16;  // "é" is one column, or two bytes of one column each
    EXPECT_EQ(colour_at(s, 0, 11), YELLOW) << utf8;
    EXPECT_EQ(colour_at(s, 0, comment - 2), PLAIN) << utf8;  // the ";"
    EXPECT_EQ(colour_at(s, 0, comment), GREEN) << utf8;
    EXPECT_EQ(colour_at(s, 0, comment + 6), GREEN) << utf8;
  }
}

// What a file with this text shows, opened afresh.
std::vector<std::vector<int>> fresh_colours(ScratchDir& dir, const std::string& name, const std::string& text,
                                            int rows) {
  Session fresh;
  fresh.start({dir.write("fresh-" + name, text)});
  fresh.show();
  std::vector<std::vector<int>> colours;
  for (int row = 0; row < rows; ++row) colours.push_back(row_colours(fresh, row, 24));
  return colours;
}

std::vector<std::vector<int>> shown_colours(Session& s, int rows) {
  s.show();
  std::vector<std::vector<int>> colours;
  for (int row = 0; row < rows; ++row) colours.push_back(row_colours(s, row, 24));
  return colours;
}

TEST_F(Syntax, ACommentOpenedAndClosedAcrossLinesRecoloursTheLinesBelow) {
  Session s;
  s.start({dir.write("demo.c", c_source)});
  s.show();
  s.type("/*");  // the comment now runs to the "*/" on the second line
  s.show();
  EXPECT_EQ(s.screen().row(0), "/*int main(void) {");
  EXPECT_EQ(colour_at(s, 0, 2), GREEN);
  EXPECT_EQ(colour_at(s, 1, 2), GREEN);
  EXPECT_EQ(colour_at(s, 2, 2), MAGENTA);  // after the comment's end
  EXPECT_EQ(shown_colours(s, 4), fresh_colours(dir, "a.c", s.text(), 4));

  s.type("DEL DEL");
  EXPECT_EQ(colour_at(s, 0, 0), CYAN);
  EXPECT_EQ(shown_colours(s, 4), fresh_colours(dir, "b.c", c_source, 4));

  // A comment closed on a later line than before, and reopened.
  s.type("M-< C-n C-e DEL DEL C-n C-e");
  s.type_text("*/");
  EXPECT_EQ(colour_at(s, 2, 2), GREEN);
  EXPECT_EQ(shown_colours(s, 4), fresh_colours(dir, "c.c", s.text(), 4));
}

TEST_F(Syntax, AKeyShowsAtOnceAndTheRowsAfterItRecolourWhenTheEditorIsIdle) {
  Session s;
  s.start({dir.write("demo.c", c_source)});
  s.show();
  s.type_text("/*");  // keys typed ahead: nothing is parsed while they come
  EXPECT_TRUE(syntax_edits_waiting(s.buffer()));
  // The update after the keys, before any idle moment: the text typed takes
  // the colour next to it, the rest keeps the colours it had.
  update_display(s.ed, false);
  EXPECT_EQ(s.screen().row(0), "/*int main(void) {");
  EXPECT_TRUE(syntax_edits_waiting(s.buffer()));
  EXPECT_EQ(colour_at(s.screen(), 0, 0), CYAN);
  EXPECT_EQ(colour_at(s.screen(), 0, 2), CYAN);  // int
  EXPECT_EQ(colour_at(s.screen(), 0, 6), BLUE);  // main
  // Idle: the comment runs to the "*/" on the next line.
  s.show();
  EXPECT_FALSE(syntax_edits_waiting(s.buffer()));
  EXPECT_EQ(colour_at(s, 0, 2), GREEN);
  EXPECT_EQ(colour_at(s, 0, 6), GREEN);
  EXPECT_EQ(colour_at(s, 2, 2), MAGENTA);
  EXPECT_EQ(shown_colours(s, 4), fresh_colours(dir, "open.c", s.text(), 4));
  // Taken out again: code once more, when idle.
  s.type("DEL DEL");
  update_display(s.ed, false);
  EXPECT_EQ(s.screen().row(0), "int main(void) {");
  EXPECT_EQ(colour_at(s.screen(), 0, 0), GREEN);
  s.show();
  EXPECT_EQ(colour_at(s, 0, 0), CYAN);
  EXPECT_EQ(shown_colours(s, 4), fresh_colours(dir, "closed.c", c_source, 4));

  // Lines opened and joined again before any idle moment: the rows below
  // move with their colours.
  const std::vector<std::vector<int>> before = shown_colours(s, 4);
  s.type("M-< C-o C-o");
  update_display(s.ed, false);
  ASSERT_EQ(s.screen().row(2), "int main(void) {");
  EXPECT_TRUE(syntax_edits_waiting(s.buffer()));
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(row_colours(s.screen(), row + 2, 24), before[static_cast<size_t>(row)]) << row;
  s.type("C-d C-d");
  update_display(s.ed, false);
  ASSERT_EQ(s.screen().row(0), "int main(void) {");
  EXPECT_TRUE(syntax_edits_waiting(s.buffer()));
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(row_colours(s.screen(), row, 24), before[static_cast<size_t>(row)]) << row;
}

TEST_F(Syntax, AParsePastTheTimeBudgetLeavesTheBufferUncoloured) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "int v" + std::to_string(i) + " = 1; /* c */\n";
  // The budget passed by the first parse, or by the parse of an edit.
  for (bool at_open : {true, false}) {
    Session s;
    if (at_open) s.ed.settings.syntax_budget_us = 1;
    s.start({dir.write(at_open ? "open.c" : "edit.c", text)});
    s.show();
    EXPECT_EQ(colour_at(s, 0, 0), at_open ? PLAIN : CYAN) << at_open;
    if (!at_open) {
      s.ed.settings.syntax_budget_us = 1;
      s.type_text("/*");  // the whole file turns to a comment: a long parse
      s.show();
    }
    EXPECT_EQ(s.message(), "[Colouring off for this buffer: parse too slow]") << at_open;
    for (int row = 0; row < 23; ++row)
      EXPECT_EQ(row_colours(s, row, 20), std::vector<int>(20, PLAIN)) << at_open << " row " << row;
    // Typing in it parses nothing more.
    s.type("C-n C-e");
    s.type_text(" x");
    EXPECT_FALSE(syntax_edits_waiting(s.buffer()));
    EXPECT_EQ(row_colours(s, 1, 20), std::vector<int>(20, PLAIN)) << at_open;
  }
}

TEST_F(Syntax, AStringOpenedAndClosedAcrossLinesColoursTheLinesBetween) {
  const std::string python = "x = 1\ny = 2\nz = 3\n";
  Session s;
  s.start({dir.write("demo.py", python)});
  s.show();
  s.type_text("\"\"\"");  // opens a string that nothing closes yet
  s.show();
  s.type("C-n C-e");
  s.type_text("\"\"\"");  // closes it at the end of the second line
  s.show();
  EXPECT_EQ(row_colours(s, 0, 3), std::vector<int>(3, YELLOW));
  EXPECT_EQ(row_colours(s, 1, 5), std::vector<int>(5, YELLOW));
  EXPECT_NE(colour_at(s, 2, 0), YELLOW);
  EXPECT_EQ(shown_colours(s, 3), fresh_colours(dir, "a.py", s.text(), 3));

  s.type("M-< C-d C-d C-d");  // the opening quotes go: the closing ones open a string
  EXPECT_NE(colour_at(s, 0, 0), YELLOW);
  EXPECT_EQ(shown_colours(s, 3), fresh_colours(dir, "b.py", s.text(), 3));
}

TEST_F(Syntax, EditsAcrossManyLinesKeepTheColoursAFreshParseGives) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "int v" + std::to_string(i) + " = \"s\"; // c\n";
  Session s;
  s.start({dir.write("many.c", text)});
  s.show();
  // Lines joined, split, killed and yanked back, and an undo.
  s.type("C-n C-n C-e C-d C-n C-a C-k C-k C-y C-y C-p C-o");
  s.type_text("/* x");
  s.type("C-n C-n C-n C-e");
  s.type_text(" */ char");
  s.type("C-x u");
  s.type("M-> C-p C-p RET M-<");
  EXPECT_EQ(shown_colours(s, 20), fresh_colours(dir, "many.c", s.text(), 20));
}

// A paste arriving in bursts, its pieces cut inside comments and strings,
// leaves the colours a fresh parse gives.
TEST_F(Syntax, APasteInPiecesLeavesTheColoursAFreshParseGives) {
  std::string before = "int main(void) {\n";
  for (int i = 0; i < 30; ++i) before += "  int x = \"s\"; // c\n";
  before += "}\n";
  Session s;
  s.start({dir.write("pasted.c", before)});
  s.show();
  std::string code;
  for (int i = 0; i < 40; ++i) code += "  /* step " + std::to_string(i) + " */ puts(\"n\\r\");\r\n";
  s.type("C-n");
  s.console.paste_bursts = {code.substr(7, 300), code.substr(307, 211), code.substr(518) + "\x1b[201~"};
  s.type_terminal("\x1b[200~" + code.substr(0, 7));
  s.type("M-<");
  ASSERT_EQ(s.text().size(), before.size() + code.size() - 40);  // CR LF went in as one line end
  EXPECT_EQ(shown_colours(s, 23), fresh_colours(dir, "fresh.c", s.text(), 23));
}

TEST_F(Syntax, RoundsOfEditsTypedAheadLeaveTheColoursAFreshParseGivesOnceIdle) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += i % 3 ? "int v" + std::to_string(i) + " = \"s\"; // c\n" : "/* n */ x();\n";
  Session s;
  s.start({dir.write("rounds.c", text)});
  s.show();
  // Keys that split, join, open and close comments and strings, and move
  // about, in an order fixed by a small generator.
  const char* keys[] = {"RET", "DEL", "C-d", "/*", "*/", "\"", "C-k", "C-y", "C-n", "C-p", "C-e", "C-a", "x", "C-o"};
  uint32_t seed = 12345;
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 6; ++k) {
      seed = seed * 1103515245 + 12345;
      std::string key = keys[(seed >> 16) % std::size(keys)];
      if (key == "/*" || key == "*/" || key == "\"" || key == "x") s.type_text(key);
      else s.type(key);
    }
    update_display(s.ed, false);  // drawn before the edits are parsed
    s.type("M-<");                // the top, as the fresh file shows it
    ASSERT_EQ(shown_colours(s, 23), fresh_colours(dir, "round" + std::to_string(round) + ".c", s.text(), 23))
        << "round " << round;
  }
}

// Every row's colours where a row of the file is "int vN = 1; // c":
// the type, the number and the comment.
void expect_declaration_colours(Session& s, int row) {
  std::string text = s.show().row(row);
  size_t number = text.find("= 1") + 2;
  size_t comment = text.find("//");
  ASSERT_NE(comment, std::string::npos) << text;
  EXPECT_EQ(colour_at(s, row, 0), CYAN) << text;
  EXPECT_EQ(colour_at(s, row, static_cast<int>(number)), 1) << text;  // RED
  EXPECT_EQ(colour_at(s, row, static_cast<int>(comment)), GREEN) << text;
}

TEST_F(Syntax, RowsDeepInLongListsOfDeclarationsAreColoured) {
  std::string body;
  for (int i = 0; i < 400; ++i) body += "int v" + std::to_string(i) + " = 1; // c\n";
  for (const char* name : {"top.c", "inside.cpp"}) {
    bool in_namespace = std::string(name) == "inside.cpp";
    Session s;
    s.start({dir.write(name, in_namespace ? "namespace demo {\n" + body + "}\n" : body)});
    s.type("M-g 200 RET");
    s.show();
    for (int row = 0; row < 23; ++row) expect_declaration_colours(s, row);
    s.type("M-<");
    EXPECT_EQ(colour_at(s, 0, 0), in_namespace ? MAGENTA : CYAN);  // namespace, or int
    expect_declaration_colours(s, 1);
    s.type("M->");  // the last declaration is above the end, or above the "}"
    expect_declaration_colours(s, s.show().cursor_row() - (in_namespace ? 2 : 1));
  }
}

TEST_F(Syntax, AFileAboveTheSizeLimitOpensUncoloured) {
  std::string text;
  std::string line = "int x = 1; /* a comment */\n";
  while (static_cast<int64_t>(text.size()) <= SYNTAX_SIZE_LIMIT) text += line;
  Session s;
  s.start({dir.write("big.c", text)});
  s.show();
  EXPECT_EQ(s.screen().row(0), "int x = 1; /* a comment */");
  EXPECT_EQ(row_colours(s, 0, 26), std::vector<int>(26, PLAIN));
  EXPECT_EQ(s.message(), "[Colouring off for this buffer: too big]");
  // Typing in it still does not parse it.
  s.type_text("/*");
  EXPECT_EQ(row_colours(s, 1, 5), std::vector<int>(5, PLAIN));
}

// The colour sequences in output, in the order sent.
std::vector<std::string> colour_sequence_list(const std::string& output) {
  std::vector<std::string> sequences;
  for (size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 1)) {
    size_t end = output.find_first_of("ABCDHJKhlm", at + 2);
    if (end != std::string::npos && output[end] == 'm') sequences.push_back(output.substr(at + 1, end - at));
  }
  return sequences;
}

// The colour sequences sent while a file is opened and typed in.
std::set<std::string> colour_sequences(const std::string& output) {
  std::vector<std::string> sent = colour_sequence_list(output);
  return {sent.begin(), sent.end()};
}

TEST_F(Syntax, SyntaxFalseSendsNoColourChange) {
  auto session_output = [&](const std::string& name, bool syntax, int comment_colour) {
    Session s;
    if (!syntax) {
      EXPECT_EQ(run_command_line(s.ed, "set $syntax FALSE"), bp::TRUE);
    }
    s.start({dir.write(name, c_source)});
    s.show();
    s.type("C-n");
    s.type_text("/* x */");
    s.show();
    EXPECT_EQ(colour_at(s, 1, 0), comment_colour) << name;
    return colour_sequences(s.take_output());
  };
  std::set<std::string> plain = session_output("plain.txt", true, PLAIN);
  EXPECT_EQ(session_output("off.c", false, PLAIN), plain);
  EXPECT_NE(session_output("on.c", true, GREEN), plain);
}

TEST_F(Syntax, APlainSyntaxColourAfterAnotherChangesOnlyTheForeground) {
  // Magenta, plain, yellow, plain, red, cyan: dark colours side by side;
  // then light blue (drawn bold) before the window's own colour.
  const std::string source =
      "int f(void) {\n"
      "  return \"hi\" == 0 ? (int)1 : f();\n"
      "}\n";
  Session s;
  s.start({dir.write("plain.c", source)});
  s.show();
  s.type("C-n");
  s.type_text(" ");
  s.show();
  s.take_output();
  // A key at the row's start: it goes again whole, and the mode line
  // (already marked changed) not at all.
  s.type("C-a");
  s.type_text(" ");
  update_display(s.ed, false);
  std::vector<std::string> sent = colour_sequence_list(s.take_output());
  ASSERT_EQ(s.screen().row(1), "    return \"hi\" == 0 ? (int)1 : f();");
  // What the terminal shows: every colour where it belongs, on the
  // window's black, and nothing bold after the light blue.
  struct Case {
    int column, colour;
    bool bold;
    const char* what;
  };
  const Case cases[] = {
      {4, MAGENTA, false, "return"},     {12, YELLOW, false, "the string"}, {16, PLAIN, false, "=="},
      {19, 1, false, "0, a number"},     {24, CYAN, false, "int"},          {28, 1, false, "1"},
      {32, BLUE, true, "f, a function"}, {33, PLAIN, false, "( after it"},  {35, PLAIN, false, "the row's end"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_at(s.screen(), 1, c.column), c.colour) << c.what;
    EXPECT_EQ(s.screen().cell(1, c.column).bold, c.bold) << c.what;
    EXPECT_EQ(s.screen().cell(1, c.column).background, 0) << c.what;
  }
  // Between two plain colours only the foreground goes: no reset, no
  // background sent again. The light blue is bold, which only a reset
  // undoes, so the colour after it goes whole.
  int resets = 0;
  for (const std::string& sequence : sent)
    if (sequence.rfind("[0;", 0) == 0) ++resets;
  EXPECT_EQ(resets, 1) << ::testing::PrintToString(sent);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "[35m"), sent.end()) << ::testing::PrintToString(sent);
}

TEST_F(Syntax, TheColourTableChangesFromAMacroLine) {
  Session s;
  s.start({dir.write("demo.c", c_source)});
  EXPECT_EQ(run_command_line(s.ed, "set-syntax-colour comment LRED"), bp::TRUE);
  EXPECT_EQ(run_command_line(s.ed, "set-syntax-colour keyword NONE"), bp::TRUE);
  s.show();
  Cell comment = s.screen().cell(1, 2);
  EXPECT_EQ(comment.foreground % 8, 1);  // red, in its light form
  EXPECT_TRUE(comment.bold || comment.foreground == 9);
  EXPECT_EQ(colour_at(s, 2, 2), PLAIN);  // return
}

TEST_F(Syntax, TheHighlightedRegionShowsReversedOverTheColours) {
  Session s;
  s.start({dir.write("demo.c", c_source)});
  // The region between marks 10 and 11 ($hilight) covers "return".
  s.type("C-n C-n C-f C-f C-u 1 0 M-SPC M-f C-u 1 1 M-SPC");
  s.show();
  s.show();  // the next update sends every highlighted row
  for (int column = 2; column < 8; ++column) {
    Cell cell = s.screen().cell(2, column);
    EXPECT_EQ(cell.foreground, 0) << column;  // the window's grey on black, reversed
    EXPECT_EQ(cell.background, 7) << column;
  }
  EXPECT_EQ(colour_at(s, 2, 10), YELLOW);  // the string after it keeps its colour
  EXPECT_EQ(s.screen().cell(2, 10).background, 0);
}

}  // namespace
}  // namespace bp::test
