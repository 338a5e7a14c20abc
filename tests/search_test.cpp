// Searching, MAGIC patterns, replace-string and query-replace-string, driven
// through keys.
#include <gtest/gtest.h>
#include <regex.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "macro/command_lines.h"
#include "macro/variables.h"
#include "session.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

void place(Session& s, Pos at) {
  Line* line = s.buffer().first_line();
  for (int i = 1; i < at.first; ++i) line = line->next;
  s.ed.point() = {line, at.second};
}

// Types a search command, its pattern as text, and the terminator.
void search(Session& s, const std::string& command_keys, const std::string& pattern) {
  s.type_text(test::key_bytes(command_keys) + pattern + test::key_bytes("ESC"));
}

struct SearchCase {
  std::vector<std::string> lines;
  Pos from;
  int modes;
  std::string keys;     // the command keys
  std::string pattern;  // typed as text
  Pos point;
  std::string match;  // $match
  std::string message;
};

// Runs a case in a session of its own: where point ends, $match, and the
// message ("Not found " or none).
void check_search(const SearchCase& c) {
  Session s(c.lines);
  s.buffer().modes |= c.modes;
  place(s, c.from);
  search(s, c.keys, c.pattern);
  EXPECT_EQ(s.point(), c.point) << c.keys << " " << c.pattern << " from line " << c.from.first;
  EXPECT_EQ(s.ed.search.match.as_value(), c.match) << c.pattern;
  if (c.message.empty()) EXPECT_EQ(s.message().find("Not found"), std::string::npos) << c.pattern;
  else EXPECT_EQ(s.message(), c.message) << c.pattern;
}

TEST(Search, PlainPatternsInBothDirections) {
  const SearchCase cases[] = {
      {{"xx ABC abc"}, {1, 0}, 0, "C-s", "abc", {1, 6}, "ABC", ""},  // case is ignored
      {{"xx ABC abc"}, {1, 0}, MODE_EXACT, "C-s", "abc", {1, 10}, "abc", ""},
      {{"one", "two"}, {1, 0}, 0, "C-s", "\r", {2, 0}, "\r", ""},          // a line end
      {{"one", "two"}, {2, 3}, 0, "C-s", "\r", {2, 3}, "", "Not found "},  // none after the last line
      {{"abc", "def"}, {1, 0}, 0, "C-s", "c\rd", {2, 1}, "c\rd", ""},
      {{"abc", "def"}, {3, 0}, 0, "C-r", "c\rd", {1, 2}, "c\rd", ""},
      {{"xab ab"}, {1, 6}, 0, "C-r", "ab", {1, 4}, "ab", ""},  // the occurrence just before point
      {{"a1 a2 a3"}, {1, 0}, 0, "C-u 3 C-s", "a", {1, 7}, "a", ""},
      {{"a1 a2 a3"}, {1, 8}, 0, "C-u 2 C-r", "A", {1, 3}, "a", ""},
      {{"ab ab"}, {1, 0}, 0, "C-s", "ab", {1, 2}, "ab", ""},  // an occurrence at point is found
      {{"aaaa"}, {1, 0}, 0, "C-u 2 C-s", "aa", {1, 4}, "aa", ""},
      {{"abc"}, {1, 0}, 0, "C-s", "abd", {1, 0}, "", "Not found "},
      {{"abc"}, {1, 0}, 0, "C-u - 1 C-s", "b", {1, 0}, "", "Not found "},  // a negative count turns round
      {{"abc"}, {1, 3}, 0, "C-u - 1 C-s", "b", {1, 1}, "b", ""},
  };
  for (const SearchCase& c : cases) check_search(c);
}

