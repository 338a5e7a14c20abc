// The commands that bring killed text back and turn the kill ring.
#pragma once

#include "input/command_function.h"

namespace bp {

Status yank(Editor& ed, bool f, int n);
Status yank_pop(Editor& ed, bool f, int n);
Status cycle_ring(Editor& ed, bool f, int n);
Status delete_kill_ring(Editor& ed, bool f, int n);
// Sends the current kill slot to the terminal's clipboard when a kill has
// changed it since it was last sent (with $clipboard, never from a CRYPT
// buffer); called once a command has run, so a run of kills goes as one.
void send_kill_to_clipboard(Editor& ed);

}  // namespace bp
