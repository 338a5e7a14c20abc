// The commands on named screens.
#pragma once

#include "input/command_function.h"

namespace bp {

// update-screen: the terminal brought up to date now, even with a key waiting.
Status update_screen(Editor& ed, bool f, int n);
Status cycle_screens(Editor& ed, bool f, int n);
Status find_screen(Editor& ed, bool f, int n);
Status delete_screen(Editor& ed, bool f, int n);
Status list_screens(Editor& ed, bool f, int n);
Status rename_screen(Editor& ed, bool f, int n);

}  // namespace bp