// Searching back from the end of the buffer for a line end finds the last
// line's; with $searchpnt putting point at the match's far end, point goes
// past it, as the MAGIC scanner puts it, and the match holds the line end.
TEST(Search, ABackwardMatchOfTheLastLineEndEndsPastIt) {
  for (int modes : {0, MODE_MAGIC}) {
    Session s({"ab", "c", "d"});
    s.buffer().modes |= modes;
    s.ed.settings.searchpnt = 2;
    s.type("M->");
    search(s, "C-r", "\r");
    EXPECT_EQ(s.point(), Pos(4, 0)) << modes;
    EXPECT_EQ(s.ed.search.match.as_value(), "\r") << modes;
  }
}

// A MAGIC pattern searched back from the end of the buffer reads the last
// line's line end first, as a plain one does; the end itself is no line,
// so no anchor holds there.
TEST(Search, MagicBackwardFromTheEndReadsTheLastLineEnd) {
  const SearchCase cases[] = {
      {{"ab", "c"}, {3, 0}, MODE_MAGIC, "C-r", "c.*\r", {2, 0}, "c\r", ""},
      {{"ab", "cd"}, {3, 0}, MODE_MAGIC, "C-r", "[a-d]+\r", {2, 0}, "cd\r", ""},
      {{"a", "b"}, {3, 0}, MODE_MAGIC, "C-u 2 C-r", "[a-z]\r", {1, 0}, "a\r", ""},
      {{"ab", "c"}, {3, 0}, MODE_MAGIC, "C-r", "\r$", {3, 0}, "", "Not found "},
      {{"ab", ""}, {3, 0}, MODE_MAGIC, "C-r", "b\r$", {1, 1}, "b\r", ""},
  };
  for (const SearchCase& c : cases) check_search(c);
}

TEST(Search, RepeatsStepOverTheOccurrenceAtPoint) {
  Session s({"ab ab ab"});
  s.ed.settings.searchpnt = 1;  // point lands on the match
  search(s, "C-s", "ab");
  EXPECT_EQ(s.point(), Pos(1, 0));
  search(s, "C-s", "");  // an empty reply keeps the pattern
  EXPECT_EQ(s.point(), Pos(1, 3));
  search(s, "C-s", "");
  EXPECT_EQ(s.point(), Pos(1, 6));
  search(s, "C-s", "");
  EXPECT_EQ(s.message(), "Not found ");
  EXPECT_EQ(s.point(), Pos(1, 6));

  s.ed.settings.searchpnt = 2;  // point after the match, backward too
  search(s, "C-r", "");
  EXPECT_EQ(s.point(), Pos(1, 5));

  Session empty({"abc"});
  search(empty, "C-s", "");
  EXPECT_EQ(empty.point(), Pos(1, 0));
  empty.type("M-x hunt-forward RET");
  EXPECT_EQ(empty.message(), "No pattern set");
}

struct MagicCase {
  std::vector<std::string> lines;
  std::string pattern;
  bool backward;
  Pos start;          // where the match starts; (0, 0): none
  std::string match;  // or, with no match, the message
  std::string group1 = "";
  std::string group2 = "";
};

