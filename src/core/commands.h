// The commands of the command loop.
#pragma once

#include "core/status.h"

namespace bp {

int abort_command(Editor& ed, bool f, int n);
int meta_prefix(Editor& ed, bool f, int n);
int ctlx_prefix(Editor& ed, bool f, int n);
int universal_argument(Editor& ed, bool f, int n);
int nop(Editor& ed, bool f, int n);

}  // namespace bp
