// Text read as UTF-8 ($utf8 TRUE): characters, columns, editing and the
// screen; and the same keys with $utf8 FALSE, where every byte is a
// character of one column.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "display/message_line.h"
#include "files/file_commands.h"
#include "input/key_text.h"
#include "input/prompts.h"
#include "macro/command_lines.h"
#include "macro/variables.h"
#include "pty_editor.h"
#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

using test::Session;

// The lines the tests mix.
const std::string E_ACUTE = "\xC3\xA9";                               // é, one code point
const std::string E_COMBINING = "e\xCC\x81";                          // é as e and a combining acute
const std::string ZHONG = "\xE4\xB8\xAD";                             // 中, wide
const std::string THUMB_MEDIUM = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up with a skin tone
const std::string FAMILY =                                            // man ZWJ woman ZWJ girl
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string RLO = "\xE2\x80\xAE";                                                        // right-to-left override
const std::string FLAGS = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // FR DE

struct Utf8Session : Session {
  explicit Utf8Session(std::vector<std::string> lines, bool utf8 = true, int cols = 80)
      : Session(std::move(lines), 25, cols) {
    ed.settings.utf8 = utf8;
  }
};

struct MixedLine {
  const char* what;
  std::string text;
  std::vector<std::pair<int, int>> stops;  // (byte offset, screen column) of each character start and the end
  std::string shown;                       // the row as the terminal shows it
};

std::vector<MixedLine> mixed_lines() {
  return {
      {"ASCII, a Latin letter and a wide one",
       "a" + E_ACUTE + ZHONG + "b",
       {{0, 0}, {1, 1}, {3, 2}, {6, 4}, {7, 5}},
       "a" + E_ACUTE + ZHONG + "b"},
      {"a combining mark", E_COMBINING + "x", {{0, 0}, {3, 1}, {4, 2}}, E_COMBINING + "x"},
      {"an emoji with a modifier", THUMB_MEDIUM + "!", {{0, 0}, {8, 4}, {9, 5}}, THUMB_MEDIUM + "!"},
      {"a ZWJ sequence", FAMILY + "z", {{0, 0}, {18, 6}, {19, 7}}, FAMILY + "z"},
      {"two flags", FLAGS, {{0, 0}, {8, 2}, {16, 4}}, FLAGS},
      {"an invalid byte",
       "a\xFF"
       "b",
       {{0, 0}, {1, 1}, {2, 5}, {3, 6}},
       "a<FF>b"},
      {"a C1 control", "\xC2\x85x", {{0, 0}, {2, 4}, {3, 5}}, "<85>x"},
      {"a direction override", "a" + RLO + "bc", {{0, 0}, {1, 1}, {4, 7}, {5, 8}, {6, 9}}, "a<202E>bc"},
      {"a truncated sequence and a tab",
       "\xE4\xB8\tq",
       {{0, 0}, {1, 4}, {2, 8}, {3, 16}, {4, 17}},
       "<E4><B8>        q"},
      {"a lone mark at the start",
       "\xCC\x81"
       "a",
       {{0, 0}, {2, 1}, {3, 2}},
       " \xCC\x81"
       "a"},
  };
}

TEST(Utf8, MotionVisitsWholeCharactersAndTheCursorStandsOnTheirColumns) {
  for (const MixedLine& line : mixed_lines()) {
    Utf8Session s({line.text});
    EXPECT_EQ(s.show().row(0), line.shown) << line.what;
    for (size_t i = 0; i < line.stops.size(); ++i) {
      if (i > 0) s.type("C-f");
      EXPECT_EQ(s.point(), test::Pos(1, line.stops[i].first)) << line.what << ", stop " << i;
      EXPECT_EQ(s.show().cursor_col(), line.stops[i].second) << line.what << ", stop " << i;
    }
    for (size_t i = line.stops.size() - 1; i-- > 0;) {
      s.type("C-b");
      EXPECT_EQ(s.point(), test::Pos(1, line.stops[i].first)) << line.what << ", back to stop " << i;
    }
    // A column inside a character moves point past it.
    ignore(run_command_line(s.ed, "set $curcol 1"));
    EXPECT_EQ(read_variable(s.ed, find_variable(s.ed, "$curcol")), std::to_string(line.stops[1].second)) << line.what;
  }
}

