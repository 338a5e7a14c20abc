// Undo and redo next to the edits they take back: a kill-region of 500,000
// lines of a 1,000,000-line buffer, and 100,000 typed characters each its
// own step (a motion between every two), with the memory their log takes.
//
//   undo_bench [DIRECTORY]   (default /tmp; needs about 100 MB free)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "commands/motion.h"
#include "commands/regions.h"
#include "commands/undo_commands.h"
#include "core/command_loop.h"
#include "core/startup.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "quiet_console.h"
#include "text/line_edit.h"
#include "timing.h"

namespace {

using bench_support::scaled;
using bench_support::seconds_of;

// At full size each line below is 79 characters plus its newline, so the file is about 80 MB.
const int LINES = scaled(1000000);
// How many characters are typed, each made its own undo step.
const int TYPED = scaled(100000);

}  // namespace

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : "/tmp";
  std::string path = directory + "/brindlepen-undo-bench.txt";
  {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int i = 0; i < LINES; ++i) {
      line = "line ";
      line += std::to_string(i);
      while (line.size() < 79) line += static_cast<char>('a' + line.size() % 26);
      out << line << '\n';
    }
  }
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  bp::ignore(bp::read_into_buffer(ed, path, false));
  // Kept so that each undo below can be checked against the text as it was read.
  std::string original = ed.current_buffer->text();

  // The mark at line LINES/4 and point at LINES/4*3 make a region of LINES/2 lines, 500,000 at
  // full size.
  bp::ignore(bp::goto_line(ed, true, LINES / 4));
  bp::ignore(bp::set_mark(ed, false, 1));
  bp::ignore(bp::goto_line(ed, true, LINES / 4 * 3));
  // A boundary first, so that the kill is a step of its own and one undo takes back all of it.
  bp::undo_boundary(ed);
  double kill = seconds_of([&] { bp::ignore(bp::kill_region(ed, false, 1)); });
  // The log's size is read straight after the kill, before undo or redo change it.
  size_t kill_log = ed.current_buffer->undo.bytes;
  double undo_kill = seconds_of([&] { bp::ignore(bp::undo(ed, false, 1)); });
  bool same = ed.current_buffer->text() == original;
  double redo_kill = seconds_of([&] { bp::ignore(bp::redo(ed, false, 1)); });
  std::printf("kill-region of %d lines: %.3f s; undo %.3f s (text %s); redo %.3f s; log %.1f MB\n", LINES / 2, kill,
              undo_kill, same ? "as it was" : "DIFFERENT", redo_kill, static_cast<double>(kill_log) / (1 << 20));

  // Takes back the redone kill, so the typing starts from the original text and the comparison
  // after undoing it still holds.
  bp::ignore(bp::undo(ed, false, 1));
  bp::ignore(bp::goto_line(ed, true, LINES / 2));
  double type = seconds_of([&] {
    for (int i = 0; i < TYPED; ++i) {
      bp::undo_boundary(ed);  // a step each, as with a motion between
      bp::ignore(bp::execute_key(ed, 'x', false, 1));
    }
  });
  size_t steps = ed.current_buffer->undo.done.size();
  // An estimate counting one step and one record per step; the logged text is reported apart from
  // it.
  size_t step_memory = steps * sizeof(bp::UndoStep) + steps * sizeof(bp::UndoRecord);
  // A count of TYPED undoes every typed step in one call.
  double undo_typed = seconds_of([&] { bp::ignore(bp::undo(ed, false, TYPED)); });
  same = ed.current_buffer->text() == original;
  double redo_typed = seconds_of([&] { bp::ignore(bp::redo(ed, false, TYPED)); });
  std::printf("%d characters typed as %zu steps: %.3f s; undo all %.3f s (text %s); redo all %.3f s\n", TYPED, steps,
              type, undo_typed, same ? "as it was" : "DIFFERENT", redo_typed);
  std::printf("their log: %zu bytes of text, about %.1f MB with its steps and records\n", ed.current_buffer->undo.bytes,
              static_cast<double>(step_memory) / (1 << 20));
  ::unlink(path.c_str());
  return 0;
}