TEST(Search, MagicPatterns) {
  const MagicCase cases[] = {
      {{"xabc", "abc"}, "^abc", false, {2, 0}, "abc"},
      {{"xa^b"}, "a^b", false, {1, 1}, "a^b"},
      {{"abab"}, "ab$", false, {1, 2}, "ab"},
      {{"xa$b"}, "a$b", false, {1, 1}, "a$b"},
      {{"x*a"}, "*a", false, {1, 1}, "*a"},
      {{"b*a"}, "\\(*a\\)", false, {1, 1}, "*a", "*a"},
      {{"aa*"}, "a**", false, {1, 0}, "aa*"},
      {{"xdd-eab"}, "[a-c-e]+", false, {1, 3}, "-eab"},
      {{"mz-a"}, "[z-a]+", false, {1, 1}, "z-a"},
      {{"a]"}, "[\\]]", false, {1, 1}, "]"},
      {{"x1", "2z"}, "x[^y]*z", false, {1, 0}, "x1\r2z"},
      {{"x1", "2"}, "x[^y]*z", false, {0, 0}, "Not found "},
      {{"a", "c"}, "a.c", false, {0, 0}, "Not found "},
      {{"xB"}, "[a-c]", false, {1, 1}, "B"},
      {{"abc"}, "x*", false, {1, 0}, ""},  // matches nothing, at point
      {{"a.b"}, "a\\.b", false, {1, 0}, "a.b"},
      {{"zabc"}, "\\(ab\\)\\(c\\)", false, {1, 1}, "abc", "ab", "c"},
      {{"zabc"}, "\\(ab\\)\\(c\\)", true, {1, 1}, "abc", "ab", "c"},
      {{"abbb"}, "b+", true, {1, 1}, "bbb"},
      {{"ab", "ab"}, "^a", true, {2, 0}, "a"},
      {{"ab", "cd"}, "b$", true, {1, 1}, "b"},
      {{"k1 k22 k333"}, "k[0-9][0-9]+", false, {1, 3}, "k22"},
      {{"ab"},
       "\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)\\(j\\)",
       false,
       {0, 0},
       "Too many groups"},
      {{"ab"}, "\\(ab", false, {0, 0}, "Group not ended"},
      {{"ab"}, "[]", false, {0, 0}, "%No characters in character class"},
      {{"ab"}, "[ab", false, {0, 0}, "%Character class not ended"},
  };
  for (const MagicCase& c : cases) {
    Session s(c.lines);
    s.buffer().modes |= MODE_MAGIC;
    if (c.backward) place(s, {static_cast<int>(c.lines.size()) + 1, 0});
    search(s, c.backward ? "C-r" : "C-s", c.pattern);
    if (c.start.first == 0) {
      EXPECT_EQ(s.message(), c.match) << c.pattern;
      continue;
    }
    EXPECT_EQ(s.position(s.ed.search.match_start), c.start) << c.pattern;
    EXPECT_EQ(s.ed.search.match.as_value(), c.match) << c.pattern;
    EXPECT_EQ(s.ed.search.groups[1].as_value(), c.group1) << c.pattern;
    EXPECT_EQ(s.ed.search.groups[2].as_value(), c.group2) << c.pattern;
    ignore(run_command_line(s.ed, "set %g &gro 2"));
    EXPECT_EQ(read_user_variable(s.ed, "g"), c.group2) << c.pattern;
  }
}

// A pattern that begins with an anchor is tried at every line, not only
// where the search starts.
TEST(Search, AnchoredPatternsAreTriedAtEveryPlace) {
  const SearchCase cases[] = {
      {{"a", "", "b"}, {1, 0}, MODE_MAGIC, "C-s", "^$", {2, 0}, "", ""},
      {{"one", "", "three"}, {1, 0}, MODE_MAGIC, "C-s", "^$", {2, 0}, "", ""},
      {{"ab", "cd"}, {1, 0}, MODE_MAGIC, "C-s", "$", {1, 2}, "", ""},
      {{"ab", "cd"}, {1, 0}, MODE_MAGIC, "C-s", "^c", {2, 1}, "c", ""},
      {{"abcd"}, {1, 2}, MODE_MAGIC, "C-r", "^", {1, 0}, "", ""},
      {{"a", "", "b"}, {3, 1}, MODE_MAGIC, "C-r", "^$", {2, 0}, "", ""},
      {{"", "a"}, {2, 1}, MODE_MAGIC, "C-r", "^$", {1, 0}, "", ""},                   // the first line
      {{"a", ""}, {1, 0}, MODE_MAGIC, "C-s", "^$", {2, 0}, "", ""},                   // the last line
      {{"one", "three"}, {3, 0}, MODE_MAGIC, "C-r", "^$", {3, 0}, "", "Not found "},  // the end holds no line
      {{"ab"}, {1, 2}, MODE_MAGIC, "C-s", "^", {1, 2}, "", "Not found "},
  };
  for (const SearchCase& c : cases) check_search(c);

  // A repeated search steps over the empty line it stands on.
  Session s({"one", "", "three", "", "five"});
  s.buffer().modes |= MODE_MAGIC;
  s.type("M->");
  search(s, "C-r", "^$");
  EXPECT_EQ(s.point(), Pos(4, 0));
  search(s, "C-r", "");
  EXPECT_EQ(s.point(), Pos(2, 0));
  search(s, "C-s", "");
  EXPECT_EQ(s.point(), Pos(4, 0));
  search(s, "C-r", "");
  EXPECT_EQ(s.point(), Pos(2, 0));
  search(s, "C-r", "");
  EXPECT_EQ(s.message(), "Not found ");
  EXPECT_EQ(s.point(), Pos(2, 0));

  Session r({"a", "", "b", ""});
  r.buffer().modes |= MODE_MAGIC;
  r.type_text(test::key_bytes("M-r") + "^$" + test::key_bytes("ESC") + "X" + test::key_bytes("ESC"));
  EXPECT_EQ(r.text(), "a\nX\nb\nX\n");
  EXPECT_EQ(r.message(), "2 substitutions");
}

