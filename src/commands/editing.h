// Small editing commands.
#pragma once

#include "core/status.h"

namespace bp {

int insert_space(Editor& ed, bool f, int n);
int kill_to_end_of_line(Editor& ed, bool f, int n);

}  // namespace bp
