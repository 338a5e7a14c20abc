/*
 * Keeps the named screens in a singly linked list whose head, ed.first_screen, is the current
 * screen, each screen holding its own window list and the terminal geometry it was left with.
 * Selecting a screen saves the editor's current window and the terminal geometry into the outgoing
 * head. It then moves the chosen screen to the front and loads its windows and geometry back. Only
 * a screen that is not the head can be freed.
 */
#include "windows/screens.h"

#include <new>
#include <vector>

#include "display/display.h"
#include "display/message_line.h"
#include "windows/windows.h"
#include "windows/windows_state.h"

namespace bp {

namespace {

// Takes the current screen's geometry into the terminal driver.
void sync_terminal_to_screen(WindowsLayerState& ed) {
  Screen* screen = ed.first_screen;
  TerminalDriver& term = ed.term;
  if (!screen) return;
  // With the same geometry, returning here keeps the display from being marked as garbage, so
  // selecting a screen of the same size does not force a full redraw.
  if (screen->row_origin == term.row_origin && screen->col_origin == term.col_origin && screen->rows == term.rows &&
      screen->cols == term.cols)
    return;
  term.row_origin = screen->row_origin;
  term.col_origin = screen->col_origin;
  term.rows = screen->rows;
  term.set_columns(screen->cols);
  ed.display.screen_garbage = true;
  // A screen made on a larger terminal takes the size the terminal has now;
  // one that filled the terminal's height or width when it was left fills
  // it again after a resize.
  if (term.rows > term.max_rows || (screen->full_height && term.rows != term.max_rows))
    ignore(change_screen_size(ed, true, term.max_rows + 1));
  // change_screen_size counts the message line, so it gets max_rows + 1 (24 rows give 25);
  // change_screen_width gets the column count as it is.
  if (term.cols > term.max_cols || (screen->full_width && term.cols != term.max_cols))
    ignore(change_screen_width(ed, true, term.max_cols));
}

}  // namespace

Screen* create_screen(WindowsLayerState& ed, const std::string& name, Buffer& buffer) {
  Screen* screen = nullptr;
  // If the Window allocation throws, the Screen already made is deleted; if the Screen one throws,
  // screen is still null and the delete does nothing.
  try {
    screen = new Screen;
    screen->first_window = new Window;
  } catch (const std::bad_alloc&) {
    delete screen;
    message_force(ed, "%%Out of memory");
    return nullptr;
  }
  const TerminalDriver& term = ed.term;
  screen->name = name;
  screen->row_origin = term.row_origin;
  screen->col_origin = term.col_origin;
  screen->rows = term.rows;
  screen->cols = term.cols;
  Window* window = screen->first_window;
  screen->current_window = window;
  window->buffer = &buffer;
  ++buffer.window_count;
  window->top_line = buffer.header;
  window->point = buffer.point;
  // One row stays for the window's mode line: 24 terminal rows give 23 text rows.
  window->rows = term.rows - 1;
  window->foreground = ed.global_foreground;
  window->background = ed.global_background;
  window->flags = WINDOW_HARD | WINDOW_MODE;
  Screen** tail = &ed.first_screen;
  while (*tail) tail = &(*tail)->next;
  *tail = screen;
  return screen;
}

Status select_screen(WindowsLayerState& ed, Screen* screen, bool announce) {
  if (!screen) return FALSE;
  if (screen == ed.first_screen) return TRUE;
  Screen* outgoing = ed.first_screen;
  outgoing->current_window = ed.current_window;
  outgoing->row_origin = ed.term.row_origin;
  outgoing->col_origin = ed.term.col_origin;
  outgoing->rows = ed.term.rows;
  outgoing->cols = ed.term.cols;
  // Full height and full width count only from origin 0; sync_terminal_to_screen uses them to grow
  // the screen again after the terminal has been resized.
  outgoing->full_height = ed.term.rows == ed.term.max_rows && ed.term.row_origin == 0;
  outgoing->full_width = ed.term.cols == ed.term.max_cols && ed.term.col_origin == 0;
  Screen** link = &ed.first_screen;
  while (*link != screen) link = &(*link)->next;
  *link = screen->next;
  screen->next = ed.first_screen;
  ed.first_screen = screen;
  ed.window_list = screen->first_window;
  ed.current_window = screen->current_window;
  ed.current_buffer = ed.current_window->buffer;
  // Runs after the new windows are loaded, so any resize it makes cuts or stretches this screen's
  // windows and not the old ones.
  sync_terminal_to_screen(ed);
  mark_all_windows(ed);
  if (announce) message_write(ed, "[Switched to screen %s]", screen->name);
  return TRUE;
}

Screen* screen_by_name(WindowsLayerState& ed, const std::string& name) {
  for (Screen* screen = ed.first_screen; screen; screen = screen->next)
    if (screen->name == name) return screen;
  return nullptr;
}

void free_screen(WindowsLayerState& ed, Screen* screen) {
  if (!screen || screen == ed.first_screen) return;
  Screen** link = &ed.first_screen;
  while (*link && *link != screen) link = &(*link)->next;
  if (*link) *link = screen->next;
  for (Window* window = screen->first_window; window; window = window->next) {
    release_window_buffer(ed, *window);
    if (ed.saved_window == window) ed.saved_window = nullptr;
  }
  delete screen;
}

void redraw_screens(WindowsLayerState& ed) {
  if (ed.global_flags & GLOBAL_NO_FULL_REDRAW) return;
  std::vector<Screen*> screens;
  for (Screen* screen = ed.first_screen; screen; screen = screen->next) screens.push_back(screen);
  move_cursor(ed, 0, 0);
  ed.term.clear_desktop(ed.global_foreground, ed.global_background);
  // From the last to the first: each selection moves its screen to the
  // front, so the list ends as it was, the same screen current.
  for (auto screen = screens.rbegin(); screen != screens.rend(); ++screen) {
    // The vector was taken first because each selection reorders the list: with A, B, C, selecting
    // C gives C, A, B, then B gives B, C, A, then A gives A, B, C again.
    ignore(select_screen(ed, *screen, false));
    mark_screen_garbage(ed);
    update_display(ed, true);
  }
}

}  // namespace bp
