// File commands and the reading and writing of buffers.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

// Reads a file into the current buffer, claiming it with a lock when asked.
int read_into_buffer(Editor& ed, const std::string& file_name, bool lock);
int save_file(Editor& ed, bool f, int n);

}  // namespace bp
