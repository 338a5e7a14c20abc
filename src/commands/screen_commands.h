// The commands on named screens.
#pragma once

#include "core/status.h"

namespace bp {

int cycle_screens(Editor& ed, bool f, int n);
int find_screen(Editor& ed, bool f, int n);
int delete_screen(Editor& ed, bool f, int n);
int list_screens(Editor& ed, bool f, int n);
int rename_screen(Editor& ed, bool f, int n);

}  // namespace bp
