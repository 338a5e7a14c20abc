// The colours of source text.
#pragma once

#include "input/command_function.h"

namespace bp {

// set-syntax-colour: asks for a capture name of the highlight queries
// ("comment", "string", "keyword", "function.builtin" ...) and a colour for
// it: a colour name as the colour modes take them, a number up to 255 for a
// terminal with 256 colours, or NONE to leave such text uncoloured.
Status set_syntax_colour_command(Editor& ed, bool f, int n);

}  // namespace bp
