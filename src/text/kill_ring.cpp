/*
 * Stores killed text in the current slot of a ring of slots, one byte at a time. kill_begin starts
 * a new slot unless the previous command killed. kill_save adds a byte at either end of the slot's
 * deque of chunks. size and text read a slot back by skipping the head chunk's first skip bytes
 * and taking only tail_used bytes of the tail chunk.
 */
#include "text/kill_ring.h"

#include <new>

#include "text/kill_ring_ops.h"
#include "text/notices.h"
#include "text/text_state.h"

namespace bp {

int64_t KillSlot::size() const {
  if (chunks.empty()) return 0;
  // For example, three chunks with skip 10 and tail_used 5 hold 2 * 250 - 10 + 5 = 495 bytes.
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
  // Setting tail_used to KILL_CHUNK marks the tail as full, so the first forward save adds a
  // chunk.
  tail_used = KILL_CHUNK;
}

void kill_clear(TextState& ed) {
  ed.kill_ring.current().clear();
  ed.kill_ring.holds_secret = false;
}

void kill_begin(TextState& ed) {
  if (!(ed.last_command_flags & CMD_KILL)) kill_start_new(ed);
  ed.this_command_flags |= CMD_KILL;
}

void kill_start_new(TextState& ed) {
  // The index wraps after the last slot, so a new series reuses the oldest slot and empties it.
  ed.kill_ring.kill_index = (ed.kill_ring.kill_index + 1) % KILL_SLOTS;
  kill_clear(ed);
}

Status kill_save(TextState& ed, KillDirection direction, unsigned char c) {
  KillSlot& slot = ed.kill_ring.current();
  ed.kill_ring.clipboard_due = true;
  // holds_secret stays set for this slot until kill_clear, even if later bytes come from other
  // buffers.
  if (ed.current_buffer && (ed.current_buffer->modes & MODE_CRYPT)) ed.kill_ring.holds_secret = true;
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
        // A first chunk is head and tail at once. With tail_used 250 and skip then 249, size gives
        // 0 * 250 - 249 + 250 = 1.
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

}  // namespace bp
