#include "files/locking.h"

namespace bp {

// No lock files are written yet: claiming and releasing always succeed.
int lock_file(Editor&, const std::string&) { return TRUE; }

int release_all_locks(Editor&) { return TRUE; }

}  // namespace bp
