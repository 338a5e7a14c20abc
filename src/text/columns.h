// The one rule that turns bytes into display columns. Display, point
// column, goal column, fill, tabs and the mouse all go through it.
#pragma once

#include <string_view>

#include "text/records.h"

namespace bp {

// The column after the byte c drawn at column. A tab advances to the next
// multiple of the tab width (taken as 1 when below 1); control bytes show as
// ^ and a letter; every other byte takes one column. With show_high
// ($disphigh) a byte above 0x7F shows as "^!" and the byte 0x80 below it.
inline int next_column(unsigned char c, int column, int tab_width, bool show_high = false) {
  if (show_high && c > 0x7F) {
    c = static_cast<unsigned char>(c - 0x80);
    column += 2;
    if (c == '\t') return column + 2;  // shown as "^I", not expanded
  }
  if (c == '\t') {
    if (tab_width < 1) tab_width = 1;
    return (column / tab_width + 1) * tab_width;
  }
  if (c < 0x20 || c == 0x7F) return column + 2;
  return column + 1;
}

// Display column of offset in line.
int column_of(const Line& line, int offset, int tab_width);

// The columns the text takes, from column 0.
int text_columns(std::string_view text, int tab_width);

// The offset of the character covering column, or the line's end.
int offset_at_column(const Line& line, int column, int tab_width);

}  // namespace bp
