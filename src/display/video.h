// The two images of the terminal rows above the message line.
#pragma once

#include <string>
#include <vector>

namespace bp {

constexpr int VIDEO_GARBAGE = 0x01;
constexpr int VIDEO_CHANGED = 0x02;
constexpr int VIDEO_EXTENDED = 0x04;
constexpr int NO_HIGHLIGHT = 999;

// One terminal row: one byte per column.
struct VideoLine {
  int flags = 0;
  int shown_foreground = 7;
  int shown_background = 0;
  int foreground = 7;
  int background = 0;
  int highlight_start = NO_HIGHLIGHT;
  int highlight_end = 0;
  std::vector<unsigned char> text;
};

struct DisplayState {
  std::vector<VideoLine> virtual_screen;
  std::vector<VideoLine> physical_screen;
  bool screen_garbage = true;
  int cursor_row_cache = 1000;
  int cursor_col_cache = 1000;
  int virtual_row = 0;
  int virtual_col = 0;
  int tab_offset = 0;
  int line_shift = 0;
  int cursor_row = 0;
  int cursor_col = 0;
  std::string last_time_shown;
};

}  // namespace bp
