#include "commands/mouse_commands.h"

#include "commands/kill_ring_commands.h"
#include "commands/motion.h"
#include "commands/regions.h"
#include "display/display.h"
#include "files/leaving.h"
#include "input/editor_record.h"
#include "windows/screens.h"
#include "windows/windows.h"

namespace bp {

namespace {

enum Action { NO_ACTION = 0, LEFT_PRESS = 1, RIGHT_PRESS = 2, RIGHT_RELEASE = 3 };

int& xpos(Editor& ed) { return ed.keys.x_position; }
int& ypos(Editor& ed) { return ed.keys.y_position; }

void make_screen_relative(Editor& ed) {
  xpos(ed) -= ed.term.col_origin;
  ypos(ed) -= ed.term.row_origin;
}

bool at_previous_position(Editor& ed) { return ypos(ed) == ed.mouse.previous_row && xpos(ed) == ed.mouse.previous_col; }

void count_clicks(Editor& ed, std::initializer_list<int> continuing) {
  bool goes_on = false;
  for (int action : continuing)
    if (ed.mouse.last_action == action) goes_on = true;
  if (!goes_on || !at_previous_position(ed)) ed.mouse.clicks = 0;
  ++ed.mouse.clicks;
}

void record_position(Editor& ed) {
  ed.mouse.previous_row = ypos(ed);
  ed.mouse.previous_col = xpos(ed);
}

Window* window_at_row(Editor& ed, int row) {
  if (row < 0) return nullptr;
  for (Window* w = ed.window_list; w; w = w->next)
    if (row >= w->top_row && row <= w->top_row + w->rows) return w;
  return nullptr;
}

// The line shown on the row of the window: its header for the row just
// past the text; none below that or on the mode line.
Line* line_at_row(Editor& ed, const Window& window, int row) {
  int relative = row - window.top_row;
  int limit = ed.settings.modeflag ? window.rows : window.rows + 1;
  if (relative < 0 || relative >= limit) return nullptr;
  Line* header = window.buffer->header;
  Line* line = window.top_line;
  for (int i = 0; i < relative; ++i) {
    if (line == header) return nullptr;
    line = line->next;
  }
  return line;
}

bool is_mode_line_row(Editor& ed, const Window& window, int row) {
  return ed.settings.modeflag && row == window.top_row + window.rows;
}

// The character drawn at the column of the window, by the display's rule.
int offset_at_column(Editor& ed, const Window& window, Line* line, int column) {
  if (line == window.buffer->header) return 0;
  return ed.column_cache.character_covering(*line, column + window.first_column, ed.settings.screen_columns()).first;
}

bool highlight_usable(Editor& ed) { return ed.settings.hilight >= 0 && ed.settings.hilight <= 14; }

// A current line drawn shifted sideways starts further into its text.
void correct_for_shift(Editor& ed, Window* window, Line* line) {
  if (window == ed.current_window && line == ed.point().line) xpos(ed) += ed.display.line_shift;
}

// The window under the pointer becomes current, and point goes to the
// character under it when the pointer is on text.
void point_at_pointer(Editor& ed, Window* window) {
  Line* line = line_at_row(ed, *window, ypos(ed));
  correct_for_shift(ed, window, line);
  if (window != ed.current_window) select_window(ed, window);
  if (line) {
    ed.point() = {line, offset_at_column(ed, *window, line, xpos(ed))};
    window->flags |= WINDOW_MOVE;
  }
}

// Makes current the screen under the pointer, when it is not the current one.
void select_screen_at_pointer(Editor& ed) {
  const TerminalDriver& term = ed.term;
  int row = ypos(ed), col = xpos(ed);
  if (row >= term.row_origin && row <= term.row_origin + term.rows && col >= term.col_origin &&
      col <= term.col_origin + term.cols - 1)
    return;
  for (Screen* screen = ed.first_screen->next; screen; screen = screen->next) {
    if (row >= screen->row_origin && row <= screen->row_origin + screen->rows && col >= screen->col_origin &&
        col <= screen->col_origin + screen->cols) {
      ignore(select_screen(ed, screen, false));
      ed.mouse.previous_row = ed.mouse.previous_col = -1;
      return;
    }
  }
}

void resize_screen_to_pointer(Editor& ed) {
  const TerminalDriver& term = ed.term;
  bool shrinks = xpos(ed) < term.cols || ypos(ed) < term.rows;
  ignore(change_screen_width(ed, true, xpos(ed) + 1));
  ignore(change_screen_size(ed, true, ypos(ed) + 1));
  if (shrinks) redraw_screens(ed);
}

void move_screen_to_pointer(Editor& ed) {
  int row = ypos(ed) + ed.term.row_origin;
  int col = xpos(ed) + ed.term.col_origin;
  ignore(change_screen_row(ed, true, row));
  ignore(change_screen_column(ed, true, col));
  redraw_screens(ed);
}

bool is_wheel_event(Editor& ed) {
  int letter = ed.keys.last_key & 0xFF;
  return letter == 'w' || letter == 'x';
}

// One notch of the wheel: the window under the pointer scrolls, as
// move-window-up and move-window-down do; point moves only to stay in it.
Status wheel(Editor& ed) {
  make_screen_relative(ed);
  Window* window = window_at_row(ed, ypos(ed));
  if (!window) return FALSE;
  // The window scrolls as if it were current, without being chosen.
  Window* current = ed.current_window;
  Buffer* buffer = ed.current_buffer;
  ed.current_window = window;
  ed.current_buffer = window->buffer;
  bool up = (ed.keys.last_key & 0xFF) == 'w';
  Status status = move_window_up(ed, true, up ? WHEEL_LINES : -WHEEL_LINES);
  ed.current_window = current;
  ed.current_buffer = buffer;
  return status;
}

}  // namespace

Status mouse_move_down(Editor& ed, bool, int) {
  select_screen_at_pointer(ed);
  make_screen_relative(ed);
  count_clicks(ed, {LEFT_PRESS});
  Window* before = window_at_row(ed, ed.mouse.previous_row);
  record_position(ed);
  ed.mouse.last_action = LEFT_PRESS;
  Window* window = window_at_row(ed, ypos(ed));
  if (!window) return FALSE;
  point_at_pointer(ed, window);
  if (window != before) mark_mode_lines(ed);
  return TRUE;
}

Status mouse_move_up(Editor& ed, bool, int) {
  make_screen_relative(ed);
  // A click, not a drag: nothing more to do, which is no failure (a
  // keyboard macro's playback goes on after it).
  if (at_previous_position(ed)) return TRUE;
  const TerminalDriver& term = ed.term;
  MouseState& mouse = ed.mouse;
  if (mouse.previous_row == term.rows && mouse.previous_col == term.cols - 1) {
    resize_screen_to_pointer(ed);
    return TRUE;
  }
  if (mouse.previous_row == 0 && mouse.previous_col == 0) {
    move_screen_to_pointer(ed);
    return TRUE;
  }
  Window* pressed = window_at_row(ed, mouse.previous_row);
  Window* released = window_at_row(ed, ypos(ed));
  if (!pressed || !released) return FALSE;
  int dy = mouse.previous_row - ypos(ed);
  int dx = mouse.previous_col - xpos(ed);
  bool on_mode_line = is_mode_line_row(ed, *pressed, mouse.previous_row);
  record_position(ed);
  bool sideways = dx != 0 && (ed.settings.diagflag || dy == 0);
  if (on_mode_line) {
    if (sideways) {
      pressed->first_column = std::max(0, pressed->first_column + dx);
      pressed->flags |= WINDOW_HARD | WINDOW_MODE;
    }
    if (dy == 0) return TRUE;
    if (!pressed->next) return FALSE;
    if (dy > 0) {
      if (released != pressed) return FALSE;
      select_window(ed, pressed);
      return shrink_window(ed, true, dy);
    }
    if (released != pressed->next) return FALSE;
    select_window(ed, pressed);
    return grow_window(ed, true, -dy);
  }
  if (is_mode_line_row(ed, *released, ypos(ed)) || released != pressed) return FALSE;
  if (sideways) {
    pressed->first_column = std::max(0, pressed->first_column + dx);
    pressed->flags |= WINDOW_MODE;
  }
  return move_window_down(ed, true, dy);
}

Status mouse_move(Editor& ed, bool, int) {
  if (is_wheel_event(ed)) return wheel(ed);
  if (!highlight_usable(ed) || ed.mouse.last_action != RIGHT_PRESS) return TRUE;
  make_screen_relative(ed);
  Window* pressed = window_at_row(ed, ed.mouse.previous_row);
  if (!pressed || is_mode_line_row(ed, *pressed, ed.mouse.previous_row) || ed.mouse.previous_row == ed.term.rows)
    return FALSE;
  if (window_at_row(ed, ypos(ed)) != pressed) return FALSE;
  Line* line = line_at_row(ed, *pressed, ypos(ed));
  correct_for_shift(ed, pressed, line);
  if (line)
    pressed->marks[static_cast<size_t>(ed.settings.hilight + 1)] = {line,
                                                                    offset_at_column(ed, *pressed, line, xpos(ed))};
  pressed->flags |= WINDOW_HARD;
  return TRUE;
}

Status mouse_region_down(Editor& ed, bool, int) {
  select_screen_at_pointer(ed);
  make_screen_relative(ed);
  count_clicks(ed, {RIGHT_PRESS, RIGHT_RELEASE});
  Window* before = window_at_row(ed, ed.mouse.previous_row);
  record_position(ed);
  ed.mouse.last_action = RIGHT_PRESS;
  if (ypos(ed) == 0 && xpos(ed) == 0) {
    // The top-left corner: a new screen on the current buffer.
    std::string name;
    do name = "SCREEN" + std::to_string(ed.mouse.new_screen_number++);
    while (screen_by_name(ed, name));
    ed.current_buffer->point = ed.point();
    return select_screen(ed, create_screen(ed, name, *ed.current_buffer), true);
  }
  Window* window = window_at_row(ed, ypos(ed));
  if (!window) return FALSE;
  // A later click at the same place leaves point where the click before
  // put it (after what it yanked), so the kill takes just that text.
  if (ed.mouse.clicks == 1) point_at_pointer(ed, window);
  if (window != before) mark_mode_lines(ed);
  if (ed.mouse.clicks == 1) {
    if (highlight_usable(ed)) {
      ed.current_window->marks[static_cast<size_t>(ed.settings.hilight + 1)] = {};
      ed.current_window->marks[static_cast<size_t>(ed.settings.hilight)] = ed.point();
    }
    return set_mark(ed, false, 0);
  }
  // A later click kills what lies between point and the mark, as a kill of its own.
  ed.last_command_flags &= ~CMD_KILL;
  return kill_region(ed, false, 0);
}

Status mouse_region_up(Editor& ed, bool, int) {
  make_screen_relative(ed);
  count_clicks(ed, {RIGHT_PRESS, RIGHT_RELEASE});
  MouseState& mouse = ed.mouse;
  Window* pressed = window_at_row(ed, mouse.previous_row);
  if (mouse.previous_row == 0 && mouse.previous_col == 0) {
    move_screen_to_pointer(ed);
    return TRUE;
  }
  int press_row = mouse.previous_row;
  record_position(ed);
  mouse.last_action = RIGHT_RELEASE;
  if (pressed && is_mode_line_row(ed, *pressed, press_row)) return delete_window(ed, true, 0);
  if (press_row == ed.term.rows) {
    if (ypos(ed) == ed.term.rows) {
      // The message line: the current screen goes, and with the last one the editor.
      if (!ed.first_screen->next) {
        return exit_brind(ed, false, 0);
      }
      Screen* leaving = ed.first_screen;
      ignore(select_screen(ed, leaving->next, false));
      free_screen(ed, leaving);
      redraw_screens(ed);
    }
    return TRUE;
  }
  Window* window = window_at_row(ed, ypos(ed));
  if (!window) return FALSE;
  Line* line = line_at_row(ed, *window, ypos(ed));
  correct_for_shift(ed, window, line);
  if (window != ed.current_window) select_window(ed, window);
  if (line && mouse.clicks < 3) {
    ed.point() = {line, offset_at_column(ed, *window, line, xpos(ed))};
    window->flags |= WINDOW_MOVE;
  }
  if (window != pressed) {
    mark_mode_lines(ed);
    return TRUE;
  }
  if (mouse.clicks == 1) return copy_region(ed, false, 0);
  if (mouse.clicks == 2) return yank(ed, false, 1);
  mouse.clicks = 0;
  return TRUE;
}

Status mouse_resize_screen(Editor& ed, bool, int) {
  select_screen_at_pointer(ed);
  make_screen_relative(ed);
  resize_screen_to_pointer(ed);
  return TRUE;
}

}  // namespace bp
