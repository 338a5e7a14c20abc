// Saving killed text in the kill ring.
#pragma once

#include "text/status.h"

namespace bp {

struct TextState;

enum class KillDirection { forward, backward };

// Empties the current slot.
void kill_clear(TextState& ed);
// Moves to the next slot and empties it: the start of a new series of kills.
void kill_start_new(TextState& ed);
// A command that kills calls this first: a new series of kills starts
// unless the previous command killed too, and the next command will know
// that this one did.
void kill_begin(TextState& ed);
// Adds one character at the end (forward) or the start (backward) of the current slot.
Status kill_save(TextState& ed, KillDirection direction, unsigned char c);

}  // namespace bp