TEST(Utf8, WithUtf8OffEveryByteIsACharacterOfOneColumn) {
  for (const MixedLine& line : mixed_lines()) {
    if (line.text.find('\t') != std::string::npos) continue;
    Utf8Session s({line.text}, false);
    for (int offset = 0; offset <= static_cast<int>(line.text.size()); ++offset) {
      EXPECT_EQ(s.point(), test::Pos(1, offset)) << line.what;
      EXPECT_EQ(s.show().cursor_col(), offset) << line.what;
      s.type("C-f");
    }
  }
}

// Keys typed on a line, with $utf8 on and off, and the text each leaves.
struct KeysCase {
  std::string line;
  const char* keys;
  std::string utf8_result;
  std::string bytes_result;
};

void expect_results(const std::vector<KeysCase>& cases) {
  for (const auto& c : cases) {
    for (bool utf8 : {true, false}) {
      Utf8Session s({c.line}, utf8);
      s.type(c.keys);
      EXPECT_EQ(s.text(), (utf8 ? c.utf8_result : c.bytes_result) + "\n") << c.keys << (utf8 ? " (utf8)" : " (bytes)");
    }
  }
}

TEST(Utf8, DeletingAndTransposingTakeWholeCharacters) {
  expect_results({
      {"a" + E_ACUTE + ZHONG + "b", "C-f C-d", "a" + ZHONG + "b", "a\xA9" + ZHONG + "b"},
      {"a" + E_ACUTE + ZHONG + "b", "C-e C-b DEL", "a" + E_ACUTE + "b",
       "a" + E_ACUTE +
           "\xE4\xB8"
           "b"},
      {E_COMBINING + "x", "C-d", "x", "\xCC\x81x"},
      {THUMB_MEDIUM + "!", "C-e DEL DEL", "", THUMB_MEDIUM.substr(0, 7)},
      {FAMILY + "z", "C-u 2 C-d", "", FAMILY.substr(2) + "z"},
      {FLAGS, "C-d", FLAGS.substr(8), FLAGS.substr(1)},
      {"a\xFF"
       "b",
       "C-f C-d", "ab", "ab"},
      {"na\xC3\xAFve caf\xC3\xA9", "M-d", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"na\xC3\xAFve caf\xC3\xA9", "C-e M-C-h", "na\xC3\xAFve ", "na\xC3\xAFve "},
      {"a" + E_ACUTE + ZHONG, "C-e C-t", "a" + ZHONG + E_ACUTE, "a" + E_ACUTE + "\xE4\xAD\xB8"},
      {E_COMBINING + "x", "C-f C-t", "x" + E_COMBINING,
       "\xCC"
       "e\x81x"},
      {ZHONG + "-" + THUMB_MEDIUM, "C-f C-t", "-" + ZHONG + THUMB_MEDIUM, "\xB8\xE4\xAD-" + THUMB_MEDIUM},
  });
}

TEST(Utf8, PointStaysBetweenTwoTransposedCharacters) {
  Utf8Session s({E_COMBINING + "x-"});
  s.type("C-f C-t");
  EXPECT_EQ(s.text(), "x" + E_COMBINING + "-\n");
  EXPECT_EQ(s.point(), test::Pos(1, 1));
}

