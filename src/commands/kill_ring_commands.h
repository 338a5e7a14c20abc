// The commands that bring killed text back and turn the kill ring.
#pragma once

#include "core/status.h"

namespace bp {

int yank(Editor& ed, bool f, int n);
int yank_pop(Editor& ed, bool f, int n);
int cycle_ring(Editor& ed, bool f, int n);
int delete_kill_ring(Editor& ed, bool f, int n);

}  // namespace bp
