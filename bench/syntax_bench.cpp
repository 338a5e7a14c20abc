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

// Each a key's own cost, and the idle work after it.
struct Figures {
  double key_micros, key_idle_micros;          // typing and deleting a character, mid-file
  double error_micros, error_idle_micros;      // a letter that makes a syntax error, and its deletion
  double comment_micros, comment_idle_micros;  // opening and closing a comment that recolours the window
  double redraw_micros;                        // a full redraw
};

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
  Figures figures{};
  std::vector<double> samples;
  std::vector<double> idle_samples;
  auto timed_key = [&](auto change) {
    auto start = std::chrono::steady_clock::now();
    change();
    bp::update_display(ed, false);
    samples.push_back(micros_since(start));
    start = std::chrono::steady_clock::now();
    bp::idle_work(ed);
    idle_samples.push_back(micros_since(start));
    return 0.0;
  };
  // The median: the machine's other work lands on a few keys.
  auto median_of = [](std::vector<double>& all) {
    std::sort(all.begin(), all.end());
    double middle = all.empty() ? 0 : all[all.size() / 2];
    all.clear();
    return middle;
  };
  auto median = [&] { return median_of(samples); };
  auto idle_median = [&] { return median_of(idle_samples); };
  for (int i = 0; i < repeats; ++i) {
    figures.key_micros += timed_key([&] { bp::ignore(bp::linsert(ed, 1, 'x')); });
    figures.key_micros += timed_key([&] { bp::ignore(bp::delete_chars(ed, -1, false)); });
  }
  figures.key_micros = median();
  figures.key_idle_micros = idle_median();
  // A letter before a statement's first word: a syntax error, which the
  // parser's error recovery works through.
  bp::ignore(bp::beginning_of_line(ed, false, 1));
  bp::update_display(ed, true);
  for (int i = 0; i < repeats / 10 + 1; ++i) {
    figures.error_micros += timed_key([&] { bp::ignore(bp::linsert(ed, 1, 'x')); });
    figures.error_micros += timed_key([&] { bp::ignore(bp::delete_chars(ed, -1, false)); });
  }
  figures.error_micros = median();
  figures.error_idle_micros = idle_median();
  bp::update_display(ed, true);
  for (int i = 0; i < repeats / 10 + 1; ++i) {
    figures.comment_micros += timed_key([&] { bp::ignore(bp::insert_bytes(ed, "/*")); });
    figures.comment_micros += timed_key([&] { bp::ignore(bp::delete_chars(ed, -2, false)); });
  }
  figures.comment_micros = median();
  figures.comment_idle_micros = idle_median();
  for (int i = 0; i < repeats / 10 + 1; ++i) {
    figures.redraw_micros += timed_key([&] {
      bp::mark_screen_garbage(ed);
      bp::mark_all_windows(ed);
    });
  }
  figures.redraw_micros = median();
  idle_samples.clear();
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
  std::string small = dir + "/syntax_bench_small.c";
  std::ofstream(small) << c_text(bench_support::scaled(10000) < 100 ? 100 : bench_support::scaled(10000));
  std::string big = dir + "/syntax_bench_big.c";
  std::string big_text = c_text(bench_support::scaled(140000) < 100 ? 100 : bench_support::scaled(140000));
  std::ofstream(big) << big_text;
  std::string limit = dir + "/syntax_bench_limit.c";
  std::string limit_text = c_text(bench_support::scaled(50000) < 100 ? 100 : bench_support::scaled(50000));
  while (static_cast<int64_t>(limit_text.size()) > bp::SYNTAX_SIZE_LIMIT) limit_text.resize(limit_text.size() * 9 / 10);
  limit_text.resize(limit_text.rfind("\n}\n") + 3);
  std::ofstream(limit) << limit_text;

  std::printf("%-52s %12s %12s\n", "(medians)", "colour off", "colour on");
  auto line = [](const char* label, double off, double on) {
    std::printf("%-52s %9.1f us %9.1f us\n", label, off, on);
  };
  Figures off = run_keys(small, false, 25, 80);
  Figures on = run_keys(small, true, 25, 80);
  line("a key in a 10,000-line C file, 80x25", off.key_micros, on.key_micros);
  line("  then idle: its parse and the rows recoloured", off.key_idle_micros, on.key_idle_micros);
  line("a key making a syntax error, 80x25", off.error_micros, on.error_micros);
  line("  then idle: its parse and the rows recoloured", off.error_idle_micros, on.error_idle_micros);
  line("opening and closing a comment, 80x25", off.comment_micros, on.comment_micros);
  line("  then idle: its parse and the rows recoloured", off.comment_idle_micros, on.comment_idle_micros);
  Figures wide_off = run_keys(small, false, 60, 200);
  Figures wide_on = run_keys(small, true, 60, 200);
  line("a key in a 10,000-line C file, 200x60", wide_off.key_micros, wide_on.key_micros);
  line("  then idle: its parse and the rows recoloured", wide_off.key_idle_micros, wide_on.key_idle_micros);
  line("opening and closing a comment, 200x60", wide_off.comment_micros, wide_on.comment_micros);
  line("  then idle: its parse and the rows recoloured", wide_off.comment_idle_micros, wide_on.comment_idle_micros);
  line("full redraw of 200x60 of C", wide_off.redraw_micros, wide_on.redraw_micros);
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
