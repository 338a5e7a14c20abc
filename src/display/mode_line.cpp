/*
 * Draws a window's mode line into the virtual screen row just below the window, and formats the
 * clock. draw_mode_line builds the row left to right with virtual_put, counting the columns it
 * fills, then pads with the fill character up to the terminal width. The clock time it shows is
 * kept in last_time_shown for later comparison.
 */
#include "display/mode_line.h"

#include "display/display.h"
#include "display/display_state.h"
#include "system/os.h"
#include "text/columns.h"

namespace bp {

std::string clock_text() { return local_clock_text(); }

std::string clock_hhmm() {
  std::string text = clock_text();
  // From "Wed Jun  5 09:04:03 1991", offset 11 and length 5 give "09:04"; text shorter than 16
  // bytes gives an empty string.
  return text.size() >= 16 ? text.substr(11, 5) : std::string();
}

void draw_mode_line(DisplayLayerState& ed, Window& window) {
  if (!ed.settings.modeflag) return;
  int row = window.top_row + window.rows;
  if (row < 0 || row >= ed.term.rows) return;
  VideoLine& line = ed.display.virtual_screen[static_cast<size_t>(row)];
  line.flags |= VIDEO_CHANGED;
  line.foreground = 7;
  line.background = 0;
  line.highlight_start = 0;
  line.highlight_end = ed.term.cols;

  // The current window fills with '='; the others fill with spaces where reverse video is on, else
  // with '-'.
  unsigned char fill = &window == ed.current_window ? '=' : ed.term.has_reverse_video ? ' ' : '-';
  Buffer& buffer = *window.buffer;
  int count = 0;
  virtual_move(ed, row, 0);
  auto put = [&](unsigned char c) {
    virtual_put(ed, c);
    ++count;
  };
  auto put_text = [&](const std::string& text) {
    if (!ed.settings.utf8) {
      for (char c : text) put(static_cast<unsigned char>(c));
      return;
    }
    // In UTF-8 the count grows by the columns the text moved the virtual cursor, not by its bytes.
    int before = ed.display.virtual_col;
    virtual_put_text(ed, text);
    count += ed.display.virtual_col - before;
  };
  put((buffer.flags & BUFFER_TRUNCATED) ? '#' : fill);
  put((buffer.flags & BUFFER_CHANGED) ? '*' : fill);
  if (buffer.flags & BUFFER_NARROWED) {
    put('<');
    put('>');
  } else {
    put(fill);
    put(fill);
  }
  std::string text = std::string(" ") + editor_name + " " + editor_version + " ";
  // Only the last window in the list shows the clock.
  if (ed.settings.timeflag && !window.next) {
    std::string time = clock_hhmm();
    if (!time.empty()) {
      text += "[" + time + "] ";
      ed.display.last_time_shown = time;
    }
  }
  if (window.first_column > 0) text += "[<" + std::to_string(window.first_column) + "]";
  if (ed.settings.posflag && &window == ed.current_window) {
    text += "L:" + std::to_string(line_number(buffer, window.point.line));
    int column = column_of(*window.point.line, window.point.offset, ed.settings.text_columns());
    text += " C:" + std::to_string(column) + " ";
  }
  text += "(";
  bool first = true;
  // Each set bit of modes adds its name, separated by single spaces.
  for (int i = 0; i < MODE_COUNT; ++i) {
    if (!(buffer.modes & (1 << i))) continue;
    if (!first) text += " ";
    text += mode_names[i];
    first = false;
  }
  text += ") ";
  put_text(text);
  put(fill);
  put(fill);
  put(' ');
  put_text(buffer.name);
  put(' ');
  put(fill);
  put(fill);
  if (!buffer.file_name.empty()) put_text(" File: " + buffer.file_name + " ");
  while (count < ed.term.cols) put(fill);
}

}  // namespace bp
