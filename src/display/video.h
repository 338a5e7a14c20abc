// The two images of the terminal rows above the message line.
#pragma once

#include <string>
#include <vector>

namespace bp {

constexpr int VIDEO_GARBAGE = 0x01;   // the row on the terminal is unknown: send it whole
constexpr int VIDEO_CHANGED = 0x02;   // the virtual row differs from what was sent
constexpr int VIDEO_EXTENDED = 0x04;  // the row shows a long line from its cursor's part
constexpr int NO_HIGHLIGHT = 999;
// The cursor cache's value when where the terminal's cursor stands is not known.
constexpr int CURSOR_UNKNOWN = 1000;

// One terminal cell: the bytes sent for it, one character with any marks
// on it. The columns after a wide character's first hold empty cells.
using Cell = std::string;

// One terminal row: one cell per column.
struct VideoLine {
  int flags = 0;                       // VIDEO_ bits
  int shown_foreground = 7;            // the colours the row was last sent in
  int shown_background = 0;
  int foreground = 7;                  // the colours it is to have
  int background = 0;
  int highlight_start = NO_HIGHLIGHT;  // the columns shown in reverse video
  int highlight_end = 0;
  std::vector<Cell> text;              // one cell per column
};

struct DisplayState {
  std::vector<VideoLine> virtual_screen;   // what the rows should show
  std::vector<VideoLine> physical_screen;  // what the terminal shows
  bool screen_garbage = true;              // the whole terminal is to be drawn again
  int cursor_row_cache = CURSOR_UNKNOWN;   // where the terminal's cursor stands
  int cursor_col_cache = CURSOR_UNKNOWN;
  int virtual_row = 0;                     // where the next byte goes in the virtual image
  int virtual_col = 0;
  int tab_offset = 0;                      // columns of the line scrolled off to the left
  int line_shift = 0;                      // the current line's own sideways shift
  int cursor_row = 0;                      // where the cursor is to stand after the update
  int cursor_col = 0;
  std::string last_time_shown;             // the clock on the mode lines, as last drawn
};

}  // namespace bp
