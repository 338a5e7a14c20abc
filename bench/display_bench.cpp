// Bytes sent to the terminal and time per display update for the common
// cases, on two terminal sizes. Prints a table.
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "commands/motion.h"
#include "core/startup.h"
#include "display/display.h"
#include "input/editor_record.h"
#include "quiet_console.h"
#include "text/line_edit.h"
#include "timing.h"

namespace {

// Averages per measured update: the bytes written to the console and the microseconds spent in the
// update.
struct Result {
  double bytes;
  double micros;
};

// Times the update after each step; the reset after it, and its update, are not counted.
template <typename Step, typename Reset>
Result measure(bench_support::SizedConsole& console, bp::Editor& ed, int repeats, Step step, Reset reset) {
  // Sums over all repeats, divided at the end; for example, 500,000 bytes over 2000 repeats
  // reports 250.0 bytes per update.
  size_t bytes = 0;
  double micros = 0;
  for (int i = 0; i < repeats; ++i) {
    step();
    // The count is taken after the step, so only what this update sends is charged to it.
    size_t before = console.bytes;
    auto start = std::chrono::steady_clock::now();
    bp::update_display(ed, false);
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    bytes += console.bytes - before;
    reset();
    // The reset's own update puts the screen back as it was before the step, so every repetition
    // draws the same change rather than a growing one.
    bp::update_display(ed, false);
  }
  return {static_cast<double>(bytes) / repeats, micros / repeats};
}

// With utf8 the lines mix accented letters and wide characters, and the
// text is read as UTF-8.
void run(int rows, int cols, bool utf8) {
  bench_support::SizedConsole console(rows, cols);
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  ed.settings.utf8 = utf8;
  const char* const pieces[] = {"caf\xC3\xA9 ", "\xE4\xB8\xAD\xE6\x96\x87 ", "na\xC3\xAFve ", "word "};
  for (int i = 0; i < bench_support::scaled(100000); ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    // Lines grow in bytes until they reach cols - 10; with utf8 the pieces are multibyte, so the
    // count is of bytes, not columns.
    for (int k = 0; static_cast<int>(line.size()) < cols - 10; ++k) {
      if (utf8) line += pieces[k % 4];
      else line += static_cast<char>('a' + line.size() % 26);
    }
    bp::ignore(bp::append_line(ed, *ed.current_buffer, line));
  }
  // Point and window top start at the first line, and a full update draws that screen before point
  // moves half a window down and a third of the way along.
  ed.point() = {ed.current_buffer->first_line(), 0};
  ed.current_window->top_line = ed.current_buffer->first_line();
  bp::update_display(ed, true);
  bp::ignore(bp::next_line(ed, true, rows / 2));
  ed.point().offset = cols / 3;
  ed.current_buffer->flags |= bp::BUFFER_CHANGED;
  bp::update_display(ed, true);

  const int repeats = bench_support::scaled(2000);
  // Walks rows - 1 lines back from point, so point sits on the window's last text row, and sets
  // WINDOW_HARD so that top is taken as given.
  auto to_last_row = [&] {
    bp::Line* top = ed.point().line;
    for (int i = 0; i < ed.current_window->rows - 1; ++i) top = top->prev;
    ed.current_window->top_line = top;
    ed.current_window->flags |= bp::WINDOW_HARD;
    bp::update_display(ed, false);
  };
  Result inserting = measure(
      console, ed, repeats, [&] { bp::ignore(bp::linsert(ed, 1, 'x')); },
      [&] { bp::ignore(bp::delete_chars(ed, -1, false)); });
  // Point moves to the end of the line, so the next run measures appending rather than inserting
  // mid-line.
  ed.point().offset = ed.point().line->used();
  bp::update_display(ed, false);
  Result typing = measure(
      console, ed, repeats, [&] { bp::ignore(bp::linsert(ed, 1, 'x')); },
      [&] { bp::ignore(bp::delete_chars(ed, -1, false)); });
  // Point on the last text row, then one line further: the window reframes.
  to_last_row();
  // Each step moves point below the last row, forcing a reframe; the reset re-pins the window so
  // point is on the last row again, while point itself keeps moving down the buffer.
  Result scrolling = measure(
      console, ed, repeats, [&] { bp::ignore(bp::next_line(ed, true, 1)); },
      [&] {
        bp::Line* top = ed.point().line;
        for (int i = 0; i < ed.current_window->rows - 1; ++i) top = top->prev;
        ed.current_window->top_line = top;
        ed.current_window->flags |= bp::WINDOW_HARD;
      });
  Result redraw = measure(
      console, ed, repeats,
      [&] {
        // Marking the screen garbage and every window makes each update repaint the whole screen;
        // nothing needs resetting.
        bp::mark_screen_garbage(ed);
        bp::mark_all_windows(ed);
      },
      [] {});
  const char* text = utf8 ? " UTF-8" : "";
  std::printf("%4dx%-4d%-6s %-34s %10.1f %12.2f\n", cols, rows, text, "type a character, mid-window", typing.bytes,
              typing.micros);
  std::printf("%4dx%-4d%-6s %-34s %10.1f %12.2f\n", cols, rows, text, "insert a character a third along",
              inserting.bytes, inserting.micros);
  std::printf("%4dx%-4d%-6s %-34s %10.1f %12.2f\n", cols, rows, text, "move one line past the bottom", scrolling.bytes,
              scrolling.micros);
  std::printf("%4dx%-4d%-6s %-34s %10.1f %12.2f\n", cols, rows, text, "full redraw", redraw.bytes, redraw.micros);
}

}  // namespace

int main() {
  std::printf("%-15s %-34s %10s %12s\n", "terminal", "update", "bytes", "microseconds");
  // Both sizes run first with plain text, then with UTF-8 text.
  for (bool utf8 : {false, true}) {
    run(25, 80, utf8);
    run(60, 200, utf8);
  }
  return 0;
}
