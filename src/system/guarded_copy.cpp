#include "system/guarded_copy.h"

#include <setjmp.h>

#include <cstring>

namespace bp {

namespace {

// What the fault handler needs to find its way back: it can reach nothing
// but what a signal handler may touch, so this stays at file level, as the
// console's signal state does.
struct GuardState {
  sigjmp_buf back;
  volatile sig_atomic_t active = 0;
  const char* volatile begin = nullptr;
  const char* volatile end = nullptr;
};
GuardState guard;

}  // namespace

bool guarded_copy(char* to, const char* from, size_t count) {
  guard.begin = to;
  guard.end = to + count;
  // The signal mask is not saved: that would cost a system call a command,
  // and the fault handler runs with the mask it found (SA_NODEFER, nothing
  // added), so the jump back leaves it as it was.
  if (sigsetjmp(guard.back, 0) != 0) {
    guard.active = 0;
    return false;
  }
  guard.active = 1;
  std::memcpy(to, from, count);
  guard.active = 0;
  return true;
}

void leave_guarded_copy_on_fault(int signal_number, const siginfo_t* info) {
  // One sent by another process (kill -BUS) has no address: it is no fault of the copy.
  if (!guard.active || signal_number != SIGBUS || !info || info->si_code <= 0) return;
  const char* address = static_cast<const char*>(info->si_addr);
  if (address < guard.begin || address >= guard.end) return;
  guard.active = 0;
  siglongjmp(guard.back, 1);
}

}  // namespace bp
