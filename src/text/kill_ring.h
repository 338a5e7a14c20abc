// The ring of 16 kill slots.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace bp {

constexpr int KILL_SLOTS = 16;
constexpr int KILL_CHUNK = 250;

// Killed text, a character at a time into fixed chunks, so a slot grows at
// either end without copying. A line break is stored as a carriage return.
struct KillSlot {
  std::deque<std::array<unsigned char, KILL_CHUNK>> chunks;
  int skip = 0;                // free bytes at the start of the head chunk
  int tail_used = KILL_CHUNK;  // bytes used in the tail chunk

  bool empty() const { return chunks.empty(); }
  int64_t size() const;
  std::string text() const;
  void clear();
};

struct KillRing {
  std::array<KillSlot, KILL_SLOTS> slots;
  int kill_index = 0;
  int64_t yank_size = 0;  // characters inserted by the last repetition of the last yank
  // The current slot has changed since it went to the terminal's clipboard.
  bool clipboard_due = false;
  // Some of the current slot was killed in a CRYPT buffer: it never leaves the editor.
  bool holds_secret = false;

  KillSlot& current() { return slots[static_cast<size_t>(kill_index)]; }
  const KillSlot& current() const { return slots[static_cast<size_t>(kill_index)]; }
};

}  // namespace bp
