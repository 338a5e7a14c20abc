// What syntax colouring costs: a key typed in a 10,000-line C file, the
// full redraw of a 200x60 screen of C, and opening a 5 MB C file (above the
// size limit) and one just below the limit, each with colouring on and
// off. A key's cost is what the user waits for before the key shows; the
// parse of its edit, and the rows it recolours, come when the editor is
// idle and are timed apart. Prints a table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/motion.h"
#include "core/command_loop.h"
#include "core/startup.h"
#include "display/display.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "quiet_console.h"
#include "text/line_edit.h"
#include "text/syntax.h"
#include "timing.h"

namespace {

// C as people write it: comments, declarations, strings, loops, macros.
std::string c_text(int lines) {
  std::string text = "#include <stdio.h>\n#include <string.h>\n\n";
  int made = 3;
  for (int f = 0; made < lines; ++f) {
    std::string n = std::to_string(f);
    const std::string body[] = {
        "/* Counts the words of line " + n + ", skipping blanks and tabs. */",
        "static int count_" + n + "(const char *text, size_t length) {",
        "  int words = 0; // words seen so far",
        "  for (size_t i = 0; i < length; ++i) {",
        "    if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) words += " + n + ";",
        "  }",
        "  printf(\"count %d of \\\"%s\\\"\\n\", words, \"" + n + "\");",
        "  return words > 0x10 ? words : -1;",
        "}",
        "",
    };
    for (const std::string& line : body) {
      text += line;
      text += '\n';
      ++made;
    }
  }
  return text;
}

double micros_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Medians of a key's own cost and of the idle work after it.
struct Timing {
  double key_micros = 0;
  double idle_micros = 0;
};

struct Figures {
  Timing key;      // typing and deleting a character, mid-file
  Timing error;    // a letter that makes a syntax error, and its deletion
  Timing comment;  // opening and closing a comment that recolours the window
  Timing redraw;   // a full redraw
};

// The median: the machine's other work lands on a few keys.
double median_of(std::vector<double>& all) {
  std::sort(all.begin(), all.end());
  return all.empty() ? 0 : all[all.size() / 2];
}

Figures run_keys(const std::string& path, bool syntax, int rows, int cols) {
  bench_support::SizedConsole console(rows, cols);
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  ed.settings.syntax = syntax;
  bp::ignore(bp::read_into_buffer(ed, path, false));
  bp::update_display(ed, true);
  // Into the middle of the file, after a name in a function's body
  // ("  int words"), where a letter typed leaves the code valid.
  bp::ignore(bp::goto_line(ed, true, 5005));
  ed.point().offset = std::min(11, ed.point().line->used());
  bp::update_display(ed, true);
  const int repeats = bench_support::scaled(2000);
  // Rounds of the steps, each timed as the command loop runs a key: the
  // change and the display updated, then apart the idle work after it.
  auto time_rounds = [&](int rounds, std::initializer_list<std::function<void()>> steps) {
    std::vector<double> keys;
    std::vector<double> idles;
    for (int i = 0; i < rounds; ++i) {
      for (const std::function<void()>& step : steps) {
        auto start = std::chrono::steady_clock::now();
        step();
        bp::update_display(ed, false);
        keys.push_back(micros_since(start));
        start = std::chrono::steady_clock::now();
        bp::idle_work(ed);
        idles.push_back(micros_since(start));
      }
    }
    return Timing{median_of(keys), median_of(idles)};
  };
  auto type_x = [&] { bp::ignore(bp::linsert(ed, 1, 'x')); };
  auto delete_one = [&] { bp::ignore(bp::delete_chars(ed, -1, false)); };
  Figures figures;
  figures.key = time_rounds(repeats, {type_x, delete_one});
  // A letter before a statement's first word: a syntax error, which the
  // parser's error recovery works through.
  bp::ignore(bp::beginning_of_line(ed, false, 1));
  bp::update_display(ed, true);
  figures.error = time_rounds(repeats / 10 + 1, {type_x, delete_one});
  bp::update_display(ed, true);
  figures.comment = time_rounds(repeats / 10 + 1, {[&] { bp::ignore(bp::insert_bytes(ed, "/*")); },
                                                   [&] { bp::ignore(bp::delete_chars(ed, -2, false)); }});
  figures.redraw = time_rounds(repeats / 10 + 1, {[&] {
                                 bp::mark_screen_garbage(ed);
                                 bp::mark_all_windows(ed);
                               }});
  return figures;
}

double open_seconds(const std::string& path, bool syntax) {
  bench_support::SizedConsole console(25, 80);
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  ed.settings.syntax = syntax;
  double seconds = bench_support::seconds_of([&] {
    bp::ignore(bp::read_into_buffer(ed, path, false));
    bp::update_display(ed, true);
  });
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  if (!bp::syntax_built_in()) std::printf("(built without the grammars: both columns are uncoloured)\n");
  // Whole functions of C, at least 100 lines however small the run.
  auto c_lines = [](int lines) { return c_text(std::max(bench_support::scaled(lines), 100)); };
  std::string small = dir + "/syntax_bench_small.c";
  std::ofstream(small) << c_lines(10000);
  std::string big = dir + "/syntax_bench_big.c";
  std::string big_text = c_lines(140000);
  std::ofstream(big) << big_text;
  std::string limit = dir + "/syntax_bench_limit.c";
  std::string limit_text = c_lines(50000);
  while (static_cast<int64_t>(limit_text.size()) > bp::SYNTAX_SIZE_LIMIT) limit_text.resize(limit_text.size() * 9 / 10);
  limit_text.resize(limit_text.rfind("\n}\n") + 3);
  std::ofstream(limit) << limit_text;

  std::printf("%-52s %12s %12s\n", "(medians)", "colour off", "colour on");
  auto line = [](const char* label, double off, double on) {
    std::printf("%-52s %9.1f us %9.1f us\n", label, off, on);
  };
  // A key's line, and the idle work after it on the next.
  auto key_lines = [&](const char* label, const Timing& off, const Timing& on) {
    line(label, off.key_micros, on.key_micros);
    line("  then idle: its parse and the rows recoloured", off.idle_micros, on.idle_micros);
  };
  Figures off = run_keys(small, false, 25, 80);
  Figures on = run_keys(small, true, 25, 80);
  key_lines("a key in a 10,000-line C file, 80x25", off.key, on.key);
  key_lines("a key making a syntax error, 80x25", off.error, on.error);
  key_lines("opening and closing a comment, 80x25", off.comment, on.comment);
  Figures wide_off = run_keys(small, false, 60, 200);
  Figures wide_on = run_keys(small, true, 60, 200);
  key_lines("a key in a 10,000-line C file, 200x60", wide_off.key, wide_on.key);
  key_lines("opening and closing a comment, 200x60", wide_off.comment, wide_on.comment);
  line("full redraw of 200x60 of C", wide_off.redraw.key_micros, wide_on.redraw.key_micros);
  char label[64];
  std::snprintf(label, sizeof label, "opening a %.1f MB C file (drawn)", big_text.size() / 1e6);
  std::printf("%-52s %10.3f s %10.3f s\n", label, open_seconds(big, false), open_seconds(big, true));
  std::snprintf(label, sizeof label, "opening a %.1f MB C file (drawn)", limit_text.size() / 1e6);
  std::printf("%-52s %10.3f s %10.3f s\n", label, open_seconds(limit, false), open_seconds(limit, true));
  std::remove(small.c_str());
  std::remove(big.c_str());
  std::remove(limit.c_str());
  return 0;
}
