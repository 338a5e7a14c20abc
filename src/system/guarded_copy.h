// A copy into a file's shared mapping that a bus error cannot end the
// editor with. A disk that fills on a copy-on-write filesystem can refuse a
// page of the mapping even after its space was reserved: the kernel then
// sends SIGBUS at the store, where no error number could come back.
#pragma once

#include <signal.h>

#include <cstddef>

namespace bp {

// Copies count bytes; false when a bus error struck inside the destination
// (part of the bytes may have gone). Guards only where the fault handler is
// installed: without it a bus error ends the process, as any fault does.
bool guarded_copy(char* to, const char* from, size_t count);

// Called first by the fault handler: a bus error inside the guarded copy
// goes back to it and never returns here; any other fault returns.
void leave_guarded_copy_on_fault(int signal_number, const siginfo_t* info);

}  // namespace bp
