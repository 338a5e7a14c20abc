/*
 * Manages the current screen's windows as a singly linked list from ed.window_list in
 * top-to-bottom order. A window has rows text rows from top_row and its mode line at top_row +
 * rows, so the next window starts at top_row + rows + 1. Commands take (f, n), f telling whether
 * an argument was given. Splitting, deleting, growing and shrinking trade rows between neighbours
 * and move top_line with them so text stays on its terminal rows, while the screen size commands
 * cut or stretch the list to fit the terminal.
 */
#include "windows/windows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "display/display.h"
#include "display/message_line.h"
#include "windows/windows_state.h"

namespace bp {

namespace {

int window_count(WindowsLayerState& ed) {
  int count = 0;
  for (Window* w = ed.window_list; w; w = w->next) ++count;
  return count;
}

Window* window_before(WindowsLayerState& ed, Window* target) {
  for (Window* w = ed.window_list; w; w = w->next)
    if (w->next == target) return w;
  return nullptr;
}

Window* last_window(WindowsLayerState& ed) {
  Window* w = ed.window_list;
  while (w && w->next) w = w->next;
  return w;
}

// The head of the current screen's window list, kept in step with the screen.
void set_first_window(WindowsLayerState& ed, Window* window) {
  ed.window_list = window;
  if (ed.first_screen) ed.first_screen->first_window = window;
}

// Stops on the header, so asking for more lines than are left returns the header: three steps from
// the second line of a three-line buffer give the header.
Line* step_forward(Line* line, Line* header, int n) {
  for (; n > 0 && line != header; --n) line = line->next;
  return line;
}

Line* step_back(Line* line, Line* header, int n) {
  for (; n > 0 && line->prev != header; --n) line = line->prev;
  return line;
}

}  // namespace

void select_window(WindowsLayerState& ed, Window* window) {
  ed.current_window = window;
  ed.current_buffer = window->buffer;
  mark_mode_lines(ed);
}

void release_window_buffer(WindowsLayerState&, Window& window) {
  Buffer* buffer = window.buffer;
  if (!buffer) return;
  // Point, marks and sideways scroll go back to the buffer only when its last window leaves, so
  // the buffer reopens where that window was.
  if (--buffer->window_count == 0) {
    buffer->point = window.point;
    buffer->marks = window.marks;
    buffer->first_column = window.first_column;
  }
}

void free_window(WindowsLayerState& ed, Window* window) {
  release_window_buffer(ed, *window);
  if (ed.saved_window == window) ed.saved_window = nullptr;
  delete window;
}

int current_window_number(WindowsLayerState& ed) {
  int number = 1;
  for (Window* w = ed.window_list; w && w != ed.current_window; w = w->next) ++number;
  return number;
}

int window_count_of_screen(WindowsLayerState& ed) { return window_count(ed); }

Status redraw_display(WindowsLayerState& ed, bool f, int n) {
  if (!f) n = 0;
  ed.current_window->force_row = std::clamp(n, -128, 127);  // a signed 8-bit row request
  ed.current_window->flags |= WINDOW_FORCE;
  return TRUE;
}

Status clear_and_redraw(WindowsLayerState& ed, bool f, int) {
  if (!f) {
    mark_screen_garbage(ed);
    mark_all_windows(ed);
  } else {
    ed.current_window->force_row = 0;
    ed.current_window->flags |= WINDOW_FORCE;
  }
  return TRUE;
}

Status next_window(WindowsLayerState& ed, bool f, int n) {
  Window* chosen = nullptr;
  if (f) {
    int count = window_count(ed);
    // Negative numbers count from the end: with three windows -1 picks the third and -3 the first,
    // while -4 becomes 0 and is out of range.
    if (n < 0) n = count + 1 + n;
    if (n <= 0 || n > count) {
      message_write(ed, "Window number out of range");
      return FALSE;
    }
    chosen = ed.window_list;
    while (--n > 0) chosen = chosen->next;
  } else {
    chosen = ed.current_window->next ? ed.current_window->next : ed.window_list;
  }
  select_window(ed, chosen);
  return TRUE;
}

Status previous_window(WindowsLayerState& ed, bool f, int n) {
  if (f) return next_window(ed, true, opposite(n));
  Window* chosen = window_before(ed, ed.current_window);
  select_window(ed, chosen ? chosen : last_window(ed));
  return TRUE;
}

Status move_window_up(WindowsLayerState& ed, bool, int n) {
  Window& window = *ed.current_window;
  Line* header = window.buffer->header;
  if (n > 0) window.top_line = step_back(window.top_line, header, n);
  else window.top_line = step_forward(window.top_line, header, opposite(n));
  window.flags |= WINDOW_HARD;
  Line* line = window.top_line;
  for (int i = 0; i < window.rows; ++i) {
    if (line == window.point.line) return TRUE;
    if (line == header) break;
    line = line->next;
  }
  // Otherwise point goes to the start of the line at the middle row: a 20-row window puts it 10
  // lines below top_line.
  window.point = {step_forward(window.top_line, header, window.rows / 2), 0};
  return TRUE;
}

Status move_window_down(WindowsLayerState& ed, bool f, int n) { return move_window_up(ed, f, opposite(n)); }

Status delete_other_windows(WindowsLayerState& ed, bool, int) {
  Window* keep = ed.current_window;
  Window* w = ed.window_list;
  while (w) {
    Window* next = w->next;
    if (w != keep) free_window(ed, w);
    w = next;
  }
  keep->next = nullptr;
  set_first_window(ed, keep);
  // The window keeps its text on the same terminal rows: one that started at row 10 now starts 10
  // lines higher in the buffer, or at its first line.
  keep->top_line = step_back(keep->top_line, keep->buffer->header, keep->top_row);
  keep->top_row = 0;
  keep->rows = ed.term.rows - 1;
  keep->flags |= WINDOW_HARD | WINDOW_MODE;
  return TRUE;
}

Status delete_window(WindowsLayerState& ed, bool, int) {
  Window* current = ed.current_window;
  if (window_count(ed) == 1) {
    message_write(ed, "Can not delete this window");
    return FALSE;
  }
  Window* receiver = nullptr;
  // A window below the top gives its rows and its mode line's row to the window ending just above
  // it. With that one at rows 0 to 9 and its mode line at 10, a current window of 12 rows at row
  // 11 gives it 10 + 12 + 1 = 23 rows.
  if (current->top_row != 0) {
    for (Window* w = ed.window_list; w; w = w->next)
      if (w->top_row + w->rows + 1 == current->top_row) receiver = w;
    if (!receiver) return FALSE;
    receiver->rows += current->rows + 1;
  } else {
    for (Window* w = ed.window_list; w; w = w->next)
      if (w->top_row == current->rows + 1) receiver = w;
    if (!receiver) return FALSE;
    // The top window instead gives its rows to the window just below, which moves up to row 0.
    receiver->top_row = 0;
    receiver->rows += current->rows + 1;
  }
  if (Window* before = window_before(ed, current)) before->next = current->next;
  else set_first_window(ed, current->next);
  free_window(ed, current);
  ed.current_window = receiver;
  receiver->flags |= WINDOW_HARD;
  ed.current_buffer = receiver->buffer;
  mark_mode_lines(ed);
  return TRUE;
}

Status split_current_window(WindowsLayerState& ed, bool f, int n) {
  Window* current = ed.current_window;
  if (current->rows < (ed.settings.modeflag ? 3 : 2)) {
    message_write(ed, "Cannot split a %d line window", current->rows);
    return FALSE;
  }
  Window* fresh = nullptr;
  try {
    fresh = new Window;
  } catch (const std::bad_alloc&) {
    message_force(ed, "%%Out of memory");
    return FALSE;
  }
  ++ed.current_buffer->window_count;
  fresh->buffer = ed.current_buffer;
  fresh->point = current->point;
  fresh->marks = current->marks;
  fresh->first_column = current->first_column;
  fresh->foreground = ed.global_foreground;
  fresh->background = ed.global_background;
  int total = current->rows;
  // One row goes to the new mode line and the rest is split, the lower window taking any odd row:
  // 11 rows give 5 and 5, 10 rows give 4 and 5.
  int upper = (total - 1) / 2;
  int lower = total - 1 - upper;
  int point_row = lines_above_point(*current);
  Line* header = current->buffer->header;
  Line* top = current->top_line;
  // The current window stays on top when point lies in the upper part and no argument was given,
  // or when the argument is 1; any other argument puts it below.
  if ((!f && point_row <= upper) || (f && n == 1)) {
    // Point on row index upper would fall on the new mode line, so the text moves up one line to
    // keep point in the upper window.
    if (point_row == upper) top = step_forward(top, header, 1);
    current->rows = upper;
    fresh->next = current->next;
    current->next = fresh;
    fresh->top_row = current->top_row + upper + 1;
    fresh->rows = lower;
  } else {
    if (Window* before = window_before(ed, current)) before->next = fresh;
    else set_first_window(ed, fresh);
    fresh->next = current;
    fresh->top_row = current->top_row;
    fresh->rows = upper;
    current->top_row += upper + 1;
    current->rows = lower;
    // The upper rows and their mode line now belong to the new window, so the current window's
    // text starts upper + 1 lines further down.
    top = step_forward(top, header, upper + 1);
  }
  for (Window* w : {current, fresh}) {
    w->top_line = top;
    w->flags |= WINDOW_HARD | WINDOW_MODE;
  }
  return TRUE;
}

Status grow_window(WindowsLayerState& ed, bool f, int n) {
  if (n < 0) return shrink_window(ed, f, opposite(n));
  Window* current = ed.current_window;
  if (window_count(ed) == 1) {
    message_write(ed, "Only one window");
    return FALSE;
  }
  // Rows come from the window below, or from the one above when the current window is last.
  bool below = current->next != nullptr;
  Window* neighbour = below ? current->next : window_before(ed, current);
  // The neighbour must keep a row: with 5 rows it can give up to 4 when modeflag is set, or all 5
  // when it is not.
  if (n >= neighbour->rows + (ed.settings.modeflag ? 0 : 1)) {
    message_write(ed, "Impossible change");
    return FALSE;
  }
  if (below) {
    // The window below loses its first n rows, so its text moves down n lines to stay on the same
    // terminal rows.
    neighbour->top_line = step_forward(neighbour->top_line, neighbour->buffer->header, n);
    neighbour->top_row += n;
  } else {
    current->top_line = step_back(current->top_line, current->buffer->header, n);
    current->top_row -= n;
  }
  current->rows += n;
  neighbour->rows -= n;
  current->flags |= WINDOW_HARD | WINDOW_MODE;
  neighbour->flags |= WINDOW_HARD | WINDOW_MODE;
  return TRUE;
}

Status shrink_window(WindowsLayerState& ed, bool f, int n) {
  if (n < 0) return grow_window(ed, f, opposite(n));
  Window* current = ed.current_window;
  if (window_count(ed) == 1) {
    message_write(ed, "Only one window");
    return FALSE;
  }
  if (n >= current->rows + (ed.settings.modeflag ? 0 : 1)) {
    message_write(ed, "Impossible change");
    return FALSE;
  }
  bool below = current->next != nullptr;
  Window* neighbour = below ? current->next : window_before(ed, current);
  if (below) {
    neighbour->top_line = step_back(neighbour->top_line, neighbour->buffer->header, n);
    neighbour->top_row -= n;
  } else {
    current->top_line = step_forward(current->top_line, current->buffer->header, n);
    current->top_row += n;
  }
  current->rows -= n;
  neighbour->rows += n;
  current->flags |= WINDOW_HARD | WINDOW_MODE;
  neighbour->flags |= WINDOW_HARD | WINDOW_MODE;
  return TRUE;
}

Status resize_window(WindowsLayerState& ed, bool f, int n) {
  if (!f || n == ed.current_window->rows) return TRUE;
  // A change past what an int holds is impossible on any screen all the same.
  int64_t change = static_cast<int64_t>(n) - ed.current_window->rows;
  return grow_window(ed, true, static_cast<int>(std::clamp<int64_t>(change, -INT_MAX, INT_MAX)));
}

Status save_window(WindowsLayerState& ed, bool, int) {
  ed.saved_window = ed.current_window;
  return TRUE;
}

Status restore_window(WindowsLayerState& ed, bool, int) {
  // Only the current screen's list is searched, so a window saved on another screen is not found
  // here.
  for (Window* w = ed.window_list; w; w = w->next) {
    if (w == ed.saved_window) {
      select_window(ed, w);
      return TRUE;
    }
  }
  message_write(ed, "[No such window exists]");
  return FALSE;
}

Status change_screen_size(WindowsLayerState& ed, bool f, int n) {
  TerminalDriver& term = ed.term;
  // n counts the message line as well as the window rows, so the default is max_rows + 1 and the
  // smallest, 3, leaves 2 rows.
  if (!f) n = term.max_rows + 1;
  if (n < 3 || n > term.max_rows + 1) {
    message_write(ed, "%%Screen size out of range");
    return FALSE;
  }
  if (n - 1 == term.rows) return TRUE;
  if (n - 1 > term.rows) {
    Window* last = last_window(ed);
    // The last window takes all the new rows: with n = 30 and the last window at row 12 it gets 16
    // rows, its mode line at row 28 and the message line after it.
    last->rows = n - last->top_row - 2;
    last->flags |= WINDOW_HARD | WINDOW_MODE;
  } else {
    Window* kept = nullptr;
    Window* w = ed.window_list;
    while (w) {
      Window* next = w->next;
      // Windows starting past the new last row, n - 2, go. The head starts at row 0 and n is at
      // least 3, so the head stays and can take over as current.
      if (w->top_row > n - 2) {
        if (w == ed.current_window) {
          ed.current_window = ed.window_list;
          ed.current_buffer = ed.window_list->buffer;
        }
        free_window(ed, w);
      } else {
        kept = w;
        if (w->top_row + w->rows - 1 >= n - 2) {
          w->rows = n - w->top_row - 2;
          w->flags |= WINDOW_HARD | WINDOW_MODE;
        }
      }
      w = next;
    }
    // Windows are in row order, so the last one kept ends the list and the freed ones all came
    // after it.
    if (kept) kept->next = nullptr;
  }
  term.rows = n - 1;
  if (ed.first_screen) ed.first_screen->rows = term.rows;
  mark_screen_garbage(ed);
  return TRUE;
}

Status change_screen_width(WindowsLayerState& ed, bool f, int n) {
  TerminalDriver& term = ed.term;
  if (!f) n = term.max_cols;
  if (n < 10 || n > term.max_cols) {
    message_write(ed, "%%Screen width out of range");
    return FALSE;
  }
  term.set_columns(n);
  if (ed.first_screen) ed.first_screen->cols = n;
  for (Window* w = ed.window_list; w; w = w->next) w->flags |= WINDOW_HARD | WINDOW_MODE | WINDOW_MOVE;
  mark_screen_garbage(ed);
  return TRUE;
}

Status change_screen_column(WindowsLayerState& ed, bool f, int n) {
  if (!f) n = 0;
  // The origin plus the width must stay on the terminal: 100 columns wide with 80 in use allow
  // origins 0 to 20.
  if (n < 0 || n > ed.term.max_cols - ed.term.cols) {
    message_write(ed, "%%Column origin out of range");
    return FALSE;
  }
  ed.term.col_origin = n;
  mark_screen_garbage(ed);
  return TRUE;
}

Status change_screen_row(WindowsLayerState& ed, bool f, int n) {
  if (!f) n = 0;
  if (n < 0 || n > ed.term.max_rows - ed.term.rows) {
    message_write(ed, "%%Row origin out of range");
    return FALSE;
  }
  ed.term.row_origin = n;
  mark_screen_garbage(ed);
  return TRUE;
}

void show_buffer_from_top(WindowsLayerState& ed, Buffer& buffer) {
  for (Window* w = ed.window_list; w; w = w->next) {
    if (w->buffer != &buffer) continue;
    w->top_line = buffer.first_line();
    w->point = {buffer.first_line(), 0};
    w->marks = Marks{};
    w->flags |= WINDOW_HARD | WINDOW_MODE;
  }
}

void fit_windows_to_terminal(WindowsLayerState& ed, int terminal_rows, int terminal_cols) {
  TerminalDriver& term = ed.term;
  // max_rows leaves out the message line and is at least 2; a 25-row terminal gives 24, passed on
  // as 25 to change_screen_size.
  term.max_rows = std::max(terminal_rows, 3) - 1;
  term.max_cols = std::max(terminal_cols, 10);
  size_images(ed);
  // The windows follow as they do when the size is set by command.
  ignore(change_screen_size(ed, true, term.max_rows + 1));
  ignore(change_screen_width(ed, true, term.max_cols));
  mark_all_windows(ed);
  mark_screen_garbage(ed);
}

void follow_terminal_resize(WindowsLayerState& ed, int terminal_rows, int terminal_cols) {
  // The screen is drawn anew, and the message line with it: a prompt keeps
  // its question and the reply so far, and the cursor after them.
  fit_windows_to_terminal(ed, terminal_rows, terminal_cols);
  update_display(ed, true);
}

}  // namespace bp
