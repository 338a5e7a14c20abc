#include "display/display.h"

#include <algorithm>
#include <new>
#include <tuple>

#include "display/display_state.h"
#include "display/message_line.h"
#include "display/mode_line.h"
#include "display/syntax_colours.h"
#include "display/video.h"
#include "text/characters.h"
#include "text/columns.h"
#include "text/refusals.h"
#include "text/syntax.h"

namespace bp {

namespace {

VideoLine& virtual_line(DisplayLayerState& ed, int row) { return ed.display.virtual_screen[static_cast<size_t>(row)]; }
VideoLine& physical_line(DisplayLayerState& ed, int row) {
  return ed.display.physical_screen[static_cast<size_t>(row)];
}

// Rows a window's text covers: its rows, and the mode line's row when mode lines are off.
int covered_rows(DisplayLayerState& ed, const Window& window) { return window.rows + (ed.settings.modeflag ? 0 : 1); }

bool key_waiting(DisplayLayerState& ed) { return ed.term.key_waiting(); }

// The cell showing bytes: the bytes themselves, or when too long their
// number in the display's table.
Cell cell_of(DisplayLayerState& ed, std::string_view bytes) {
  if (bytes.size() <= static_cast<size_t>(Cell::ROOM))
    return Cell::of_bytes(bytes.data(), static_cast<int>(bytes.size()));
  DisplayState& d = ed.display;
  auto [at, added] =
      d.long_character_numbers.try_emplace(std::string(bytes), static_cast<uint32_t>(d.long_characters.size()));
  if (added) d.long_characters.emplace_back(bytes);
  return Cell::kept(at->second);
}

// Sends the character of a cell of several bytes to the terminal.
void send_long_cell(DisplayLayerState& ed, const Cell& cell) {
  if (cell.is_kept()) {
    ed.term.put_text(ed.display.long_characters[cell.number()]);
  } else {
    char bytes[Cell::ROOM];
    for (int i = 0; i < cell.size(); ++i) bytes[i] = cell.byte(i);
    ed.term.put_text(std::string_view(bytes, static_cast<size_t>(cell.size())));
  }
}

// Sets a cell of a virtual row out of the left-to-right order (the "$"
// marks of long lines). A wide character partly written over leaves blanks
// in its other cells, never half a character.
void set_cell(DisplayLayerState& ed, VideoLine& v, int column, const Cell& value) {
  std::vector<Cell>& cells = v.text;
  int cols = ed.term.cols;
  if (cells[static_cast<size_t>(column)].empty()) {
    for (int k = column - 1; k >= 0; --k) {
      bool first = !cells[static_cast<size_t>(k)].empty();
      cells[static_cast<size_t>(k)] = Cell();
      if (first) break;
    }
  }
  for (int k = column + 1; k < cols && cells[static_cast<size_t>(k)].empty(); ++k)
    cells[static_cast<size_t>(k)] = Cell();
  cells[static_cast<size_t>(column)] = value;
}

// Puts a character of width columns at the virtual cursor.
void put_wide(DisplayLayerState& ed, std::string_view bytes, int width) {
  DisplayState& d = ed.display;
  VideoLine& v = virtual_line(ed, d.virtual_row);
  int cols = ed.term.cols;
  int start = d.virtual_col;
  d.virtual_col += width;
  if (start >= cols) {
    set_cell(ed, v, cols - 1, Cell::of_byte('$'));
    return;
  }
  if (start < 0 || start + width > cols) {
    // Cut by the left edge (scrolled sideways) or by the right: the part
    // in view shows ">" at the left, "$" at the right.
    for (int column = std::max(start, 0); column < std::min(start + width, cols); ++column)
      v.text[static_cast<size_t>(column)] = Cell::of_byte(start < 0 ? '>' : column == cols - 1 ? '$' : ' ');
    return;
  }
  v.text[static_cast<size_t>(start)] = cell_of(ed, bytes);
  for (int column = start + 1; column < start + width; ++column)
    v.text[static_cast<size_t>(column)] = Cell::continuation();
}

// Puts the character at offset of text by the screen's rule (with $utf8
// on); the offset after it.
int put_character(DisplayLayerState& ed, std::string_view text, int offset, const ColumnRule& rule) {
  auto c = static_cast<unsigned char>(text[static_cast<size_t>(offset)]);
  if (lone_ascii_at(text, offset)) {
    virtual_put(ed, c);
    return offset + 1;
  }
  CharacterShape shape = shape_at(text, offset, rule);
  switch (shape.form) {
    case CharacterForm::byte:
    case CharacterForm::tab:
    case CharacterForm::control: virtual_put(ed, c); break;
    case CharacterForm::hex:
      for (char shown : hex_form(shape.code)) virtual_put(ed, static_cast<unsigned char>(shown));
      break;
    case CharacterForm::text: {
      std::string_view bytes = text.substr(static_cast<size_t>(offset), static_cast<size_t>(shape.end - offset));
      if (code_width(shape.code) == 0) {
        // A mark with nothing before it to attach to shows on a space.
        std::string on_space = " ";
        on_space.append(bytes);
        put_wide(ed, on_space, shape.width);
      } else {
        put_wide(ed, bytes, shape.width);
      }
      break;
    }
  }
  return shape.end;
}

// The columns a character of the line drawn took, from column to the
// virtual cursor, get the syntax colour of its first byte.
void tint_columns(DisplayLayerState& ed, int row, int column, int offset) {
  const std::vector<uint16_t>* tints = ed.display.line_tints;
  if (!tints || offset >= static_cast<int>(tints->size())) return;
  uint16_t tint = (*tints)[static_cast<size_t>(offset)];
  if (tint == 0) return;
  VideoLine& v = virtual_line(ed, row);
  int end = std::min(ed.display.virtual_col, ed.term.cols);
  for (int c = std::max(column, 0); c < end; ++c) v.tints[static_cast<size_t>(c)] = tint;
}

void draw_line(DisplayLayerState& ed, int row, const Line& line) {
  // Drawing starts at the character that reaches the window's left edge.
  int i = 0;
  int column = 0;
  ColumnRule rule = ed.settings.screen_columns();
  if (ed.display.tab_offset > 0)
    std::tie(i, column) = ed.column_cache.character_covering(line, ed.display.tab_offset, rule);
  virtual_move(ed, row, column - ed.display.tab_offset);
  if (rule.utf8) {
    std::string_view text = view_of(line);
    while (i < line.used() && ed.display.virtual_col < ed.term.cols) {
      int column_before = ed.display.virtual_col;
      int offset = i;
      i = put_character(ed, text, i, rule);
      tint_columns(ed, row, column_before, offset);
    }
  } else {
    // Printable bytes, most of any line, go straight into their cells.
    DisplayState& d = ed.display;
    std::vector<Cell>& cells = virtual_line(ed, row).text;
    bool high_as_is = !ed.settings.disphigh;
    // A byte's cell takes its colour straight from the painted row; the
    // row's tints were cleared when it was laid out, so a 0 costs nothing.
    const uint16_t* painted = d.line_tints ? d.line_tints->data() : nullptr;
    int painted_bytes = d.line_tints ? static_cast<int>(d.line_tints->size()) : 0;
    uint16_t* cell_tints = virtual_line(ed, row).tints.data();
    for (; i < line.used() && d.virtual_col < ed.term.cols; ++i) {
      unsigned char c = line.at(i);
      int column_before = d.virtual_col;
      if (c >= 0x20 && c != 0x7F && (c < 0x80 || high_as_is) && d.virtual_col >= 0) {
        if (i < painted_bytes) cell_tints[d.virtual_col] = painted[i];
        cells[static_cast<size_t>(d.virtual_col++)] = Cell::of_byte(static_cast<char>(c));
      } else {
        virtual_put(ed, c);
        if (painted) tint_columns(ed, row, column_before, i);
      }
    }
  }
  // Past the right edge only the "$" mark shows: a long line costs no more than its visible part.
  if (i < line.used()) virtual_put(ed, line.at(i));
  virtual_erase_eol(ed);
}

void set_row_colours(DisplayLayerState& ed, int row, const Window& window) {
  VideoLine& v = virtual_line(ed, row);
  v.foreground = window.foreground;
  v.background = window.background;
}

int row_of_point(const Window& window) { return window.top_row + lines_above_point(window); }

// Draws one line of a window with its syntax colours.
void draw_painted_line(DisplayLayerState& ed, Window& window, int row, const Line& line) {
  if (paint_window_rows(ed, window, &line, 1) && !ed.display.syntax_rows.empty())
    ed.display.line_tints = &ed.display.syntax_rows.front();
  draw_line(ed, row, line);
  ed.display.line_tints = nullptr;
}

void redraw_point_row(DisplayLayerState& ed, Window& window) {
  int row = row_of_point(window);
  if (row >= window.top_row + covered_rows(ed, window) || row >= ed.term.rows) return;
  virtual_line(ed, row).flags |= VIDEO_CHANGED;
  ed.display.tab_offset = window.first_column;
  draw_painted_line(ed, window, row, *window.point.line);
  set_row_colours(ed, row, window);
  ed.display.tab_offset = 0;
}

void redraw_window(DisplayLayerState& ed, Window& window) {
  ed.display.tab_offset = window.first_column;
  const Line* line = window.top_line;
  Line* header = window.buffer->header;
  bool painted = line != header && paint_window_rows(ed, window, line, covered_rows(ed, window));
  std::vector<std::vector<uint16_t>>& painted_rows = ed.display.syntax_rows;
  for (int i = 0; i < covered_rows(ed, window); ++i) {
    int row = window.top_row + i;
    if (row >= ed.term.rows) break;
    VideoLine& v = virtual_line(ed, row);
    v.flags |= VIDEO_CHANGED;
    v.highlight_start = NO_HIGHLIGHT;
    v.highlight_end = 0;
    if (line != header) {
      if (painted && static_cast<size_t>(i) < painted_rows.size())
        ed.display.line_tints = &painted_rows[static_cast<size_t>(i)];
      draw_line(ed, row, *line);
      ed.display.line_tints = nullptr;
      line = line->next;
    } else {
      virtual_move(ed, row, 0);
      virtual_erase_eol(ed);
    }
    set_row_colours(ed, row, window);
  }
  ed.display.tab_offset = 0;
}

// Chooses the window's top line so that point shows.
void frame_window(DisplayLayerState& ed, Window& window) {
  int n = covered_rows(ed, window);
  Line* header = window.buffer->header;
  Line* point_line = window.point.line;
  if (!(window.flags & WINDOW_FORCE)) {
    const Line* line = window.top_line;
    for (int i = 0; i < n; ++i) {
      if (line == point_line) return;
      if (line == header) break;
      line = line->next;
    }
  }
  int row = 0;
  if (ed.settings.sscroll && !(window.flags & WINDOW_FORCE)) {
    // Two cursors walk out from the old top line; the one that meets point
    // tells whether point went down (last row) or up (first row). A top line
    // on the header counts as below the last line.
    Line* forward = window.top_line;
    Line* backward = window.top_line;
    if (window.top_line == header) {
      row = 0;
    } else {
      while (true) {
        if (forward == point_line) {
          row = n - 1;
          break;
        }
        if (backward == point_line && backward != header) {
          row = 0;
          break;
        }
        if (forward == header && backward == header) {
          row = 0;
          break;
        }
        if (forward != header) forward = forward->next;
        if (backward != header) backward = backward->prev;
      }
    }
  } else {
    int f = window.force_row;
    if (f > 0) row = std::min(f - 1, n - 1);
    else if (f < 0) row = std::max(n + f, 0);
    else row = n / 2;
  }
  if (row < 0) row = 0;
  Line* top = point_line;
  for (int i = 0; i < row && top->prev != header; ++i) top = top->prev;
  window.top_line = top;
  window.flags |= WINDOW_HARD;
  window.flags &= ~WINDOW_FORCE;
}

void draw_extended_line(DisplayLayerState& ed, Window& window) {
  DisplayState& d = ed.display;
  const TerminalDriver& term = ed.term;
  int scroll = term.scroll_size > 0 ? term.scroll_size : 1;
  int remainder = ((d.cursor_col - term.cols) % scroll) + term.margin;
  d.line_shift = d.cursor_col - remainder + 1;
  // On a narrow terminal the margin is too small to keep point in view:
  // point stays between the "$" and the last column.
  int shown = d.cursor_col - d.line_shift;
  if (shown < 1) d.line_shift = d.cursor_col - 1;
  else if (shown > term.cols - 2) d.line_shift = d.cursor_col - (term.cols - 2);
  d.tab_offset = window.first_column + d.line_shift;
  draw_painted_line(ed, window, d.cursor_row, *window.point.line);
  d.tab_offset = 0;
  set_cell(ed, virtual_line(ed, d.cursor_row), 0, Cell::of_byte('$'));
}

// Draws again the rows of a window whose colours differ from what was drawn.
void recolour_window(DisplayLayerState& ed, Window& window) {
  if (window.flags != 0) {
    window.flags |= WINDOW_HARD;  // drawn whole at the update anyway
    return;
  }
  const Line* line = window.top_line;
  Line* header = window.buffer->header;
  int n = covered_rows(ed, window);
  std::vector<char>& changed = ed.display.syntax_rows_changed;
  if (line == header || !paint_window_rows(ed, window, line, n, &changed)) return;
  const std::vector<std::vector<uint16_t>>& painted_rows = ed.display.syntax_rows;
  bool extended = false;
  ed.display.tab_offset = window.first_column;
  for (int i = 0; i < n && line != header; ++i, line = line->next) {
    int row = window.top_row + i;
    if (row >= ed.term.rows) break;
    if (static_cast<size_t>(i) >= changed.size() || !changed[static_cast<size_t>(i)]) continue;
    VideoLine& v = virtual_line(ed, row);
    v.flags |= VIDEO_CHANGED;
    // Point's row shifted sideways is drawn as such, once these are done
    // with the rows painted.
    if (v.flags & VIDEO_EXTENDED) {
      extended = true;
      continue;
    }
    ed.display.line_tints = &painted_rows[static_cast<size_t>(i)];
    draw_line(ed, row, *line);
    ed.display.line_tints = nullptr;
    set_row_colours(ed, row, window);
  }
  ed.display.tab_offset = 0;
  if (extended) draw_extended_line(ed, window);
}

// Where the cursor goes in the current window, with sideways scrolling.
void compute_cursor(DisplayLayerState& ed) {
  DisplayState& d = ed.display;
  Window& window = *ed.current_window;
  const TerminalDriver& term = ed.term;
  d.cursor_row = row_of_point(window);
  int column = ed.column_cache.column_at(*window.point.line, window.point.offset, ed.settings.screen_columns());
  d.cursor_col = column - window.first_column;
  int jump = std::max(ed.settings.hjump, 1);
  if (d.cursor_col < 0) {
    // Back by whole steps while a step fits, then to the left edge.
    int steps = std::min((-d.cursor_col + jump - 1) / jump, window.first_column / jump);
    window.first_column -= steps * jump;
    d.cursor_col += steps * jump;
    if (d.cursor_col < 0) {
      d.cursor_col += window.first_column;
      window.first_column = 0;
    }
    window.flags |= WINDOW_HARD | WINDOW_MODE;
  }
  if (ed.settings.hscroll) {
    d.line_shift = 0;
    if (d.cursor_col >= term.cols - 1) {
      int steps = (d.cursor_col - (term.cols - 1)) / jump + 1;
      d.cursor_col -= steps * jump;
      window.first_column += steps * jump;
      window.flags |= WINDOW_HARD | WINDOW_MODE;
    }
  } else if (d.cursor_col >= term.cols - 1) {
    VideoLine& v = virtual_line(ed, d.cursor_row);
    v.flags |= VIDEO_EXTENDED | VIDEO_CHANGED;
    draw_extended_line(ed, window);
  } else {
    d.line_shift = 0;
  }
}

void undo_extended_lines(DisplayLayerState& ed) {
  DisplayState& d = ed.display;
  for (Window* window = ed.window_list; window; window = window->next) {
    const Line* line = window->top_line;
    Line* header = window->buffer->header;
    for (int i = 0; i < covered_rows(ed, *window) && window->top_row + i < ed.term.rows; ++i) {
      int row = window->top_row + i;
      VideoLine& v = virtual_line(ed, row);
      bool point_row = window == ed.current_window && row == d.cursor_row && d.cursor_col >= ed.term.cols - 1 &&
                       !ed.settings.hscroll;
      if ((v.flags & VIDEO_EXTENDED) && !point_row) {
        d.tab_offset = window->first_column;
        if (line != header) {
          draw_painted_line(ed, *window, row, *line);
        } else {
          virtual_move(ed, row, 0);
          virtual_erase_eol(ed);
        }
        d.tab_offset = 0;
        v.flags &= ~VIDEO_EXTENDED;
        v.flags |= VIDEO_CHANGED;
      }
      if (line != header) line = line->next;
    }
  }
}

// Shows the region between marks $hilight and $hilight + 1 in reverse video.
void update_highlight(DisplayLayerState& ed) {
  Window& window = *ed.current_window;
  int pair = ed.settings.hilight;
  if (pair < 0 || pair > 14) return;
  const Position& a = window.marks[static_cast<size_t>(pair)];
  const Position& b = window.marks[static_cast<size_t>(pair + 1)];
  if (!a.line || !b.line) return;
  Line* header = window.buffer->header;
  ColumnRule tab = ed.settings.text_columns();
  // Rows of both marks relative to the top line, searching both ways.
  struct Found {
    bool found = false;
    int row = 0;
    int column = 0;
  } first, second;
  auto note = [&](const Line* line, int row) {
    if (!first.found && line == a.line) first = {true, row, column_of(*a.line, a.offset, tab)};
    if (!second.found && line == b.line) second = {true, row, column_of(*b.line, b.offset, tab)};
  };
  const Line* forward = window.top_line;
  const Line* backward = window.top_line;
  int row_forward = 0;
  int row_backward = 0;
  while (!(first.found && second.found)) {
    bool moved = false;
    if (forward) {
      note(forward, row_forward);
      forward = forward == header ? nullptr : forward->next;
      ++row_forward;
      moved = true;
    }
    if (backward != header && !(first.found && second.found)) {
      backward = backward->prev;
      --row_backward;
      if (backward != header) note(backward, row_backward);
      moved = true;
    }
    if (!moved) return;
  }
  int n = covered_rows(ed, window);
  if ((first.row < 0 && second.row < 0) || (first.row >= n && second.row >= n)) return;
  if (second.row < first.row || (second.row == first.row && second.column < first.column)) std::swap(first, second);
  const Line* line = window.top_line;
  for (int r = 0; r < n && window.top_row + r < ed.term.rows; ++r) {
    VideoLine& v = virtual_line(ed, window.top_row + r);
    if (r >= first.row && r <= second.row) {
      int start = r == first.row ? first.column : 0;
      int end = r == second.row ? second.column : (line != header ? column_of(*line, line->used(), tab) : 0);
      int shift = window.first_column + ((v.flags & VIDEO_EXTENDED) ? ed.display.line_shift : 0);
      v.highlight_start = start - shift;
      v.highlight_end = end - shift;
    } else {
      v.highlight_start = NO_HIGHLIGHT;
      v.highlight_end = 0;
    }
    if (line != header) line = line->next;
  }
  window.flags |= WINDOW_HARD;
}

void full_redraw(DisplayLayerState& ed) {
  for (int row = 0; row < ed.term.rows; ++row) {
    VideoLine& v = virtual_line(ed, row);
    v.flags |= VIDEO_CHANGED;
    v.shown_foreground = ed.global_foreground;
    v.shown_background = ed.global_background;
    VideoLine& p = physical_line(ed, row);
    p.highlight_start = NO_HIGHLIGHT;
    p.highlight_end = 0;
    std::fill(p.text.begin(), p.text.begin() + ed.term.cols, Cell());
    std::fill(p.tints.begin(), p.tints.end(), 0);
    p.flags &= ~VIDEO_GARBAGE;
  }
  move_cursor(ed, 0, 0);
  ed.term.erase_to_eop(ed.global_foreground, ed.global_background);
  ed.display.screen_garbage = false;
  // The message line was cleared with the rest: it is drawn again from what
  // it holds, laid out for the terminal's width as it now is.
  VideoLine& sent = ed.display.message_row_sent;
  ed.display.message_row.shown_foreground = ed.global_foreground;
  ed.display.message_row.shown_background = ed.global_background;
  std::fill(sent.text.begin(), sent.text.begin() + ed.term.cols, Cell());
  sent.flags &= ~VIDEO_GARBAGE;
  message_lay_out(ed);
}

// Sends the columns of v below width that differ from p, the terminal's row.
void send_row(DisplayLayerState& ed, VideoLine& v, VideoLine& p, int row, int width) {
  TerminalDriver& term = ed.term;
  auto cell = [](const VideoLine& line, int column) -> const Cell& { return line.text[static_cast<size_t>(column)]; };
  auto tint = [](const VideoLine& line, int column) -> uint16_t {
    return static_cast<size_t>(column) < line.tints.size() ? line.tints[static_cast<size_t>(column)] : 0;
  };
  auto same = [&](int column) { return cell(v, column) == cell(p, column) && tint(v, column) == tint(p, column); };
  int first = 0;
  int end = width;
  bool tail_not_blank = true;
  bool garbage = p.flags & VIDEO_GARBAGE;
  if (!garbage) {
    while (first < width && same(first)) ++first;
    tail_not_blank = false;
    while (end >= first && end > 0 && same(end - 1)) {
      --end;
      if (!cell(v, end).is_blank()) tail_not_blank = true;
    }
  }
  if (v.foreground != v.shown_foreground || v.background != v.shown_background) {
    v.shown_foreground = v.foreground;
    v.shown_background = v.background;
    first = 0;
    end = width;
  }
  term.set_foreground(v.shown_foreground);
  term.set_background(v.shown_background);
  if (v.highlight_start != p.highlight_start || v.highlight_end != p.highlight_end) {
    first = std::clamp(std::min({first, v.highlight_start, p.highlight_start}), 0, width);
    end = std::clamp(std::max({end, v.highlight_end, p.highlight_end}), 0, width);
    p.highlight_start = v.highlight_start;
    p.highlight_end = v.highlight_end;
  }
  if (!garbage && first > end) {
    v.flags &= ~VIDEO_CHANGED;
    return;
  }
  // A wide character, on the terminal or to be sent, goes whole.
  while (first > 0 && first < width && (cell(v, first).empty() || cell(p, first).empty())) --first;
  while (end > 0 && end < width && (cell(v, end).empty() || cell(p, end).empty())) ++end;
  p.flags &= ~VIDEO_GARBAGE;
  int stop = end;
  if (!tail_not_blank) {
    while (stop > first && cell(v, stop - 1).is_blank()) --stop;
    if (end - stop <= 3) stop = end;
  }
  move_cursor(ed, row, first);
  bool reverse = false;
  auto wanted = [&](int column) { return p.highlight_start <= column && column < p.highlight_end; };
  // The syntax colour sent over the row's own (1 plus it), 0 for none. A
  // cell in the region's reverse video keeps the row's colours reversed.
  uint16_t shown_tint = 0;
  auto send_tint = [&](uint16_t wanted_tint) {
    if (wanted_tint == shown_tint) return;
    shown_tint = wanted_tint;
    term.set_text_foreground(wanted_tint ? wanted_tint - 1 : v.shown_foreground);
    if (!wanted_tint) term.set_background(v.shown_background);
  };
  for (int column = first; column < stop; ++column) {
    const Cell& c = cell(v, column);
    p.text[static_cast<size_t>(column)] = c;
    if (static_cast<size_t>(column) < p.tints.size()) p.tints[static_cast<size_t>(column)] = tint(v, column);
    if (c.empty()) continue;  // the terminal's cursor passed it with the character before
    if (wanted(column) != reverse) {
      send_tint(0);
      reverse = !reverse;
      term.reverse_video(reverse ? 1 : 0);
    }
    if (!reverse) send_tint(tint(v, column));
    // A cell of one byte, nearly every cell, without a call.
    if (c.size() == 1) term.put_char(static_cast<unsigned char>(c.byte(0)));
    else send_long_cell(ed, c);
    ++ed.display.cursor_col_cache;
    for (int next = column + 1; next < width && cell(v, next).empty(); ++next) ++ed.display.cursor_col_cache;
  }
  send_tint(0);
  if (stop < end) {
    if (wanted(stop) != reverse) {
      reverse = !reverse;
      term.reverse_video(reverse ? 1 : 0);
    }
    term.erase_to_eol();
    for (int column = stop; column < end; ++column) {
      p.text[static_cast<size_t>(column)] = cell(v, column);
      if (static_cast<size_t>(column) < p.tints.size()) p.tints[static_cast<size_t>(column)] = tint(v, column);
    }
  }
  v.flags &= ~VIDEO_CHANGED;
  if (reverse) term.reverse_video(0);
}

void send_changed_row(DisplayLayerState& ed, int row) {
  send_row(ed, virtual_line(ed, row), physical_line(ed, row), row, ed.term.cols);
}

bool message_row_made(DisplayLayerState& ed) {
  return ed.display_open && ed.display.message_row.text.size() >= static_cast<size_t>(ed.term.cols) &&
         ed.display.message_row_sent.text.size() >= static_cast<size_t>(ed.term.cols);
}

// Where the terminal's cursor stands while the message line has it: after
// what was written there, or in the last column when that is further.
int message_cursor_column(DisplayLayerState& ed) {
  return std::clamp(ed.message.column, 0, std::max(ed.term.cols - 1, 0));
}

}  // namespace

// Makes both images at least max_rows by max_cols.
bool size_images(DisplayLayerState& ed) {
  DisplayState& d = ed.display;
  size_t rows = static_cast<size_t>(std::max(ed.term.max_rows, 1));
  size_t cols = static_cast<size_t>(std::max(ed.term.max_cols, 1));
  try {
    if (d.virtual_screen.size() < rows) {
      d.virtual_screen.resize(rows);
      d.physical_screen.resize(rows);
    }
    if (d.message_row.text.size() < cols) d.message_row.text.resize(cols, Cell());
    if (d.message_row_sent.text.size() < cols) {
      d.message_row_sent.text.resize(cols, Cell());
      d.message_row_sent.flags |= VIDEO_GARBAGE;
    }
    for (size_t i = 0; i < d.virtual_screen.size(); ++i) {
      if (d.virtual_screen[i].text.size() < cols) d.virtual_screen[i].text.resize(cols, Cell());
      if (d.virtual_screen[i].tints.size() < cols) d.virtual_screen[i].tints.resize(cols, 0);
      VideoLine& p = d.physical_screen[i];
      if (p.text.size() < cols) {
        p.text.resize(cols, Cell());
        p.flags |= VIDEO_GARBAGE;
      }
      if (p.tints.size() < cols) p.tints.resize(cols, 0);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void virtual_move(DisplayLayerState& ed, int row, int column) {
  ed.display.virtual_row = row;
  ed.display.virtual_col = column;
  // A row is laid out anew from its start: no syntax colour stays on it.
  std::vector<uint16_t>& tints = virtual_line(ed, row).tints;
  std::fill(tints.begin(), tints.end(), 0);
}

void virtual_put(DisplayLayerState& ed, unsigned char c) {
  DisplayState& d = ed.display;
  if (c == '\t') {
    int column = d.virtual_col + d.tab_offset;
    int stop = next_column('\t', column, ed.settings.hardtab);
    for (; column < stop && d.virtual_col <= ed.term.cols; ++column) virtual_put(ed, ' ');
    // Past the right edge one "$" says it all: the rest of the tab only
    // moves the column on, however wide it is.
    d.virtual_col += stop - column;
    return;
  }
  VideoLine& v = virtual_line(ed, d.virtual_row);
  if (d.virtual_col >= ed.term.cols) {
    set_cell(ed, v, ed.term.cols - 1, Cell::of_byte('$'));
    ++d.virtual_col;
    return;
  }
  if (ed.settings.disphigh && !ed.settings.utf8 && c > 0x7F) {
    virtual_put(ed, '^');
    virtual_put(ed, '!');
    unsigned char low = static_cast<unsigned char>(c - 0x80);
    if (low == '\t') {
      virtual_put(ed, '^');
      virtual_put(ed, 'I');
    } else {
      virtual_put(ed, low);
    }
    return;
  }
  if (c < 0x20 || c == 0x7F) {
    virtual_put(ed, '^');
    virtual_put(ed, static_cast<unsigned char>(c ^ 0x40));
    return;
  }
  // Rows are written from left to right, each cell after the one before:
  // what stood there before needs no care (see set_cell for the marks).
  if (d.virtual_col >= 0) v.text[static_cast<size_t>(d.virtual_col)] = Cell::of_byte(static_cast<char>(c));
  ++d.virtual_col;
}

void virtual_put_text(DisplayLayerState& ed, std::string_view text) {
  if (!ed.settings.utf8) {
    for (char c : text) virtual_put(ed, static_cast<unsigned char>(c));
    return;
  }
  ColumnRule rule = ed.settings.screen_columns();
  for (int i = 0; i < static_cast<int>(text.size());) i = put_character(ed, text, i, rule);
}

void virtual_erase_eol(DisplayLayerState& ed) {
  DisplayState& d = ed.display;
  VideoLine& v = virtual_line(ed, d.virtual_row);
  int column = std::max(d.virtual_col, 0);
  if (column >= ed.term.cols) return;
  std::fill(v.text.begin() + column, v.text.begin() + ed.term.cols, Cell());
}

void move_cursor(DisplayLayerState& ed, int row, int column) {
  DisplayState& d = ed.display;
  if (row == d.cursor_row_cache && column == d.cursor_col_cache) return;
  d.cursor_row_cache = row;
  d.cursor_col_cache = column;
  ed.term.move(row, column);
}

Status display_open(DisplayLayerState& ed) {
  if (!ed.term.open()) {
    ignore(request_exit(ed, 1));
    return FALSE;
  }
  ed.settings.joined_emoji_wide = ed.term.joined_emoji_wide;
  ed.display.cursor_row_cache = CURSOR_UNKNOWN;
  ed.display.cursor_col_cache = CURSOR_UNKNOWN;
  // Source text is coloured by default where the terminal has colours.
  if (ed.term.colours < 8) ed.settings.syntax = false;
  ed.term.reverse_video(0);
  if (!size_images(ed)) {
    ignore(request_exit(ed, 1));
    return FALSE;
  }
  ed.display_open = true;
  return TRUE;
}

void display_close(DisplayLayerState& ed) {
  if (!ed.display_open) return;
  message_erase(ed);
  move_cursor(ed, ed.term.rows, 0);
  ed.term.flush();
  ed.term.close();
  ed.display_open = false;
}

void update_display(DisplayLayerState& ed, bool force) {
  if (!ed.display_open || !ed.current_window) return;
  ed.term.apply_pending_resize();
  if (!force && key_waiting(ed)) return;
  if (!force && ed.keyboard_macro_mode == KeyboardMacroMode::play) return;
  for (Window* window = ed.window_list; window; window = window->next) {
    if (window->flags == 0) continue;
    prepare_syntax(ed, *window);
    frame_window(ed, *window);
    int flags = window->flags;
    if ((flags & ~WINDOW_MODE) == WINDOW_EDIT) redraw_point_row(ed, *window);
    else if (flags & ~WINDOW_MOVE) redraw_window(ed, *window);
    if (flags & WINDOW_MODE) draw_mode_line(ed, *window);
    window->flags = 0;
    window->force_row = 0;
  }
  Window& current = *ed.current_window;
  compute_cursor(ed);
  if (current.flags & WINDOW_HARD) {
    redraw_window(ed, current);
    if (!ed.settings.hscroll && ed.display.cursor_col >= ed.term.cols - 1) draw_extended_line(ed, current);
  }
  if (current.flags & WINDOW_MODE) draw_mode_line(ed, current);
  current.flags = 0;
  update_highlight(ed);  // leaves WINDOW_HARD so the next update sends every highlighted row
  undo_extended_lines(ed);
  if (ed.display.screen_garbage) {
    if (ed.global_flags & GLOBAL_NO_FULL_REDRAW) ed.display.screen_garbage = false;
    else full_redraw(ed);
  }
  send_changed_rows(ed, force);
  // A question waiting for its reply keeps the cursor after it.
  if (ed.message.reading_reply) move_cursor(ed, ed.term.rows, message_cursor_column(ed));
  else move_cursor(ed, ed.display.cursor_row, ed.display.cursor_col - ed.display.line_shift);
  ed.term.flush();
}

void recolour_after_edits(DisplayLayerState& ed) {
  for (Window* window = ed.window_list; window; window = window->next) {
    Buffer& buffer = *window->buffer;
    if (!syntax_edits_waiting(buffer)) continue;
    SyntaxRefresh refresh = refresh_syntax(buffer, ed.line_epoch, ed.settings.syntax_budget_us, true);
    report_colouring_off(ed, refresh);
    for (Window* showing = ed.window_list; showing; showing = showing->next) {
      if (showing->buffer != &buffer) continue;
      if (refresh.parsed) recolour_window(ed, *showing);
      else showing->flags |= WINDOW_HARD;  // colouring given up: drawn plain
    }
  }
  update_display(ed, false);
}

void send_changed_rows(DisplayLayerState& ed, bool force) {
  for (int row = 0; row < ed.term.rows; ++row) {
    if (!(virtual_line(ed, row).flags & VIDEO_CHANGED)) continue;
    if (!force && key_waiting(ed)) return;
    send_changed_row(ed, row);
  }
  if ((ed.display.message_row.flags & VIDEO_CHANGED) && message_row_made(ed))
    send_row(ed, ed.display.message_row, ed.display.message_row_sent, ed.term.rows, ed.term.cols - 1);
}

namespace {

// Lays text out on the message row, or with drawn false only counts its columns.
int lay_out_message(DisplayLayerState& ed, std::string_view text, bool drawn) {
  VideoLine& v = ed.display.message_row;
  int cols = ed.term.cols;
  drawn = drawn && v.text.size() >= static_cast<size_t>(cols);
  if (drawn) {
    std::fill(v.text.begin(), v.text.begin() + cols, Cell());
    v.foreground = ed.global_foreground;
    v.background = ed.global_background;
    v.flags |= VIDEO_CHANGED;
  }
  int column = 0;
  // The last column is never written: on the terminal's last row the
  // terminal could scroll. What does not fit is still counted.
  auto put = [&](const Cell& cell, int width) {
    if (drawn && column + width < cols) {
      v.text[static_cast<size_t>(column)] = cell;
      for (int k = 1; k < width; ++k) v.text[static_cast<size_t>(column + k)] = Cell::continuation();
    }
    column += width;
  };
  auto put_byte = [&](unsigned char c) {
    if (c < 0x20 || c == 0x7F) {
      put(Cell::of_byte('^'), 1);
      put(Cell::of_byte(static_cast<char>(c ^ 0x40)), 1);
    } else {
      put(Cell::of_byte(static_cast<char>(c)), 1);
    }
  };
  bool utf8 = ed.settings.utf8;
  // The first bytes of a character still being typed show once it is whole.
  if (utf8) text.remove_suffix(static_cast<size_t>(unfinished_sequence_length(text)));
  ColumnRule rule{8, false, true, ed.settings.joined_emoji_wide};
  for (int i = 0; i < static_cast<int>(text.size());) {
    if (!utf8 || lone_ascii_at(text, i)) {
      put_byte(static_cast<unsigned char>(text[static_cast<size_t>(i++)]));
      continue;
    }
    CharacterShape shape = shape_at(text, i, rule);
    switch (shape.form) {
      case CharacterForm::byte:
      case CharacterForm::tab:
      case CharacterForm::control: put_byte(static_cast<unsigned char>(text[static_cast<size_t>(i)])); break;
      case CharacterForm::hex:
        for (char shown : hex_form(shape.code)) put_byte(static_cast<unsigned char>(shown));
        break;
      case CharacterForm::text: {
        std::string bytes(text.substr(static_cast<size_t>(i), static_cast<size_t>(shape.end - i)));
        // A mark with nothing before it to attach to shows on a space.
        if (code_width(shape.code) == 0) bytes.insert(0, " ");
        put(drawn ? cell_of(ed, bytes) : Cell(), shape.width);
        break;
      }
    }
    i = shape.end;
  }
  return column;
}

}  // namespace

int draw_message_row(DisplayLayerState& ed, std::string_view text) { return lay_out_message(ed, text, true); }

int message_text_columns(DisplayLayerState& ed, std::string_view text) { return lay_out_message(ed, text, false); }

void send_message_row(DisplayLayerState& ed) {
  if (!message_row_made(ed)) return;
  send_row(ed, ed.display.message_row, ed.display.message_row_sent, ed.term.rows, ed.term.cols - 1);
  move_cursor(ed, ed.term.rows, message_cursor_column(ed));
}

void scroll_message_line(DisplayLayerState& ed) {
  if (!message_row_made(ed)) return;
  move_cursor(ed, ed.term.rows, message_cursor_column(ed));
  ed.term.put_raw_newline();
  ed.display.cursor_col_cache = 0;
  VideoLine& sent = ed.display.message_row_sent;
  std::fill(sent.text.begin(), sent.text.begin() + ed.term.cols, Cell());
  sent.flags &= ~VIDEO_GARBAGE;
  // The rows above moved up with it: all of them are drawn again.
  mark_screen_garbage(ed);
}

void mark_screen_garbage(DisplayLayerState& ed) { ed.display.screen_garbage = true; }

void mark_mode_lines(DisplayLayerState& ed) {
  for (Window* window = ed.window_list; window; window = window->next) window->flags |= WINDOW_MODE;
}

void mark_all_windows(DisplayLayerState& ed) {
  for (Window* window = ed.window_list; window; window = window->next) window->flags |= WINDOW_MODE | WINDOW_HARD;
}

void mark_clock_change(DisplayLayerState& ed) {
  if (clock_hhmm() != ed.display.last_time_shown) mark_mode_lines(ed);
}

Status request_exit(DisplayLayerState& ed, int status) {
  ed.exit_requested = true;
  ed.exit_status = status;
  return TRUE;
}

}  // namespace bp
