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
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "core/editor.h"
#include "core/startup.h"
#include "files/file_commands.h"
#include "macro/command_lines.h"
#include "text/line_edit.h"
#include "quiet_console.h"
#include "timing.h"

namespace {

using bench_support::seconds_of;

// Seconds a shell command takes, or -1 when it fails.
double command_seconds(const std::string& command) {
  int status = 0;
  double seconds = seconds_of([&] { status = std::system(command.c_str()); });
  return status == 0 ? seconds : -1;
}

constexpr int LINES = 1000000;

void write_file(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string line;
  for (int i = 0; i < LINES; ++i) {
    line = "line " + std::to_string(i) + (i % 10 == 3 ? " the frobnicate word " : " some ordinary text ");
    if (i == LINES - 1000) line += "zebra_quagga_unique z\xC3\xA8" "bre_unique ";
    while (line.size() < 99) line += static_cast<char>('a' + line.size() % 26);
    out << line << '\n';
  }
}

// replace-all of a word on one line of 2 MB where it occurs 300,000 times,
// and of a word that does not change the line's length.
void replace_on_one_long_line() {
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::create_editor_state(ed);
  std::string line;
  while (line.size() < 2000000) line += "abc X d ";
  for (const char* replacement : {"YY", "Z"}) {
    bp::run_command_line(ed, "select-buffer long");
    ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
    bp::run_command_line(ed, "set $line \"\"");  // an empty line to start from
    bp::insert_bytes(ed, line);
    bp::run_command_line(ed, "beginning-of-line");
    std::string command = std::string("replace-string X ") + replacement;
    double seconds = seconds_of([&] { bp::run_command_line(ed, command); });
    std::printf("replace-all on one line of 2 MB, X by %-2s  %8.3f s (%s)\n", replacement, seconds,
                ed.message.last_message.c_str());
    bp::run_command_line(ed, "unmark-buffer");
    bp::run_command_line(ed, "select-buffer main");
    bp::run_command_line(ed, "delete-buffer long");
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
  bp::create_editor_state(ed);
  double read = seconds_of([&] { bp::read_into_buffer(ed, path, false); });
  std::printf("1,000,000 lines, 100 MB: read into the buffer in %.3f s\n\n", read);

  double plain = seconds_of([&] { bp::run_command_line(ed, "search-forward zebra_quagga_unique"); });
  bool plain_found = ed.search.match.as_value() == "zebra_quagga_unique";
  run_command_line(ed, "beginning-of-file");
  run_command_line(ed, "add-mode MAGIC");
  double magic = seconds_of([&] { bp::run_command_line(ed, "search-forward zebra_quag+a_uni[q]ue"); });
  bool magic_found = ed.search.match.as_value() == "zebra_quagga_unique";
  double grep = command_seconds("grep -c zebra_quagga_unique " + path + " > /dev/null");
  std::printf("a string near the end, from the top\n");
  std::printf("  plain search         %8.3f s%s\n", plain, plain_found ? "" : " (NOT FOUND)");
  std::printf("  MAGIC search         %8.3f s%s\n", magic, magic_found ? "" : " (NOT FOUND)");
  std::printf("  grep -c              %8.3f s\n\n", grep);

  // Read as UTF-8: the same searches, and one whose letters beyond ASCII
  // fold (compared a code point at a time).
  ed.settings.utf8 = true;
  run_command_line(ed, "beginning-of-file");
  double utf8_magic = seconds_of([&] { bp::run_command_line(ed, "search-forward zebra_quag+a_uni[q]ue"); });
  bool utf8_magic_found = ed.search.match.as_value() == "zebra_quagga_unique";
  run_command_line(ed, "delete-mode MAGIC");
  run_command_line(ed, "beginning-of-file");
  double utf8_plain = seconds_of([&] { bp::run_command_line(ed, "search-forward zebra_quagga_unique"); });
  run_command_line(ed, "beginning-of-file");
  double folded = seconds_of([&] { bp::run_command_line(ed, "search-forward Z\xC3\x88" "BRE_UNIQUE"); });
  bool folded_found = ed.search.match.as_value() == "z\xC3\xA8" "bre_unique";
  double grep_folded = command_seconds("LC_ALL=C.UTF-8 grep -ci Z\xC3\x88" "BRE_UNIQUE " + path + " > /dev/null");
  ed.settings.utf8 = false;
  std::printf("the same with $utf8 TRUE\n");
  std::printf("  plain search         %8.3f s\n", utf8_plain);
  std::printf("  MAGIC search         %8.3f s%s\n", utf8_magic, utf8_magic_found ? "" : " (NOT FOUND)");
  std::printf("  folded beyond ASCII  %8.3f s%s\n", folded, folded_found ? "" : " (NOT FOUND)");
  std::printf("  grep -ci             %8.3f s\n\n", grep_folded);

  run_command_line(ed, "beginning-of-file");
  ed.current_buffer->flags &= ~bp::BUFFER_CHANGED;
  double read_again = seconds_of([&] { bp::read_into_buffer(ed, path, false); });
  double replace = seconds_of([&] { bp::run_command_line(ed, "replace-string frobnicate other"); });
  std::string said = ed.message.last_message;
  ed.current_buffer->file_name = copy;
  double save = seconds_of([&] { bp::run_command_line(ed, "save-file"); });
  double sed = command_seconds("sed 's/frobnicate/other/g' " + path + " > " + copy);
  double vim = command_seconds("cp " + path + " " + copy + " && vim -es -u NONE -c '%s/frobnicate/other/g' -c 'wq' " +
                               copy + " < /dev/null");
  std::printf("replace-all of a word that occurs 100,000 times (%s)\n", said.c_str());
  std::printf("  replace-string       %8.3f s (with the read and the save: %.3f s)\n", replace,
              read_again + replace + save);
  std::printf("  sed                  %8.3f s\n", sed);
  std::printf("  vim -es              %8.3f s%s\n", vim, vim < 0 ? " (not available)" : "");

  ::unlink(path.c_str());
  ::unlink(copy.c_str());
  return 0;
}
