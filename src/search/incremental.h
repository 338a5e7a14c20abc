// Incremental search: point follows the pattern as it is typed.
#pragma once

#include "input/command_function.h"

namespace bp {

Status incremental_search(Editor& ed, bool f, int n);
Status reverse_incremental_search(Editor& ed, bool f, int n);

}  // namespace bp
