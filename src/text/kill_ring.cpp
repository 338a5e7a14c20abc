#include "text/kill_ring.h"

#include <new>

#include "core/editor.h"
#include "text/refusals.h"
#include "text/notices.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"

namespace bp {

int64_t KillSlot::size() const {
  if (chunks.empty()) return 0;
  return static_cast<int64_t>(chunks.size() - 1) * KILL_CHUNK - skip + tail_used;
}

std::string KillSlot::text() const {
  std::string out;
  for (size_t i = 0; i < chunks.size(); ++i) {
    int from = i == 0 ? skip : 0;
    int to = i + 1 == chunks.size() ? tail_used : KILL_CHUNK;
    out.append(reinterpret_cast<const char*>(chunks[i].data()) + from, static_cast<size_t>(to - from));
  }
  return out;
}

void KillSlot::clear() {
  chunks.clear();
  skip = 0;
  tail_used = KILL_CHUNK;
}

void kill_clear(Editor& ed) { ed.kill_ring.current().clear(); }

void kill_start_new(Editor& ed) {
  ed.kill_ring.kill_index = (ed.kill_ring.kill_index + 1) % KILL_SLOTS;
  kill_clear(ed);
}

int kill_save(Editor& ed, KillDirection direction, unsigned char c) {
  KillSlot& slot = ed.kill_ring.current();
  try {
    if (direction == KillDirection::forward) {
      if (slot.tail_used == KILL_CHUNK) {
        slot.chunks.emplace_back();
        slot.tail_used = 0;
      }
      slot.chunks.back()[static_cast<size_t>(slot.tail_used++)] = c;
    } else {
      if (slot.skip == 0) {
        bool was_empty = slot.chunks.empty();
        slot.chunks.emplace_front();
        slot.skip = KILL_CHUNK;
        if (was_empty) slot.tail_used = KILL_CHUNK;
      }
      slot.chunks.front()[static_cast<size_t>(--slot.skip)] = c;
    }
  } catch (const std::bad_alloc&) {
    notice_forced(ed, "%%Out of memory");
    return FALSE;
  }
  return TRUE;
}

int yank(Editor& ed, bool, int n) {
  if (ed.current_buffer->modes & MODE_VIEW) return refuse_in_view_mode(ed);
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

int delete_kill_ring(Editor& ed, bool, int) {
  for (int i = 0; i < KILL_SLOTS; ++i) kill_start_new(ed);
  notice(ed, "[Kill ring cleared]");
  return TRUE;
}

}  // namespace bp
