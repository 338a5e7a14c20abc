// The macro language's running speed: a file of insert-string and newline
// lines, and a procedure called many times, each at two sizes to show that
// the time grows in proportion; and how soon the abort key (and with it a
// pending signal, looked for at the same place) stops a procedure run and
// a keyboard macro's playback repeated 2147483647 times.
//
//   macro_bench [DIRECTORY]   (default /tmp)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/startup.h"
#include "input/editor_record.h"
#include "macro/command_lines.h"
#include "quiet_console.h"
#include "text/buffers.h"
#include "text/line_edit.h"
#include "timing.h"

namespace {

using bench_support::scaled;
using bench_support::seconds_of;

double run_file_of(const std::string& path, int lines) {
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines / 2; ++i) out << "insert-string \"a line of text\"\nnewline\n";
  }
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  return seconds_of([&] { bp::ignore(bp::run_file(ed, path)); });
}

double call_procedure(int calls) {
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  bp::Buffer* procedure = bp::find_buffer(ed, "[step]", true, bp::BUFFER_INVISIBLE);
  bp::ignore(bp::append_line(ed, *procedure, "set %count 1"));
  bp::ignore(bp::append_line(ed, *procedure, "beginning-of-line"));
  return seconds_of([&] { bp::ignore(bp::run_command_line(ed, std::to_string(calls) + " step")); });
}

// A terminal on which the abort key is typed once, a given time after the
// start, and again whenever the editor reads a key after that.
class AbortLater : public bp::Console {
 public:
  explicit AbortLater(int after_ms) : at_(std::chrono::steady_clock::now() + std::chrono::milliseconds(after_ms)) {}
  bool open() override { return true; }
  void close() override {}
  void write(const char*, size_t) override {}
  bp::InputEvent read_event() override {
    typed = true;
    return {bp::ctrl_key('G'), 0, 0};
  }
  bool event_waiting() override { return std::chrono::steady_clock::now() >= at_; }
  bool size(int& rows, int& cols) override {
    rows = 25;
    cols = 80;
    return true;
  }
  // Seconds from the key being there to now.
  double since_typed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - at_).count(); }
  bool typed = false;

 private:
  std::chrono::steady_clock::time_point at_;
};

void report_stop(const char* what, const AbortLater& console, double seconds) {
  if (!console.typed) std::printf("%s: did not stop\n", what);
  else
    std::printf("%s: stopped %.1f ms after the abort key (ran %.3f s)\n", what, console.since_typed() * 1000, seconds);
}

void stop_procedure_run() {
  AbortLater console(300);
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  bp::Buffer* procedure = bp::find_buffer(ed, "[step]", true, bp::BUFFER_INVISIBLE);
  bp::ignore(bp::append_line(ed, *procedure, "beginning-of-line"));
  double seconds = seconds_of([&] { bp::ignore(bp::run_command_line(ed, "2147483647 step")); });
  report_stop("a procedure run 2147483647 times", console, seconds);
}

void stop_playback() {
  AbortLater console(300);
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  ed.keys.macro_keys = {'a', 0x7F};  // type a, take it back
  ed.keys.macro_repeat = 2147483647;
  ed.keyboard_macro_mode = bp::KeyboardMacroMode::play;
  double seconds = seconds_of([&] {
    while (ed.keyboard_macro_mode == bp::KeyboardMacroMode::play) bp::command_loop_step(ed);
  });
  report_stop("a playback repeated 2147483647 times", console, seconds);
}

// A macro buffer of the given lines, run once.
double run_lines(const std::vector<std::string>& lines) {
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  bp::Buffer* macro = bp::find_buffer(ed, "[bench]", true, bp::BUFFER_INVISIBLE);
  for (const std::string& line : lines) bp::ignore(bp::append_line(ed, *macro, line));
  return seconds_of([&] { bp::ignore(bp::run_command_line(ed, "bench")); });
}

// The same work in vim, when it is installed, to stand beside.
double vim_seconds(const std::string& script) {
  if (::access("/usr/bin/vim", X_OK) != 0) return -1;
  std::string command = "/usr/bin/vim -es -u NONE -N -c '" + script + "' -c 'q!' </dev/null >/dev/null 2>&1";
  return seconds_of([&] {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "vim failed\n");
  });
}

void compare(const char* what, double editor, double vim) {
  if (vim < 0) std::printf("%s: %.3f s\n", what, editor);
  else std::printf("%s: %.3f s; vim %.3f s; ratio %.2f\n", what, editor, vim, editor / vim);
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = std::string(argc > 1 ? argv[1] : "/tmp") + "/brindlepen-macro-bench.cmd";
  for (int lines : {scaled(100000), scaled(200000)}) {
    double seconds = run_file_of(path, lines);
    std::printf("a file of %d lines: %.3f s, %.0f lines a second\n", lines, seconds, lines / seconds);
  }
  for (int calls : {scaled(100000), scaled(200000)}) {
    double seconds = call_procedure(calls);
    std::printf("a procedure called %d times: %.3f s, %.0f calls a second\n", calls, seconds, calls / seconds);
  }
  std::string rounds = std::to_string(scaled(1000000));
  std::string numbered = std::to_string(scaled(100000));
  compare(("a loop of " + rounds + " rounds (!while, &add, set %i)").c_str(),
          run_lines({"set %i 0", "!while &les %i " + rounds, "set %i &add %i 1", "!endwhile"}),
          vim_seconds("let i = 0 | while i < " + rounds + " | let i += 1 | endwhile"));
  compare((numbered + " numbered lines (insert-string &cat, newline)").c_str(),
          run_lines({"set %i 0", "!while &les %i " + numbered, "insert-string &cat \"line \" %i", "newline",
                     "set %i &add %i 1", "!endwhile"}),
          vim_seconds("let i = 0 | while i < " + numbered +
                      " | call append(line(\"$\"), \"line \" . i) | let i += 1 | endwhile"));
  stop_procedure_run();
  stop_playback();
  ::unlink(path.c_str());
  return 0;
}
