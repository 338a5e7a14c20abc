// Running command lines from buffers and files.
//
// For now a line is an optional count followed by a command name; ";"
// starts a comment. Arguments, procedures and directives come with the
// macro language.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

struct Buffer;

// Runs one command line; FALSE with a message for an unknown command.
int run_command_line(Editor& ed, const std::string& line);
// Runs every line of a buffer, stopping at the first status other than TRUE.
int run_buffer(Editor& ed, Buffer& buffer);
// Runs every line of a file.
int run_file(Editor& ed, const std::string& path);

}  // namespace bp
