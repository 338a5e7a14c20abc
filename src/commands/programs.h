// Running other programs: a shell, one command, a program without a shell,
// a command's output into a buffer, and the buffer through a filter.
#pragma once

#include "input/command_function.h"

namespace bp {

Status i_shell(Editor& ed, bool f, int n);
Status shell_command(Editor& ed, bool f, int n);
Status execute_program(Editor& ed, bool f, int n);
Status pipe_command(Editor& ed, bool f, int n);
Status filter_buffer(Editor& ed, bool f, int n);

}  // namespace bp