TEST(Search, MacroVariablesSetAndReadThePattern) {
  Session s({"one two", "three"});
  s.buffer().modes |= MODE_MAGIC;
  ignore(run_command_line(s.ed, "set $search \"t\\(.\\)o\""));
  ignore(run_command_line(s.ed, "hunt-forward"));
  EXPECT_EQ(s.point(), Pos(1, 7));
  ignore(run_command_line(s.ed, "set %m $match"));
  ignore(run_command_line(s.ed, "set %g &gro 1"));
  EXPECT_EQ(read_user_variable(s.ed, "m"), "two");
  EXPECT_EQ(read_user_variable(s.ed, "g"), "w");
  // A search from a command line takes its pattern from the line.
  ignore(run_command_line(s.ed, "search-reverse \"o.e\""));
  EXPECT_EQ(s.point(), Pos(1, 0));
}

// A MAGIC search agrees with the C library's regular expressions on where
// the first match starts, for the constructs whose meaning both share.
TEST(Search, MagicAgreesWithPosixOnMatchStarts) {
  std::mt19937 random(20261213);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto atom = [&](std::string& ours, std::string& theirs) {
    switch (pick(6)) {
      case 0: ours = theirs = "."; break;
      case 1: ours = theirs = "[ab]"; break;
      case 2: ours = theirs = "[^a]"; break;
      case 3: ours = theirs = "[b-c]"; break;
      default: ours = theirs = std::string(1, static_cast<char>('a' + pick(3))); break;
    }
    int closure = pick(5);
    const char* marks[] = {"*", "+", "?"};
    if (closure < 3) {
      ours += marks[closure];
      theirs += marks[closure];
    }
  };
  Session s({""});
  s.buffer().modes |= MODE_MAGIC | MODE_EXACT;
  int compared = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string ours;
    std::string theirs;
    if (pick(5) == 0) ours = theirs = "^";
    int atoms = 1 + pick(4);
    int group_at = pick(atoms + 2);  // one group around one atom, sometimes
    for (int i = 0; i < atoms; ++i) {
      std::string a;
      std::string b;
      atom(a, b);
      if (i == group_at) {
        a = "\\(" + a;
        a.append("\\)");
        b = "(" + b;
        b.append(")");
      }
      ours += a;
      theirs += b;
    }
    if (pick(5) == 0) {
      ours += "$";
      theirs += "$";
    }
    std::string line;
    for (int i = pick(16); i > 0; --i) line += static_cast<char>('a' + pick(3));

    regex_t compiled;
    ASSERT_EQ(regcomp(&compiled, theirs.c_str(), REG_EXTENDED), 0) << theirs;
    regmatch_t found[1];
    bool theirs_found = regexec(&compiled, line.c_str(), 1, found, 0) == 0;
    regfree(&compiled);
    // The editor tries every place, the end of the last line included; an
    // empty buffer has no line.
    if (line.empty()) theirs_found = false;

    s.buffer().flags &= ~BUFFER_CHANGED;
    ASSERT_EQ(clear_buffer(s.ed, s.buffer()), TRUE);
    ignore(insert_bytes(s.ed, line));
    s.ed.point() = {s.buffer().first_line(), 0};
    search(s, "C-s", ours);
    bool ours_found = s.message() != "Not found ";
    ASSERT_EQ(ours_found, theirs_found) << ours << " in \"" << line << "\"";
    if (ours_found) {
      EXPECT_EQ(s.ed.search.match_start.offset, found[0].rm_so) << ours << " in \"" << line << "\"";
      ++compared;
    }
    s.ed.message.last_message.clear();
  }
  EXPECT_GT(compared, 300);
}

