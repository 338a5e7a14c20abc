#include "commands/kill_ring_commands.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "display/terminal_driver.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

int yank(Editor& ed, bool, int n) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (n < 0) return FALSE;
  KillRing& ring = ed.kill_ring;
  if (ring.current().empty()) {
    ring.yank_size = 0;
    return TRUE;
  }
  Position& point = ed.point();
  Line* line_before = point.line->prev;
  int start_offset = point.offset;
  std::string text = ring.current().text();
  for (int i = 0; i < n; ++i) {
    ring.yank_size = 0;
    if (insert_lines(ed, text) != TRUE) return FALSE;
    ring.yank_size = static_cast<int64_t>(text.size());
  }
  if (ed.settings.yankflag) {
    point = {line_before->next, start_offset};
    ed.current_window->flags |= WINDOW_MOVE;
  }
  ed.this_command_flags |= CMD_YANK;
  return TRUE;
}

int cycle_ring(Editor& ed, bool f, int n) {
  if (!f || n <= 0) return TRUE;
  KillRing& ring = ed.kill_ring;
  int filled = 0;
  for (const KillSlot& slot : ring.slots) filled += slot.empty() ? 0 : 1;
  if (filled == 0) return TRUE;
  // Past the first step the walk goes round the filled slots: whole rounds change nothing.
  if (!ring.current().empty()) n %= filled;
  else n = 1 + (n - 1) % filled;
  for (int i = 0; i < n; ++i) {
    int start = ring.kill_index;
    do {
      ring.kill_index = (ring.kill_index + KILL_SLOTS - 1) % KILL_SLOTS;
    } while (ring.current().empty() && ring.kill_index != start);
  }
  return TRUE;
}

int yank_pop(Editor& ed, bool f, int n) {
  bool after_yank = (ed.last_command_flags & CMD_YANK) != 0;
  if (after_yank && !f) {
    f = true;
    n = 1;
  }
  cycle_ring(ed, f, n);
  if (after_yank) {
    // A yank made with $yankflag leaves point at the start of its text, so
    // the text to take back lies after point.
    int64_t size = ed.kill_ring.yank_size;
    int status = delete_chars(ed, ed.settings.yankflag ? size : -size, false);
    if (status != TRUE) return status;
  }
  return yank(ed, false, 1);
}

void send_kill_to_clipboard(Editor& ed) {
  KillRing& ring = ed.kill_ring;
  if (!ring.clipboard_due) return;
  ring.clipboard_due = false;
  if (!ed.settings.clipboard || ring.holds_secret || ring.current().empty()) return;
  if (ring.current().size() > static_cast<int64_t>(TerminalDriver::clipboard_limit)) return;
  std::string text = ring.current().text();
  // The ring keeps a line break as a carriage return; other programs want
  // the text's own line ends.
  for (char& c : text)
    if (c == '\r') c = '\n';
  ed.term.send_to_clipboard(text);
}

int delete_kill_ring(Editor& ed, bool, int) {
  for (int i = 0; i < KILL_SLOTS; ++i) kill_start_new(ed);
  message_write(ed, "[Kill ring cleared]");
  return TRUE;
}

}  // namespace bp
