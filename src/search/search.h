// The search commands and the reading of patterns.
#pragma once

#include <string>

#include "input/command_function.h"

namespace bp {

// Reads a new search pattern (is_search) or replacement after prompt;
// an empty reply keeps the one there is. TRUE, FALSE or ABORT.
Status ask_for_pattern(Editor& ed, const std::string& prompt, bool is_search);

Status search_forward(Editor& ed, bool f, int n);
Status search_reverse(Editor& ed, bool f, int n);
Status hunt_forward(Editor& ed, bool f, int n);
Status hunt_backward(Editor& ed, bool f, int n);

}  // namespace bp
