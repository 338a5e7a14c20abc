// C mode and fences.
#pragma once

#include "input/command_function.h"

namespace bp {

Status goto_matching_fence(Editor& ed, bool f, int n);

// What newline does in C mode: blanks before point go, and the new line
// takes the indentation of the text above, one level deeper after "{".
Status c_newline(Editor& ed);
// A closing fence typed on a blank line goes to the indentation of the line
// its partner is on; n copies are inserted.
Status insert_closing_brace(Editor& ed, int n, unsigned char fence);
// A "#" typed after blanks only goes to the start of the line.
Status insert_preprocessor_sign(Editor& ed);
// Shows the partner of a closing fence just typed for $tpause hundredths of
// a second, or until a key arrives, when the window shows it.
void show_matching_fence(Editor& ed, unsigned char fence);

}  // namespace bp