TEST(Search, APathologicalPatternEndsOrIsInterrupted) {
  Session s({std::string(300000, 'a')});
  s.buffer().modes |= MODE_MAGIC;
  const std::string pattern = "a*a*a*a*a*a*a*a*c";
  search(s, "C-s", pattern);
  EXPECT_EQ(s.message(), "Not found ");
  // Bounded by the pattern's length times the text's: a backtracking matcher
  // would not end, and one that starts again at every offset would take
  // some 10^10 steps. (How long it takes is search_bench's to say.)
  EXPECT_GT(s.ed.search.scan_steps, 300000);
  EXPECT_LE(s.ed.search.scan_steps, static_cast<int64_t>(pattern.size()) * (300000 + 1));

  Session t({std::string(3000000, 'a')});
  t.buffer().modes |= MODE_MAGIC;
  t.type_text(test::key_bytes("C-s") + pattern + test::key_bytes("ESC C-g"));  // ^G typed while it runs
  EXPECT_EQ(t.message(), "[Aborted]");
  EXPECT_EQ(t.point(), Pos(1, 0));
}

void replace(Session& s, const std::string& keys, const std::string& pattern, const std::string& replacement,
             const std::string& answers = "") {
  std::string escape = test::key_bytes("ESC");
  s.type_text(test::key_bytes(keys) + pattern + escape + replacement + escape + test::key_bytes(answers));
}

struct ReplaceCase {
  std::vector<std::string> lines;
  int modes;
  std::string prefix;  // an argument, if any
  std::string pattern;
  std::string replacement;
  std::string text;
  std::string message;
};

TEST(Replace, ReplacesEveryOccurrenceAfterPoint) {
  const std::string bytes("a\0b\rc", 5);
  const ReplaceCase cases[] = {
      {{"aaa"}, 0, "", "a", "b", "bbb\n", "3 substitutions"},
      {{"aaa"}, 0, "C-u 2", "a", "b", "bba\n", "2 substitutions"},
      {{"xa", "ya"}, 0, "", "a\r", "X", "xXya\n", "1 substitutions"},
      {{"a b"}, 0, "", " ", "\r", "a\nb\n", "1 substitutions"},
      {{"ab"}, 0, "", "b", "&", "a&\n", "1 substitutions"},
      {{"ab"}, MODE_MAGIC, "", "b", "&&", "abb\n", "1 substitutions"},
      {{"xab"}, MODE_MAGIC, "", "\\(ab\\)", "\\1\\1", "xabab\n", "1 substitutions"},
      {{"ab"}, MODE_MAGIC, "", "b", "\\n\\0\\", "an0\\\n", "1 substitutions"},
      {{"a1", "b2"}, MODE_MAGIC, "", "\\([a-z]\\)\\([0-9]\\)", "\\2\\1", "1a\n2b\n", "2 substitutions"},
      {{"one", "two"}, MODE_MAGIC, "", "e\rt", "<&>", "on<e\nt>wo\n", "1 substitutions"},
      {{bytes}, MODE_MAGIC, "", "a[^x]b[^x]c", "<&>", "<" + bytes + ">\n", "1 substitutions"},
      {{bytes}, MODE_MAGIC, "", "\\(b[^x]c\\)", "\\1\\1", std::string("a\0b\rcb\rc\n", 9), "1 substitutions"},
      {{"abc"}, MODE_MAGIC, "", "x*", "Y", "Yabc\n", "Empty string replaced, stopping."},
  };
  for (const ReplaceCase& c : cases) {
    Session s(c.lines);
    s.buffer().modes |= c.modes;
    replace(s, c.prefix + " M-r", c.pattern, c.replacement);
    EXPECT_EQ(s.text(), c.text) << c.pattern << " -> " << c.replacement;
    if (c.message.empty()) EXPECT_EQ(s.message().find("substitutions"), std::string::npos) << c.pattern;
    else EXPECT_EQ(s.message(), c.message) << c.pattern;
    EXPECT_TRUE(test::records_whole(s.ed));
  }
}

