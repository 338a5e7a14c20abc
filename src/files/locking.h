// Lock files that tell other editors a file is being edited.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

// Claims a file for editing; ABORT when the user declines to take it over.
int lock_file(Editor& ed, const std::string& file_name);
// Removes every lock this editor holds; FALSE when one cannot be removed.
int release_all_locks(Editor& ed);

}  // namespace bp
