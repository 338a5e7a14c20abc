// The two images of the terminal rows: the rows of the windows, and the
// message line below them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/syntax_colours.h"

namespace bp {

constexpr int VIDEO_GARBAGE = 0x01;   // the row on the terminal is unknown: send it whole
constexpr int VIDEO_CHANGED = 0x02;   // the virtual row differs from what was sent
constexpr int VIDEO_EXTENDED = 0x04;  // the row shows a long line from its cursor's part
constexpr int NO_HIGHLIGHT = 999;
// The cursor cache's value when where the terminal's cursor stands is not known.
constexpr int CURSOR_UNKNOWN = 1000;

// One terminal cell: the bytes sent for it, one character with any marks
// on it. The columns after a wide character's first hold empty cells. A
// character longer than the room (an emoji with a modifier, a flag, a
// joined sequence) is kept once in the display's table and the cell holds
// its number there. A cell is one word: rows are compared and copied cell
// by cell on every update.
class Cell {
 public:
  static constexpr int ROOM = 7;

  Cell() = default;  // a blank
  static Cell of_byte(char c) { return Cell(1 | static_cast<uint64_t>(static_cast<unsigned char>(c)) << 8); }
  static Cell continuation() { return Cell(0); }
  // A cell holding the number of a character kept in the display's table.
  static Cell kept(uint32_t number) { return Cell(KEPT | static_cast<uint64_t>(number) << 32); }
  // The bytes, at most ROOM of them.
  static Cell of_bytes(const char* bytes, int size) {
    uint64_t word = static_cast<uint64_t>(size);
    for (int i = 0; i < size; ++i) word |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i + 1));
    return Cell(word);
  }

  int size() const { return is_kept() ? 0 : static_cast<int>(word_ & 0xFF); }
  char byte(int i) const { return static_cast<char>(word_ >> (8 * (i + 1))); }
  bool is_kept() const { return (word_ & 0xFF) == KEPT; }
  uint32_t number() const { return static_cast<uint32_t>(word_ >> 32); }
  bool empty() const { return (word_ & 0xFF) == 0; }
  bool is_blank() const { return word_ == BLANK; }
  bool operator==(const Cell& other) const { return word_ == other.word_; }

 private:
  static constexpr uint64_t KEPT = 0xFF;
  static constexpr uint64_t BLANK = 1 | uint64_t{' '} << 8;
  explicit Cell(uint64_t word) : word_(word) {}
  uint64_t word_ = BLANK;  // the size in the low byte, the bytes above it
};

// One terminal row: one cell per column.
struct VideoLine {
  int flags = 0;             // VIDEO_ bits
  int shown_foreground = 7;  // the colours the row was last sent in
  int shown_background = 0;
  int foreground = 7;  // the colours it is to have
  int background = 0;
  int highlight_start = NO_HIGHLIGHT;  // the columns shown in reverse video
  int highlight_end = 0;
  std::vector<Cell> text;  // one cell per column
  // Per column: 0 for the row's colour, else 1 plus the syntax colour the
  // cell is drawn in. Empty for rows never coloured (the message line).
  std::vector<uint16_t> tints;
};

struct DisplayState {
  std::vector<VideoLine> virtual_screen;   // what the rows should show
  std::vector<VideoLine> physical_screen;  // what the terminal shows
  VideoLine message_row;                   // the message line, as it should show and as sent
  VideoLine message_row_sent;
  bool screen_garbage = true;             // the whole terminal is to be drawn again
  int cursor_row_cache = CURSOR_UNKNOWN;  // where the terminal's cursor stands
  int cursor_col_cache = CURSOR_UNKNOWN;
  int virtual_row = 0;  // where the next byte goes in the virtual image
  int virtual_col = 0;
  int tab_offset = 0;  // columns of the line scrolled off to the left
  int line_shift = 0;  // the current line's own sideways shift
  int cursor_row = 0;  // where the cursor is to stand after the update
  int cursor_col = 0;
  std::string last_time_shown;               // the clock on the mode lines, as last drawn
  std::vector<std::string> long_characters;  // characters too long for a cell, by number
  std::unordered_map<std::string, uint32_t> long_character_numbers;
  std::vector<SyntaxColour> syntax_colours = default_syntax_colours();
  std::vector<std::vector<uint16_t>> syntax_rows;  // the colours of the rows being drawn, per byte
  std::vector<char> syntax_rows_changed;           // which of them differ from what was drawn
  // The colour of each capture of a language's query, worked out from the
  // table once rather than for every row drawn; for capture_colours_of
  // (null: to be worked out again).
  std::vector<int> capture_colours;
  const char* capture_colours_of = nullptr;
  bool capture_colours_deep = false;
  const std::vector<uint16_t>* line_tints = nullptr;  // those of the line draw_line draws
};

}  // namespace bp
