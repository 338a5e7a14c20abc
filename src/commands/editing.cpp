#include "commands/editing.h"

#include "commands/motion.h"
#include "core/editor.h"
#include "text/refusals.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"

namespace bp {

int insert_space(Editor& ed, bool f, int n) {
  int status = linsert(ed, n, ' ');
  if (status != TRUE) return status;
  return backward_character(ed, f, n);
}

int kill_to_end_of_line(Editor& ed, bool f, int n) {
  if (ed.current_buffer->modes & MODE_VIEW) return refuse_in_view_mode(ed);
  if (!(ed.last_command_flags & CMD_KILL)) kill_start_new(ed);
  ed.this_command_flags |= CMD_KILL;
  Position point = ed.point();
  Line* header = ed.current_buffer->header;
  int64_t amount = 0;
  if (!f) {
    amount = point.line->used - point.offset;
    if (amount == 0) amount = 1;
  } else if (n == 0) {
    amount = -point.offset;
  } else if (n > 0) {
    if (point.line == header) return FALSE;
    amount = point.line->used - point.offset + 1;
    Line* line = point.line->next;
    for (int i = 1; i < n; ++i, line = line->next) {
      if (line == header) return FALSE;
      amount += line->used + 1;
    }
  } else {
    amount = -point.offset;
    Line* line = point.line->prev;
    for (int i = 0; i < -static_cast<int64_t>(n); ++i, line = line->prev) {
      if (line == header) return FALSE;
      amount -= line->used + 1;
    }
  }
  return delete_chars(ed, amount, true);
}

std::string current_line_text(Editor& ed) {
  std::string text = ed.point().line->str();
  if (text.size() > 127) text.resize(127);
  return text;
}

int replace_current_line(Editor& ed, std::string_view text) {
  Buffer* buffer = ed.current_buffer;
  bool on_last_line = ed.point().line->next == buffer->header;
  ed.point().offset = 0;
  int status = kill_to_end_of_line(ed, true, 1);
  if (status != TRUE) return status;
  status = insert_text(ed, text);
  if (status != TRUE) return status;
  if (on_last_line) {
    // The killed last line took its line break with it: the new text is the
    // last line again, with no empty line added after it.
    if (ed.point().line == buffer->header) {
      status = insert_newline(ed);
      if (status != TRUE) return status;
      ed.point().line = buffer->header->prev;
    }
    ed.point().offset = 0;
    return TRUE;
  }
  status = insert_newline(ed);
  if (status != TRUE) return status;
  return previous_line(ed, true, 1);
}

}  // namespace bp
