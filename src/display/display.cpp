#include "display/display.h"

#include "core/editor.h"
#include "core/refusals.h"
#include "display/message_line.h"

namespace bp {

int display_open(Editor& ed) {
  if (!ed.term.open()) {
    request_exit(ed, 1);
    return FALSE;
  }
  ed.term.keyboard_open();
  ed.term.reverse_video(0);
  ed.display_open = true;
  return TRUE;
}

void display_close(Editor& ed) {
  if (!ed.display_open) return;
  message_erase(ed);
  ed.term.move(ed.term.rows, 0);
  ed.term.flush();
  ed.term.close();
  ed.term.keyboard_close();
  ed.display_open = false;
}

void update_display(Editor& ed, bool) { ed.term.flush(); }

void mark_screen_garbage(Editor& ed) { mark_all_windows(ed); }

void mark_mode_lines(Editor& ed) {
  for (Window* window = ed.window_list; window; window = window->next) window->flags |= WINDOW_MODE;
}

void mark_all_windows(Editor& ed) {
  for (Window* window = ed.window_list; window; window = window->next)
    window->flags |= WINDOW_MODE | WINDOW_HARD;
}

void mark_clock_change(Editor&) {}

}  // namespace bp
