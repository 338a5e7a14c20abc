// Saving killed text and the kill-ring commands.
#pragma once

#include "core/status.h"

namespace bp {

enum class KillDirection { forward, backward };

// Empties the current slot.
void kill_clear(Editor& ed);
// Moves to the next slot and empties it: the start of a new series of kills.
void kill_start_new(Editor& ed);
// Adds one character at the end (forward) or the start (backward) of the current slot.
int kill_save(Editor& ed, KillDirection direction, unsigned char c);

int yank(Editor& ed, bool f, int n);
int yank_pop(Editor& ed, bool f, int n);
int cycle_ring(Editor& ed, bool f, int n);
int delete_kill_ring(Editor& ed, bool f, int n);

}  // namespace bp