TEST(Utf8, CaseCommandsUseTheSimpleCaseMappingOfEveryScript) {
  expect_results({
      {"\xC3\xA9lan \xC3\xA7"
       "a",
       "M-u",
       "\xC3\x89LAN \xC3\xA7"
       "a",
       "\xC3\xA9LAN \xC3\xA7"
       "a"},
      {"\xC3\xA9lan \xC3\xA7"
       "a",
       "M-c M-c",
       "\xC3\x89lan \xC3\x87"
       "a",
       "\xC3\xA9lan \xC3\xA7"
       "a"},
      {"\xD0\xBF\xD1\x80\xD0\xB8", "M-u", "\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8"},  // при
      {"\xCE\xA3\xCE\x91\xCE\xA3 X", "M-. C-e C-x C-l", "\xCF\x83\xCE\xB1\xCF\x83 x", "\xCE\xA3\xCE\x91\xCE\xA3 x"},
      // Forms of other lengths: dotless i and long s take one byte upper case.
      {"\xC4\xB1\xC5\xBF"
       "a!",
       "M-. C-e C-x C-u", "ISA!",
       "\xC4\xB1\xC5\xBF"
       "A!"},
      {E_COMBINING + "t\xC3\xA9", "M-u", "E\xCC\x81T\xC3\x89", "E\xCC\x81T\xC3\xA9"},
  });
  // Undo puts a change of length back as it was.
  Utf8Session s({"\xC4\xB1x"});
  s.type("M-u");
  ASSERT_EQ(s.text(), "IX\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "\xC4\xB1x\n");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
}

TEST(Utf8, WordsAreLettersAndDigitsOfAnyScript) {
  std::string line = "na\xC3\xAFve, caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x80\x94 x";  // naïve, café 中文 — x
  Utf8Session s({line});
  // Word starts: the em dash is punctuation, CJK characters are letters.
  for (int start : {8, 14, 25}) {
    s.type("M-f");
    EXPECT_EQ(s.point(), test::Pos(1, start));
  }
  s.type("M-b M-b");
  EXPECT_EQ(s.point(), test::Pos(1, 8));
}

TEST(Utf8, FillCountsColumnsNotBytes) {
  const std::string word = E_ACUTE + E_ACUTE + E_ACUTE + E_ACUTE;  // 4 columns, 8 bytes
  std::string text = word + " " + word + " " + word;
  for (bool utf8 : {true, false}) {
    Utf8Session s({text}, utf8);
    s.ed.settings.fillcol = 12;
    s.type("M-q");
    EXPECT_EQ(s.text(), utf8 ? word + " " + word + "\n" + word + "\n" : word + "\n" + word + "\n" + word + "\n")
        << (utf8 ? "utf8" : "bytes");
  }
}

TEST(Utf8, WideCharactersAtTheEdgesOfTheWindow) {
  // Cut by the right edge, where the line goes on: the "$" mark.
  Utf8Session right({"abcdefghijklmnopqrs" + ZHONG + "x", "abcdefghijklmnopqr" + ZHONG + "x"}, true, 20);
  auto& screen = right.show();
  EXPECT_EQ(screen.row(0), "abcdefghijklmnopqrs$");
  EXPECT_EQ(screen.row(1), "abcdefghijklmnopqr $");
  // Scrolled sideways by one column: the half in view shows ">".
  Utf8Session left({ZHONG + "ab", "x" + ZHONG + "c"});
  left.type("C-e");
  left.ed.current_window->first_column = 1;
  left.ed.current_window->flags |= WINDOW_HARD;
  EXPECT_EQ(left.show().row(0), ">ab");
  EXPECT_EQ(left.show().row(1), ZHONG + "c");
  EXPECT_EQ(left.show().cursor_col(), 3);
}

TEST(Utf8, TypedCharactersAndOverwriting) {
  Utf8Session s({"ab"});
  s.type_text(E_ACUTE + ZHONG);
  EXPECT_EQ(s.text(), E_ACUTE + ZHONG + "ab\n");
  EXPECT_EQ(s.show().cursor_col(), 3);
  EXPECT_EQ(s.show().row(0), E_ACUTE + ZHONG + "ab");
  // OVER mode: a typed character of several bytes replaces one character.
  Utf8Session over({ZHONG + ZHONG + "c"});
  over.buffer().modes |= MODE_OVER;
  over.type_text(E_ACUTE + "x");
  EXPECT_EQ(over.text(), E_ACUTE + "xc\n");
  ignore(run_command_line(over.ed, "overwrite-string \"" + ZHONG + "\""));
  EXPECT_EQ(over.text(), E_ACUTE + "x" + ZHONG + "\n");
  // Continuation bytes that are C1 codes on their own are text, never keys.
  Utf8Session c1({""});
  c1.type_text("\xC3\x9B\xC2\x90\xE2\x80\x9D!");  // U with circumflex, a C1 control, a quote mark
  EXPECT_EQ(c1.text(), "\xC3\x9B\xC2\x90\xE2\x80\x9D!\n");
  EXPECT_EQ(c1.show().row(0), "\xC3\x9B<90>\xE2\x80\x9D!");
}

TEST(Utf8, TheMouseLandsOnTheCharacterUnderThePointer) {
  Utf8Session s({"a" + ZHONG + E_ACUTE + "b"});
  auto click = [&](int column) {
    std::string press{'\0', 0x10, static_cast<char>(column), 0, 'a'};
    std::string release{'\0', 0x10, static_cast<char>(column), 0, 'b'};
    s.type_text(press + release);
    return s.point();
  };
  EXPECT_EQ(click(1), test::Pos(1, 1));  // the wide character's first column
  EXPECT_EQ(click(2), test::Pos(1, 1));  // and its second
  EXPECT_EQ(click(3), test::Pos(1, 4));
  EXPECT_EQ(click(4), test::Pos(1, 6));
}

TEST(Utf8, ALongLineOfWideCharactersShownFromPoint) {
  // With $hscroll off only point's line moves sideways, behind a "$".
  std::string line;
  for (int i = 0; i < 30; ++i) line += ZHONG;
  Utf8Session s({line, "x"}, true, 20);
  s.ed.settings.hscroll = false;
  s.type("C-e");
  auto& screen = s.show();
  // Point at column 60 shows at 9: the line from column 51, whose first
  // column is the second half of a character, under the "$".
  EXPECT_EQ(screen.row(0), "$" + ZHONG + ZHONG + ZHONG + ZHONG);
  EXPECT_EQ(screen.cursor_col(), 9);
  EXPECT_EQ(screen.row(1), "x");
}

TEST(Utf8, VariablesFollowTheCharacterRule) {
  Utf8Session s({ZHONG + E_ACUTE + "x"});
  auto read = [&](const char* name) { return read_variable(s.ed, find_variable(s.ed, name)); };
  EXPECT_EQ(read("$utf8"), "TRUE");
  EXPECT_EQ(read("$curchar"), "20013");
  s.type("C-f");
  EXPECT_EQ(read("$curcol"), "2");
  EXPECT_EQ(read("$curchar"), "233");
  ignore(run_command_line(s.ed, "set $curchar 20013"));  // 中 in place of é
  EXPECT_EQ(s.text(), ZHONG + ZHONG + "x\n");
  EXPECT_EQ(s.point(), test::Pos(1, 3));
  // Macro string functions still count bytes.
  ignore(run_command_line(s.ed, "set %n &len $line"));
  EXPECT_EQ(read_variable(s.ed, find_variable(s.ed, "%n")), "7");
  ignore(run_command_line(s.ed, "set $utf8 FALSE"));
  EXPECT_FALSE(s.ed.settings.utf8);
  EXPECT_EQ(read("$curcol"), "3");
  EXPECT_EQ(read("$curchar"), "228");
}

TEST(Utf8, EveryMixedFileRoundTripsByteForByte) {
  std::string bytes;
  for (const MixedLine& line : mixed_lines()) bytes += line.text + "\n";
  bytes += "\xF8\x88\x80\x80\x80 \xED\xA0\x80 \xC0\xAF\n";  // five-byte, surrogate and overlong forms
  for (bool utf8 : {true, false}) {
    test::ScratchDir d;
    std::string file = d.write("mixed.txt", bytes);
    Utf8Session s({}, utf8);
    ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
    s.type("M-> RET C-x C-s");
    EXPECT_EQ(d.read("mixed.txt"), bytes + "\n") << (utf8 ? "utf8" : "bytes");
    s.type("DEL C-x C-s");
    EXPECT_EQ(d.read("mixed.txt"), bytes) << (utf8 ? "utf8" : "bytes");
  }
}

struct Utf8SearchCase {
  std::string line;
  int modes;
  const char* keys;     // the search command; point starts at the end for C-r
  std::string pattern;  // typed as text
  int utf8_point;       // point's offset afterward; where it started when nothing is found
  int bytes_point;
};

TEST(Utf8, SearchesFoldLettersOfEveryScriptAndMagicTakesWholeCharacters) {
  const std::string CAFE = "caf" + E_ACUTE;
  const Utf8SearchCase cases[] = {
      {"x CAF\xC3\x89 " + CAFE, 0, "C-s", CAFE, 7, 13},
      {"x CAF\xC3\x89 " + CAFE, MODE_EXACT, "C-s", CAFE, 13, 13},
      {E_ACUTE + "t" + E_ACUTE + " \xC3\x89T\xC3\x89", 0, "C-r", "\xC3\x89t\xC3\xA9", 6, 11},
      {"a s", 0, "C-s", "\xC5\xBF", 3, 0},  // long s folds to S, one byte shorter
      {"a" + E_ACUTE + "c abc", MODE_MAGIC, "C-s", "a.c", 4, 8},
      {"d" + E_ACUTE + "j", MODE_MAGIC, "C-s", "d[^a]j", 4, 0},
      {"x " + CAFE, MODE_MAGIC, "C-s", "CAF\xC3\x89$", 7, 0},
      {"\xC3\x89", MODE_MAGIC, "C-s", "[" + E_ACUTE + "]", 2, 1},
      {"d" + E_ACUTE + "j", MODE_MAGIC, "C-s", "d[\xC3\xA0-\xC3\xBF]j", 4, 0},
      {"x" + ZHONG + ZHONG + "y", MODE_MAGIC, "C-r", "x.*y", 0, 0},
      // A byte that is not valid UTF-8 finds only itself, never a piece of a character.
      {"\xC2\xB9 \xC2x", MODE_EXACT, "C-s", "\xC2", 4, 1},
      {"\xB9 \xC2\xB9", MODE_EXACT, "C-r", "\xB9", 0, 3},
      // Long s and dotless i fold to ASCII letters, whichever the pattern holds.
      {"a \xC5\xBF", 0, "C-s", "s", 4, 0},
      {"a \xC5\xBFx", MODE_MAGIC, "C-s", "s.", 5, 0},
      {"\xC4\xB1x \xC4\xB1", MODE_MAGIC, "C-s", "ix*", 3, 0},
  };
  for (const auto& c : cases) {
    for (bool utf8 : {true, false}) {
      Utf8Session s({c.line}, utf8);
      s.buffer().modes = c.modes;
      bool backward = std::string(c.keys) == "C-r";
      if (backward) s.type("C-e");
      s.type_text(test::key_bytes(c.keys) + c.pattern + test::key_bytes("ESC"));
      int expected = utf8 ? c.utf8_point : c.bytes_point;
      EXPECT_EQ(s.point(), test::Pos(1, expected)) << c.pattern << (utf8 ? " (utf8)" : " (bytes)");
    }
  }
}

TEST(Utf8, IncrementalSearchWaitsForWholeCharactersAndTakesThemBackWhole) {
  std::string line = "x CAF\xC3\x89 caf\xC3\xA9";
  Utf8Session s({line});
  s.type_text(test::key_bytes("C-x s") + "caf\xC3\xA9" + test::key_bytes("ESC"));
  EXPECT_EQ(s.point(), test::Pos(1, 7));
  EXPECT_EQ(s.ed.search.pattern, "caf\xC3\xA9");
  Utf8Session back({line});
  back.type_text(test::key_bytes("C-x s") + "caf\xC3\xA9" + test::key_bytes("DEL ESC"));
  EXPECT_EQ(back.point(), test::Pos(1, 5));
  EXPECT_EQ(back.ed.search.pattern, "caf");
  // Backward, the match at point grows while it still reads there, folded.
  Utf8Session backward({"caf\xC3\xA9 x CAF\xC3\x89 y"});
  backward.type("C-e");
  backward.type_text(test::key_bytes("C-x r") + "caf\xC3\xA9" + test::key_bytes("ESC"));
  EXPECT_EQ(backward.point(), test::Pos(1, 8));
  Utf8Session bytes({line}, false);
  bytes.type_text(test::key_bytes("C-x s") + "caf\xC3\xA9" + test::key_bytes("ESC"));
  EXPECT_EQ(bytes.point(), test::Pos(1, 13));
}

TEST(Utf8, MessagesAndRepliesShowWholeCharacters) {
  Utf8Session s({"text"});
  s.show();
  message_write(s.ed, "[%s]",
                E_ACUTE + ZHONG +
                    "\xFF"
                    "!" +
                    RLO + "z");
  EXPECT_EQ(s.screen().row(24), "[" + E_ACUTE + ZHONG + "<FF>!<202E>z]");
  // A reply typed with characters of several bytes and taken back by DEL,
  // and one left half typed when DEL comes.
  message_write(s.ed, "Say: ");
  for (unsigned char c : "a" + E_ACUTE + ZHONG +
                             "\x7F"
                             "b\xE4\xB8\x7F"
                             "c\r")
    s.console.input.push_back(c);
  std::string reply;
  // The message line after each key, exactly as it shows, in this order.
  auto went_through = [](const test::RowHistory& history, const std::vector<std::string>& rows) {
    size_t at = 0;
    for (const std::string& row : rows) {
      while (at < history.states.size() && history.states[at].text != row) ++at;
      if (at == history.states.size()) return false;
    }
    return true;
  };
  {
    test::RowHistory message_line(s, 24);
    ignore(read_reply(s.ed, reply, 64, ctrl_key('M')));
    // The wide character was erased as two columns: nothing of it is left.
    EXPECT_TRUE(went_through(message_line, {"Say: a" + E_ACUTE + ZHONG, "Say: a" + E_ACUTE, "Say: a" + E_ACUTE + "b",
                                            "Say: a" + E_ACUTE + "bc"}));
  }
  EXPECT_EQ(reply, "a" + E_ACUTE + "bc");
  EXPECT_EQ(s.message(), "Say: a" + E_ACUTE + "bc");

  // DEL takes back a whole character: a letter with its mark (one column),
  // a thumb with its skin tone (two code points of two columns each).
  message_write(s.ed, "Say: ");
  for (unsigned char c : "x" + E_COMBINING + THUMB_MEDIUM +
                             "\x7F\x7F"
                             "y\r")
    s.console.input.push_back(c);
  reply.clear();
  {
    test::RowHistory message_line(s, 24);
    ignore(read_reply(s.ed, reply, 64, ctrl_key('M')));
    EXPECT_TRUE(went_through(message_line,
                             {"Say: x" + E_COMBINING + THUMB_MEDIUM, "Say: x" + E_COMBINING, "Say: x", "Say: xy"}));
  }
  EXPECT_EQ(reply, "xy");
  EXPECT_EQ(s.message(), "Say: xy");
}

// The locale's character set chooses: with UTF-8 the editor counts
// characters, with any other bytes, as it always did.
TEST(Utf8, TheLocaleChoosesEndToEnd) {
  test::ScratchDir d;
  std::string file = d.write("t.txt", E_ACUTE + ZHONG + "x\n");
  {
    test::PtyEditor e(25, 80, {file});
    ASSERT_TRUE(e.row_is(0, E_ACUTE + ZHONG + "x"));
    e.send("\x05");  // C-e
    EXPECT_TRUE(e.wait_for([&] { return e.model.cursor_col() == 4; }));
    e.send(
        "\x18\x06"
        "a" +
        E_ACUTE + ZHONG + "\x7F");  // C-x C-f, a reply, DEL
    std::string prompt = "Find file[" + file + "]: ";
    EXPECT_TRUE(e.row_is(24, prompt + "a" + E_ACUTE)) << e.model.row(24);
    EXPECT_TRUE(e.wait_for([&] { return e.model.cursor_col() == static_cast<int>(prompt.size()) + 2; }));
    e.send("\x07\x18\x03");  // abort, then leave
    EXPECT_EQ(e.wait_exit(), 0);
  }
  {
    test::PtyEditor e(25, 80, {file}, false, BRINDLEPEN_BINARY, "C");
    // The bytes go out as they are, a column each: the cursor after them
    // stands where six characters would end.
    ASSERT_TRUE(e.row_is(0, E_ACUTE + ZHONG + "x")) << e.model.row(0);
    e.send("\x05");
    EXPECT_TRUE(e.wait_for([&] { return e.model.cursor_col() == 6; }));
    e.send("\x18\x03");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

}  // namespace
}  // namespace bp
