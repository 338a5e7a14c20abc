// Keyboard macros: what the user types, recorded and played back as if
// typed again (the recording and playback happen in the raw key read).
#pragma once

#include "input/command_function.h"

namespace bp {

Status begin_macro(Editor& ed, bool f, int n);
Status end_macro(Editor& ed, bool f, int n);
Status execute_macro(Editor& ed, bool f, int n);

}  // namespace bp
