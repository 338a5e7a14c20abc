/*
 * Shows a listing buffer either drawn straight onto the virtual screen a page at a time, or in a
 * window in VIEW mode. pop_up_listing writes each line with draw_row, sends the changed rows and
 * waits for a blank between pages. The key that ends the listing is pushed back for the next read,
 * and the windows are marked for redrawing. pop_up_buffer chooses between the two ways by
 * $popflag, and show_listing fills an invisible buffer before handing it to pop_up_buffer.
 */
#include "input/pop_up.h"

#include <string>

#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "text/buffers.h"
#include "text/line_edit.h"
#include "windows/windows.h"

namespace bp {

namespace {

constexpr int SEPARATOR_WIDTH = 42;

// Colours are reset to the global ones and the highlight is removed, so the row keeps none of the
// window's look. VIDEO_CHANGED makes send_changed_rows send the row.
void draw_row(Editor& ed, int row, const unsigned char* text, int length) {
  virtual_move(ed, row, 0);
  virtual_put_text(ed, std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
  virtual_erase_eol(ed);
  VideoLine& v = ed.display.virtual_screen[static_cast<size_t>(row)];
  v.foreground = ed.global_foreground;
  v.background = ed.global_background;
  v.highlight_start = NO_HIGHLIGHT;
  v.highlight_end = 0;
  v.flags |= VIDEO_CHANGED;
}

}  // namespace

Status pop_up_listing(Editor& ed, Buffer& buffer) {
  ed.mouse_moves_enabled = false;
  const std::string separator(SEPARATOR_WIDTH, '-');
  // With 24 terminal rows, page is 22, and rows 0 to 22 are drawn before each pause, because the
  // pause comes only once budget is already 0 after a row.
  const int page = ed.term.rows - 2;
  int budget = page;
  int row = 0;
  int key = ' ';
  bool ended = false;
  // The buffer's lines, then the separator, which is drawn but never added to the buffer.
  const Line* line = buffer.first_line();
  bool separator_done = false;
  while (!separator_done) {
    if (line == buffer.header) {
      draw_row(ed, row, reinterpret_cast<const unsigned char*>(separator.data()), SEPARATOR_WIDTH);
      separator_done = true;
    } else {
      draw_row(ed, row, line->text(), line->used());
      line = line->next;
    }
    ++row;
    if (budget < 1) {
      send_changed_rows(ed, false);
      message_write(ed, "--- more ---");
      ed.term.flush();
      key = read_raw_key(ed);
      if (key != ' ') {
        ended = true;
        break;
      }
      budget = page;
      row = 0;
    } else {
      --budget;
    }
  }
  // A blank at this last wait is read and dropped; any other key is pushed back.
  if (!ended && budget > 0) {
    send_changed_rows(ed, false);
    ed.term.flush();
    key = read_raw_key(ed);
    ended = key != ' ';
  }
  if (ended) {
    ed.keys.pushed_back = key;
    ed.keys.has_pushed_back = true;
  }
  mark_all_windows(ed);
  ed.mouse_moves_enabled = true;
  return TRUE;
}

Status pop_up_buffer(Editor& ed, Buffer& buffer) {
  // A buffer already shown in a window is only redrawn from its top, with no split and no listing.
  if (buffer.window_count == 0) {
    if (ed.settings.popflag) return pop_up_listing(ed, buffer);
    if (window_count_of_screen(ed) == 1 && split_current_window(ed, false, 0) != TRUE) return FALSE;
    for (Window* w = ed.window_list; w; w = w->next) {
      if (w == ed.current_window) continue;
      release_window_buffer(ed, *w);
      w->buffer = &buffer;
      ++buffer.window_count;
      break;
    }
  }
  show_buffer_from_top(ed, buffer);
  buffer.modes |= MODE_VIEW;
  mark_mode_lines(ed);
  return TRUE;
}

Status show_listing(Editor& ed, const std::string& name, const char* failure, const char* building,
                    const std::function<std::vector<std::string>()>& make) {
  Buffer* list = find_buffer(ed, name, true, BUFFER_INVISIBLE);
  if (list) mark_saved(*list);
  if (!list || clear_buffer(ed, *list) != TRUE) {
    if (failure) message_write(ed, "%s", failure);
    return FALSE;
  }
  list->file_name.clear();
  if (building) message_write(ed, "%s", building);
  for (const std::string& line : make())
    if (append_line(ed, *list, line) != TRUE) return FALSE;
  Status status = pop_up_buffer(ed, *list);
  if (building) message_erase(ed);
  return status;
}

}  // namespace bp
