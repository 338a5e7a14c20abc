// Encryption of files with the user's key.
#pragma once

#include "core/status.h"

namespace bp {

// Prepares the cipher for the next file transfer of the current buffer.
int set_up_key(Editor& ed);

}  // namespace bp
