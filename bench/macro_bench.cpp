// The macro language's running speed: a file of insert-string and newline
// lines, and a procedure called many times, each at two sizes to show that
// the time grows in proportion.
//
//   macro_bench [DIRECTORY]   (default /tmp)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "core/editor.h"
#include "core/startup.h"
#include "macro/command_lines.h"
#include "quiet_console.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace {

double seconds_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double run_file_of(const std::string& path, int lines) {
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines / 2; ++i) out << "insert-string \"a line of text\"\nnewline\n";
  }
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::create_editor_state(ed);
  return seconds_of([&] { bp::run_file(ed, path); });
}

double call_procedure(int calls) {
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::create_editor_state(ed);
  bp::Buffer* procedure = bp::find_buffer(ed, "[step]", true, bp::BUFFER_INVISIBLE);
  bp::append_line(ed, *procedure, "set %count 1");
  bp::append_line(ed, *procedure, "beginning-of-line");
  return seconds_of([&] { bp::run_command_line(ed, std::to_string(calls) + " step"); });
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = std::string(argc > 1 ? argv[1] : "/tmp") + "/brindlepen-macro-bench.cmd";
  for (int lines : {100000, 200000}) {
    double seconds = run_file_of(path, lines);
    std::printf("a file of %d lines: %.3f s, %.0f lines a second\n", lines, seconds, lines / seconds);
  }
  for (int calls : {100000, 200000}) {
    double seconds = call_procedure(calls);
    std::printf("a procedure called %d times: %.3f s, %.0f calls a second\n", calls, seconds, calls / seconds);
  }
  ::unlink(path.c_str());
  return 0;
}
