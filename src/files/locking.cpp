#include "files/locking.h"

namespace bp {

// No file is locked yet: reading files for editing takes the locks.
int release_all_locks(Editor&) { return TRUE; }

}  // namespace bp