TEST(Replace, RefusedInViewModeAndEmptyReplacementsDelete) {
  Session s({"a-b-c"});
  s.buffer().modes |= MODE_VIEW;
  s.type("M-r");
  EXPECT_EQ(s.message(), "[Key illegal in VIEW mode]");
  s.buffer().modes &= ~MODE_VIEW;
  s.type("C-u - 1 M-r");  // a negative count asks nothing and changes nothing
  EXPECT_EQ(s.text(), "a-b-c\n");
  ignore(run_command_line(s.ed, "replace-string \"-\" \"\""));
  EXPECT_EQ(s.text(), "abc\n");
}

// replace-all against the same replacements answered one at a time: the
// text, point, every mark and the other window's point end where they do
// there, and undo brings the text back.
struct AllAtOnceCase {
  std::vector<std::string> lines;
  int modes;
  std::string prefix;
  std::string pattern;
  std::string replacement;
  int substitutions;
};

TEST(Replace, AllOnALineAgreesWithReplacingOneAtATime) {
  const AllAtOnceCase cases[] = {
      {{"abc--def--ghi--", "x--y"}, 0, "", "--", "+", 4},
      {{"a-b-c-d-e-f-g-h"}, 0, "", "-", "<>", 7},
      {{"a-b-c-d-e-f-g-h"}, 0, "C-u 3", "-", "<>", 3},
      {{"xaaay", "aa"}, 0, "", "a", "", 5},
      {{"aaab aab", "ab"}, MODE_MAGIC, "", "^a", "", 4},
      {{"ab12 cd34 ef5"}, MODE_MAGIC, "", "\\([a-z]+\\)\\([0-9]+\\)", "\\2-\\1", 3},
      {{"a,b,c,d"}, 0, "", ",", "\r", 3},
      {{"one two", "three"}, MODE_MAGIC, "", "o\r*", "0", 2},
  };
  for (const AllAtOnceCase& c : cases) {
    auto prepare = [&](Session& s) {
      s.buffer().modes |= c.modes;
      s.type("C-x 2");  // the other window stays at offset 6 of the first line
      Line* first = s.buffer().first_line();
      for (Window* w = s.ed.window_list; w; w = w->next)
        if (w != s.ed.current_window) w->point = {first, std::min(6, first->used())};
      for (int i = 0; i < 16; ++i)
        s.ed.current_window->marks[static_cast<size_t>(i)] = {first, std::min(i, first->used())};
    };
    Session all(c.lines);
    prepare(all);
    replace(all, c.prefix + " M-r", c.pattern, c.replacement);
    Session one(c.lines);
    prepare(one);
    std::string answers;
    for (int i = 0; i < c.substitutions; ++i) answers += "y ";
    replace(one, c.prefix + " M-C-r", c.pattern, c.replacement, answers);

    std::string row = c.pattern + " -> " + c.replacement;
    EXPECT_EQ(all.message(), std::to_string(c.substitutions) + " substitutions") << row;
    EXPECT_EQ(all.text(), one.text()) << row;
    EXPECT_EQ(all.point(), one.point()) << row;
    for (size_t i = 0; i < 16; ++i)
      EXPECT_EQ(all.position(all.ed.current_window->marks[i]), one.position(one.ed.current_window->marks[i]))
          << row << " mark " << i;
    auto other_point = [](Session& s) {
      for (Window* w = s.ed.window_list; w; w = w->next)
        if (w != s.ed.current_window) return s.position(w->point);
      return Pos(0, 0);
    };
    EXPECT_EQ(other_point(all), other_point(one)) << row;
    EXPECT_TRUE(test::records_whole(all.ed)) << row;
    all.type("C-_");
    std::string original;
    for (const std::string& line : c.lines) original += line + "\n";
    EXPECT_EQ(all.text(), original) << row;
  }
}

