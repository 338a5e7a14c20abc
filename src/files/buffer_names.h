// Buffer names made from file names.
#pragma once

#include <string>

#include "input/command_function.h"

namespace bp {

// The last component of the path, at most 31 characters.
std::string buffer_name_from_file(const std::string& file_name);
// The name, or when a buffer has it the name followed by the first number
// (0, 1, ... 9, 10, ...) that makes it a name no buffer has; a name at the
// limit gives up as many of its last characters as the number needs.
std::string make_buffer_name_unique(Editor& ed, std::string name);

}  // namespace bp
