// Leaving the editor: exit-brind and quick-exit.
#pragma once

#include "input/command_function.h"

namespace bp {

// Leaves, after asking when a visible buffer has unsaved changes (not with
// an argument, whose count becomes the exit status).
Status exit_brind(Editor& ed, bool f, int n);
// Saves every changed buffer, then leaves.
Status quick_exit(Editor& ed, bool f, int n);

}  // namespace bp