TEST(Replace, AllStopsAtTheAbortKeyBetweenMatches) {
  std::string long_line;
  for (int i = 0; i < 1000; ++i) long_line += "a ";
  const std::vector<std::string> texts[] = {{long_line}, std::vector<std::string>(1000, "a")};
  for (const std::vector<std::string>& lines : texts) {
    Session s(lines);
    replace(s, "M-r", "a", "b", "C-g");  // typed ahead: waiting while the command works
    EXPECT_EQ(s.message(), "[Aborted]");
    std::string text = s.text();
    size_t replaced = static_cast<size_t>(std::count(text.begin(), text.end(), 'b'));
    EXPECT_GT(replaced, 0u);
    EXPECT_LT(replaced, 1000u) << lines.size() << " lines";  // stopped on the way
    EXPECT_TRUE(test::records_whole(s.ed));
  }
}

struct QueryCase {
  std::vector<std::string> lines;
  Pos from;
  std::string pattern;
  std::string answers;
  std::string text;
  Pos point;
  std::string message;
  std::string replacement = "";  // empty: "X" for a pattern with a line end, else "b"
};

TEST(Replace, QueryAnswers) {
  const QueryCase cases[] = {
      {{"a a a"}, {1, 0}, "a", "y n y", "b a b\n", {1, 5}, "2 substitutions"},
      {{"a a a"}, {1, 0}, "a", "n !", "a b b\n", {1, 5}, "2 substitutions"},
      {{"a a"}, {1, 0}, "a", "y u n n", "a a\n", {1, 3}, "0 substitutions"},
      {{"a a"}, {1, 0}, "a", "y u y y", "b b\n", {1, 3}, "2 substitutions"},
      {{"a a a"}, {1, 0}, "a", "y C-g", "b a a\n", {1, 2}, "Aborted!"},
      {{"x", "a a a"}, {2, 2}, "a", "y .", "x\na b a\n", {2, 0}, "Aborted!"},
      {{"ab", "cb", "ef"}, {1, 0}, "b\r", "y u .", "ab\ncb\nef\n", {1, 0}, "Aborted!"},
      {{"ab", "cb", "ef"}, {1, 0}, "b\r", "y u y y", "aXcXef\n", {1, 4}, "2 substitutions"},
      {{"ab", "ab"}, {1, 0}, "b\r", "y", "aXab\n", {1, 2}, "1 substitutions"},
      {{"a a"}, {1, 0}, "a", "F1 z ? y y", "b b\n", {1, 3}, "2 substitutions"},
      {{"a a"}, {1, 0}, "a", "C-u 1", "b a\n", {1, 1}, "1 substitutions"},
      // Characters of several bytes in the replacement and in the match:
      // undoing goes back over bytes, whether or not they are read as UTF-8.
      {{"abc X def X end"},
       {1, 0},
       "X",
       "y u n n",
       "abc X def X end\n",
       {1, 11},
       "0 substitutions",
       "\xC3\xA9\xC3\xA9"},
      {{"abc X def X end"},
       {1, 0},
       "X",
       "y u y n",
       "abc \xE6\x97\xA5\xE6\x9C\xAC def X end\n",
       {1, 16},
       "1 substitutions",
       "\xE6\x97\xA5\xE6\x9C\xAC"},
      {{"abc X def X end"},
       {1, 0},
       "X",
       "y u y y",
       "abc \xF0\x9F\x98\x80 def \xF0\x9F\x98\x80 end\n",
       {1, 17},
       "2 substitutions",
       "\xF0\x9F\x98\x80"},
      {{"a\xE6\x97\xA5\xE6\x9C\xAC"
        "b\xE6\x97\xA5\xE6\x9C\xAC"
        "c"},
       {1, 0},
       "\xE6\x97\xA5\xE6\x9C\xAC",
       "y u y y",
       "aXbXc\n",
       {1, 4},
       "2 substitutions",
       "X"},
      {{"a\xC3\xA9"
        "b \xC3\xA9"},
       {1, 0},
       "\xC3\xA9",
       "y u u y C-g",
       "a\xF0\x9F\x98\x80"
       "b \xC3\xA9\n",
       {1, 7},
       "Aborted!",
       "\xF0\x9F\x98\x80"},
  };
  for (bool utf8 : {false, true}) {
    for (const QueryCase& c : cases) {
      Session s(c.lines);
      s.ed.settings.utf8 = utf8;
      place(s, c.from);
      bool limited = c.answers.rfind("C-u", 0) == 0;
      std::string replacement = !c.replacement.empty() ? c.replacement : c.pattern == "b\r" ? "X" : "b";
      if (limited) replace(s, c.answers + " M-C-r", c.pattern, replacement, "y");
      else replace(s, "M-C-r", c.pattern, replacement, c.answers);
      std::string row = c.answers + " " + replacement + (utf8 ? " (utf8)" : " (bytes)");
      EXPECT_EQ(s.text(), c.text) << row;
      EXPECT_EQ(s.point(), c.point) << row;
      EXPECT_EQ(s.message(), c.message) << row;
      EXPECT_TRUE(test::records_whole(s.ed)) << row;
    }
  }
}

