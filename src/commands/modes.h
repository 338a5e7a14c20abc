// Switching modes and colours, for a buffer or for buffers made later.
#pragma once

#include <string>

#include "input/command_function.h"

namespace bp {

Status add_mode(Editor& ed, bool f, int n);
Status delete_mode(Editor& ed, bool f, int n);
Status add_global_mode(Editor& ed, bool f, int n);
Status delete_global_mode(Editor& ed, bool f, int n);

// The colour number of a name (BLACK 0 to WHITE 15), or -1.
int colour_index(const std::string& name);

}  // namespace bp
