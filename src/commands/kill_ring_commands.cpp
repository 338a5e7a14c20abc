#include "commands/kill_ring_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "display/message_line.h"
#include "display/terminal_driver.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

Status yank(Editor& ed, bool, int n) {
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
  // A repetition costs its bytes twice (the text and the undo log's copy)
  // and a line for each line break. A large count is measured against the
  // memory the system could give and looks for the abort key as it goes,
  // so that neither exhausts the memory nor runs on beyond reach.
  auto breaks = static_cast<int64_t>(std::count(text.begin(), text.end(), '\r'));
  int64_t cost = 2 * static_cast<int64_t>(text.size()) + breaks * LINE_OVERHEAD;
  int64_t total = cost > 0 && n > INT64_MAX / cost ? INT64_MAX : cost * n;
  int64_t budget = room_for_bytes(ed, total) ? INT64_MAX : ed.memory_available();
  // Repetitions of a text without line breaks go in many at a time.
  int per_insertion = 1;
  if (breaks == 0 && n > 1)
    per_insertion = static_cast<int>(std::min<int64_t>(n, std::max<size_t>(1, 65536 / text.size())));
  std::string run;
  for (int i = 0; i < per_insertion; ++i) run += text;
  int64_t spent = 0;
  int64_t since_look = 0;  // bytes put in since the keyboard was looked at
  int insertions_since_look = 0;
  for (int done = 0; done < n;) {
    int now = std::min(per_insertion, n - done);
    if (now < per_insertion) run.resize(text.size() * static_cast<size_t>(now));
    spent += cost * now;
    if (spent > budget) return report_out_of_memory(ed);
    // Looked at every 64 KB or 1024 insertions: never a system call a character.
    if (since_look >= 65536 || insertions_since_look >= 1024) {
      since_look = 0;
      insertions_since_look = 0;
      if (abort_key_typed(ed)) return report_abort(ed);
    }
    since_look += static_cast<int64_t>(run.size());
    ++insertions_since_look;
    ring.yank_size = 0;
    if (insert_lines(ed, run) != TRUE) return FALSE;
    ring.yank_size = static_cast<int64_t>(text.size());
    done += now;
  }
  if (ed.settings.yankflag) {
    point = {line_before->next, start_offset};
    ed.current_window->flags |= WINDOW_MOVE;
  }
  ed.this_command_flags |= CMD_YANK;
  return TRUE;
}

Status cycle_ring(Editor& ed, bool f, int n) {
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

Status yank_pop(Editor& ed, bool f, int n) {
  bool after_yank = (ed.last_command_flags & CMD_YANK) != 0;
  if (after_yank && !f) {
    f = true;
    n = 1;
  }
  ignore(cycle_ring(ed, f, n));
  if (after_yank) {
    // A yank made with $yankflag leaves point at the start of its text, so
    // the text to take back lies after point.
    int64_t size = ed.kill_ring.yank_size;
    Status status = delete_chars(ed, ed.settings.yankflag ? size : -size, false);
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

Status delete_kill_ring(Editor& ed, bool, int) {
  for (int i = 0; i < KILL_SLOTS; ++i) kill_start_new(ed);
  message_write(ed, "[Kill ring cleared]");
  return TRUE;
}

}  // namespace bp