// The question ends on the abort key as bound, and its help names that key.
TEST(Replace, QueryAbortsOnTheAbortKeyAsBound) {
  Session s({"a a a"});
  s.console.typed_ahead = false;
  test::RowHistory s_message_line(s, 24);
  replace(s, "M-C-r", "a", "b", "? C-g");
  EXPECT_TRUE(s_message_line.showed("(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help:"));
  EXPECT_EQ(s.message(), "Aborted!");

  Session t({"a a a"});
  ignore(run_command_line(t.ed, "bind-to-key abort-command ^Z"));
  t.console.typed_ahead = false;
  test::RowHistory t_message_line(t, 24);
  replace(t, "M-C-r", "a", "b", "y ? C-z");
  EXPECT_TRUE(t_message_line.showed("(Y)es, (N)o, (!)Do rest, (U)ndo last, (^Z)Abort, (.)Abort back, (?)Help:"));
  EXPECT_EQ(t.message(), "Aborted!");
  EXPECT_EQ(t.text(), "b a a\n");
  EXPECT_EQ(t.point(), Pos(1, 2));
}

TEST(Replace, QueryShowsTheMatchAndBeepsAtWrongAnswers) {
  Session s({"ab\x01 ab"});
  s.console.typed_ahead = false;  // the question is drawn before each answer is read
  s.take_output();
  test::RowHistory message_line(s, 24);
  replace(s, "M-C-r", "b\x01", "X\rY", "u y");  // nothing to undo at first
  std::string out = s.console.output;
  size_t asked = message_line.find("Replace 'b^A' with 'X<NL>Y'? ");
  ASSERT_NE(asked, std::string::npos);
  size_t beep = out.find('\a', message_line.states[asked].output_size);
  ASSERT_NE(beep, std::string::npos);
  size_t after_beep = asked;
  while (after_beep < message_line.states.size() && message_line.states[after_beep].output_size <= beep) ++after_beep;
  EXPECT_NE(message_line.find("Replace 'b^A'", after_beep), std::string::npos);  // asked again
  EXPECT_EQ(s.text(), "aX\nY ab\n");
  EXPECT_EQ(s.message(), "1 substitutions");
}

}  // namespace
}  // namespace bp
