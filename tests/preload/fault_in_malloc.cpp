// Loaded into the editor by the tests (LD_PRELOAD): an allocator that
// takes a lock of its own around the system's, and that, once SIGURG has
// come, faults inside the next allocation with that lock held, as a fault
// inside malloc would. Anything the fault handler allocates then waits on
// the lock for ever.
#include <signal.h>
#include <stddef.h>

#include <atomic>

extern "C" void* __libc_malloc(size_t size);
extern "C" void __libc_free(void* memory);

namespace {

std::atomic_flag held = ATOMIC_FLAG_INIT;
volatile sig_atomic_t armed = 0;

void take() {
  while (held.test_and_set(std::memory_order_acquire)) {}
}
void give() { held.clear(std::memory_order_release); }

void arm(int) { armed = 1; }

__attribute__((constructor)) void install() {
  struct sigaction action {};
  action.sa_handler = arm;
  sigemptyset(&action.sa_mask);
  sigaction(SIGURG, &action, nullptr);
}

}  // namespace

extern "C" void* malloc(size_t size) {
  take();
  if (armed) {
    int* volatile nowhere = nullptr;
    *nowhere = 0;
  }
  void* memory = __libc_malloc(size);
  give();
  return memory;
}

extern "C" void free(void* memory) {
  take();
  __libc_free(memory);
  give();
}
