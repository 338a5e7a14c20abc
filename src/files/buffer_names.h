// Buffer names made from file names.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

// The last component of the path, at most 31 characters.
std::string buffer_name_from_file(const std::string& file_name);
// Appends or steps a final digit until no buffer has the name: foo, foo0 ... foo9, foo90.
std::string make_buffer_name_unique(Editor& ed, std::string name);

}  // namespace bp
