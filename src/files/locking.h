// Lock files that tell other editors a file is being edited.
#pragma once

#include "core/status.h"

namespace bp {

// Removes every lock this editor holds; FALSE when one cannot be removed.
int release_all_locks(Editor& ed);

}  // namespace bp
