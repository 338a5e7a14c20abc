// Running other programs: a shell, one command, a program without a shell,
// a command's output into a buffer, and the buffer through a filter.
#pragma once

#include "core/status.h"

namespace bp {

int i_shell(Editor& ed, bool f, int n);
int shell_command(Editor& ed, bool f, int n);
int execute_program(Editor& ed, bool f, int n);
int pipe_command(Editor& ed, bool f, int n);
int filter_buffer(Editor& ed, bool f, int n);

}  // namespace bp
