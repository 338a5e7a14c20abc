// Searching and replacing in a 100 MB file of 1,000,000 lines, next to the
// tools users would reach for: a string that occurs once near the end,
// found with a plain and with a MAGIC pattern (next to grep -c), and a
// replace-all of a word that occurs 100,000 times, with the read and the
// save around it (next to sed and to vim -es). The searches again with the
// text read as UTF-8, and one for letters beyond ASCII in another case.
// First, a replace-all on one line of 2 MB, whose every occurrence is on
// that line.
//
//   search_bench [DIRECTORY]   (default /tmp; needs about 300 MB free)
//   search_bench --long-line   (the one line only)
//
// With $BRINDLEPEN_BENCH_SMALL set the sizes are a thousandth.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "core/startup.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "macro/command_lines.h"
#include "quiet_console.h"
#include "text/line_edit.h"
#include "timing.h"

namespace {

using bench_support::scaled;
using bench_support::seconds_of;

// Seconds a shell command takes, or -1 when it fails.
double command_seconds(const std::string& command) {
  int status = 0;
  double seconds = seconds_of([&] { status = std::system(command.c_str()); });
  return status == 0 ? seconds : -1;
}

const int LINES = scaled(1000000);

// A letter beyond ASCII and its capital (è, È), written apart from the
// letters after them, which would otherwise be read as more hex digits.
const std::string LOWER_WORD =
    "z\xC3\xA8"
    "bre_unique";
const std::string UPPER_WORD =
    "Z\xC3\x88"
    "BRE_UNIQUE";

void write_file(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string line;
  for (int i = 0; i < LINES; ++i) {
    line = "line " + std::to_string(i) + (i % 10 == 3 ? " the frobnicate word " : " some ordinary text ");
    if (i == LINES - std::min(1000, LINES / 2 + 1)) line += "zebra_quagga_unique " + LOWER_WORD + " ";
    while (line.size() < 99) line += static_cast<char>('a' + line.size() % 26);
    out << line << '\n';
  }
}

// replace-all of a word on one line of 2 MB where it occurs 300,000 times,
// and of a word that does not change the line's length.
void replace_on_one_long_line() {
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  std::string line;
  while (line.size() < 2000000) line += "abc X d ";
  for (const char* replacement : {"YY", "Z"}) {
    bp::ignore(bp::run_command_line(ed, "select-buffer long"));
    ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
    bp::ignore(bp::run_command_line(ed, "set $line \"\""));  // an empty line to start from
    bp::ignore(bp::insert_bytes(ed, line));
    bp::ignore(bp::run_command_line(ed, "beginning-of-line"));
    std::string command = std::string("replace-string X ") + replacement;
    double seconds = seconds_of([&] { bp::ignore(bp::run_command_line(ed, command)); });
    std::printf("replace-all on one line of 2 MB, X by %-2s  %8.3f s (%s)\n", replacement, seconds,
                ed.message.last_message.c_str());
    bp::ignore(bp::run_command_line(ed, "unmark-buffer"));
    bp::ignore(bp::run_command_line(ed, "select-buffer main"));
    bp::ignore(bp::run_command_line(ed, "delete-buffer long"));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  replace_on_one_long_line();
  if (argc > 1 && std::string(argv[1]) == "--long-line") return 0;
  std::string directory = argc > 1 ? argv[1] : "/tmp";
  std::string path = directory + "/brindlepen-search-bench.txt";
  std::string copy = directory + "/brindlepen-search-bench-copy.txt";
  write_file(path);

  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  double read = seconds_of([&] { bp::ignore(bp::read_into_buffer(ed, path, false)); });
  std::printf("%d lines, %d MB: read into the buffer in %.3f s\n\n", LINES, LINES / 10000, read);

  double plain = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "search-forward zebra_quagga_unique")); });
  bool plain_found = ed.search.match.as_value() == "zebra_quagga_unique";
  bp::ignore(run_command_line(ed, "beginning-of-file"));
  bp::ignore(run_command_line(ed, "add-mode MAGIC"));
  double magic = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "search-forward zebra_quag+a_uni[q]ue")); });
  bool magic_found = ed.search.match.as_value() == "zebra_quagga_unique";
  double grep = command_seconds("grep -c zebra_quagga_unique " + path + " > /dev/null");
  std::printf("a string near the end, from the top\n");
  std::printf("  plain search         %8.3f s%s\n", plain, plain_found ? "" : " (NOT FOUND)");
  std::printf("  MAGIC search         %8.3f s%s\n", magic, magic_found ? "" : " (NOT FOUND)");
  std::printf("  grep -c              %8.3f s\n\n", grep);

  // Read as UTF-8: the same searches, and one whose letters beyond ASCII
  // fold (compared a code point at a time).
  ed.settings.utf8 = true;
  bp::ignore(run_command_line(ed, "beginning-of-file"));
  double utf8_magic = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "search-forward zebra_quag+a_uni[q]ue")); });
  bool utf8_magic_found = ed.search.match.as_value() == "zebra_quagga_unique";
  bp::ignore(run_command_line(ed, "delete-mode MAGIC"));
  bp::ignore(run_command_line(ed, "beginning-of-file"));
  double utf8_plain = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "search-forward zebra_quagga_unique")); });
  bp::ignore(run_command_line(ed, "beginning-of-file"));
  double folded = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "search-forward " + UPPER_WORD)); });
  bool folded_found = ed.search.match.as_value() == LOWER_WORD;
  double grep_folded = command_seconds("LC_ALL=C.UTF-8 grep -ci " + UPPER_WORD + " " + path + " > /dev/null");
  ed.settings.utf8 = false;
  std::printf("the same with $utf8 TRUE\n");
  std::printf("  plain search         %8.3f s\n", utf8_plain);
  std::printf("  MAGIC search         %8.3f s%s\n", utf8_magic, utf8_magic_found ? "" : " (NOT FOUND)");
  std::printf("  folded beyond ASCII  %8.3f s%s\n", folded, folded_found ? "" : " (NOT FOUND)");
  std::printf("  grep -ci             %8.3f s\n\n", grep_folded);

  bp::ignore(run_command_line(ed, "beginning-of-file"));
  ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
  double read_again = seconds_of([&] { bp::ignore(bp::read_into_buffer(ed, path, false)); });
  double replace = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "replace-string frobnicate other")); });
  std::string said = ed.message.last_message;
  ed.current_buffer->file_name = copy;
  double save = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "save-file")); });
  double sed = command_seconds("sed 's/frobnicate/other/g' " + path + " > " + copy);
  double vim = command_seconds("cp " + path + " " + copy + " && vim -es -u NONE -c '%s/frobnicate/other/g' -c 'wq' " +
                               copy + " < /dev/null");
  std::printf("replace-all of a word that occurs %d times (%s)\n", LINES / 10, said.c_str());
  std::printf("  replace-string       %8.3f s (with the read and the save: %.3f s)\n", replace,
              read_again + replace + save);
  std::printf("  sed                  %8.3f s\n", sed);
  std::printf("  vim -es              %8.3f s%s\n", vim, vim < 0 ? " (not available)" : "");

  // A pattern that makes a backtracking matcher run for ever, on one line
  // of 300,000 "a": the MAGIC scan's steps grow with pattern times text.
  ed.current_buffer->file_name.clear();
  std::string pathological = "a*a*a*a*a*a*a*a*c";
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(static_cast<size_t>(scaled(300000)), 'a') << '\n';
  }
  ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
  bp::ignore(bp::read_into_buffer(ed, path, false));
  bp::ignore(run_command_line(ed, "add-mode MAGIC"));
  double hard = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "search-forward " + pathological)); });
  std::printf("\n%s in one line of %d \"a\" (not there)\n", pathological.c_str(), scaled(300000));
  std::printf("  MAGIC search         %8.3f s (%lld steps)\n", hard, static_cast<long long>(ed.search.scan_steps));

  ::unlink(path.c_str());
  ::unlink(copy.c_str());
  return 0;
}
