// The commands on named screens.
#pragma once

#include "core/status.h"

namespace bp {

// update-screen: the terminal brought up to date now, even with a key waiting.
int update_screen(Editor& ed, bool f, int n);
int cycle_screens(Editor& ed, bool f, int n);
int find_screen(Editor& ed, bool f, int n);
int delete_screen(Editor& ed, bool f, int n);
int list_screens(Editor& ed, bool f, int n);
int rename_screen(Editor& ed, bool f, int n);

}  // namespace bp
