// Small editing commands.
#pragma once

#include <string>
#include <string_view>

#include "core/status.h"

namespace bp {

int insert_space(Editor& ed, bool f, int n);
int kill_to_end_of_line(Editor& ed, bool f, int n);

// The first 127 characters of point's line.
std::string current_line_text(Editor& ed);
// Replaces point's line with text; point ends at its start.
int replace_current_line(Editor& ed, std::string_view text);

}  // namespace bp
