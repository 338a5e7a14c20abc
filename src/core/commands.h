// The commands of the command loop.
#pragma once

#include "input/command_function.h"

namespace bp {

Status abort_command(Editor& ed, bool f, int n);
Status meta_prefix(Editor& ed, bool f, int n);
Status ctlx_prefix(Editor& ed, bool f, int n);
Status universal_argument(Editor& ed, bool f, int n);
Status nop(Editor& ed, bool f, int n);

}  // namespace bp
