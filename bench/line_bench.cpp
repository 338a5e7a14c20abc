// One long line: typing into it as a paste arrives (keys waiting, so the
// display waits too), and the time per key at the end of a 200 MB line with
// the display updated after every key, next to a short line.
//
//   line_bench [DIRECTORY]   (default /tmp; needs 200 MB free)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "commands/motion.h"
#include "core/command_loop.h"
#include "core/startup.h"
#include "display/display.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "quiet_console.h"
#include "timing.h"

namespace {

using bench_support::seconds_of;

// Types count keys the way the command loop does: the key, then an update.
void type(bp::Editor& ed, int count) {
  for (int i = 0; i < count; ++i) {
    bp::ignore(bp::execute_key(ed, 'a' + i % 26, false, 1));
    bp::update_display(ed, false);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : "/tmp";
  std::printf("typing into one line as a paste arrives\n");
  for (int kilobytes : {100, 200, 400, 800}) {
    bench_support::QuietConsole console;
    bp::Editor ed(console);
    bp::ignore(bp::create_editor_state(ed));
    console.pasting = true;
    double seconds = seconds_of([&] { type(ed, bench_support::scaled(kilobytes * 1000)); });
    std::printf("  %4d KB: %.3f s\n", kilobytes, seconds);
  }

  std::string file = directory + "/brindlepen-line-bench.txt";
  {
    std::ofstream out(file, std::ios::binary);
    std::string chunk(1 << 20, 'x');
    for (int i = 0; i < bench_support::scaled(200); ++i) out << chunk;
    out << '\n';
  }
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  bp::ignore(bp::read_into_buffer(ed, file, false));
  bp::ignore(bp::end_of_line(ed, false, 1));
  bp::update_display(ed, true);
  type(ed, 20);  // the first key moves the line to storage that can grow
  double long_line = seconds_of([&] { type(ed, 200); }) / 200;
  bp::Editor short_ed(console);
  bp::ignore(bp::create_editor_state(short_ed));
  type(short_ed, 100);  // past the right edge: both lines scroll sideways as keys come
  double short_line = seconds_of([&] { type(short_ed, 200); }) / 200;
  std::printf("per key at the end of a 200 MB line: %.1f us; of a short line: %.1f us\n", long_line * 1e6,
              short_line * 1e6);
  ::unlink(file.c_str());
  return 0;
}
