// The one rule that turns bytes into display columns. Display, point
// column, goal column, fill, tabs and the mouse all go through it.
#pragma once

#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "text/records.h"

namespace bp {

// The widest a tab may be ($hardtab, $softtab), and the column where
// counting stops: a line wider than that counts as that wide, so no sum of
// columns along any line can pass what an int holds.
constexpr int TAB_WIDTH_LIMIT = 256;
constexpr int COLUMN_LIMIT = INT_MAX / 2;

// What the rule depends on: the tab width, $disphigh, whether text is read
// as UTF-8 ($utf8), and whether the terminal draws an emoji sequence joined
// by zero-width joiners or a flag in 2 cells (learnt from it at start)
// rather than in the sum of its code points' widths.
struct ColumnRule {
  int tab_width = 8;
  bool show_high = false;
  bool utf8 = false;
  bool joined_emoji_wide = false;
  bool operator==(const ColumnRule&) const = default;
};

// The column after the byte c drawn at column. A tab advances to the next
// multiple of the tab width (taken as 1 when below 1); control bytes show as
// ^ and a letter; every other byte takes one column. With show_high
// ($disphigh) a byte above 0x7F shows as "^!" and the byte 0x80 below it.
inline int next_column(unsigned char c, int column, int tab_width, bool show_high = false) {
  if (column >= COLUMN_LIMIT) return COLUMN_LIMIT;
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

// How one character shows. With utf8 off every byte is a character and the
// byte rule above holds. With it on: a tab and a control byte as above; a
// byte that is not part of valid UTF-8, a C1 control and a mark or control
// of writing direction by its value in hex ("<XX>", "<202E>"); anything
// else as itself, in the columns its code points take (at least 1: a mark
// with nothing to attach to shows on a space), or 2 for a joined emoji
// sequence or flag when the terminal draws those so.
enum class CharacterForm { byte, tab, control, hex, text };
struct CharacterShape {
  int end;  // the offset after the character
  CharacterForm form;
  int width;  // columns, except for a tab
  int code;   // the hex form's value
};
CharacterShape shape_at(std::string_view text, int offset, const ColumnRule& rule);
// The column after the character at offset, drawn from column.
int column_after(const CharacterShape& shape, unsigned char first_byte, int column, const ColumnRule& rule);

// Display column of offset in line.
int column_of(const Line& line, int offset, const ColumnRule& rule);

// The offset of the character covering column, or the line's end.
int offset_at_column(const Line& line, int column, const ColumnRule& rule);

// Columns found on a long line, kept so that work near its end does not
// count from its start on every key: checkpoints (offset, column) along the
// one line last asked about. The line primitives tell it where a line's
// text changed; checkpoints at and after that place go.
class ColumnCache {
 public:
  // The column of offset in line, by the column rule.
  int column_at(const Line& line, int offset, const ColumnRule& rule);
  // The first character whose columns reach past column: its offset and the
  // column it starts at (the line's end and its column when none does).
  std::pair<int, int> character_covering(const Line& line, int column, const ColumnRule& rule);
  // The line's text changed from offset on (a negative offset: all of it,
  // or the line is gone).
  void forget(const Line* line, int offset);
  void clear();

 private:
  // Starts counting at the last checkpoint at or before offset.
  std::pair<int, int> start_for_offset(const Line& line, int offset, const ColumnRule& rule);
  void remember(int offset, int column);

  // Lines shorter than this are counted from their start: it costs less
  // than keeping checkpoints.
  static constexpr int LONG_LINE = 4096;
  static constexpr int SPACING = 4096;
  const Line* line_ = nullptr;
  ColumnRule rule_;
  std::vector<std::pair<int, int>> checkpoints_;  // ascending offsets
  // The last character found covering a column (the window's left edge),
  // which drawing the line asks for again on every key.
  int covered_column_ = -1;
  std::pair<int, int> covering_{0, 0};
};

}  // namespace bp
