// Replaces the global operator new of the test program with one that can be
// told to fail once.
#include "failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {

bool armed = false;
bool fired = false;

// One failure, then allocations go on as usual.
bool fail_now() {
  if (!armed) return false;
  armed = false;
  fired = true;
  return true;
}

void* allocate(std::size_t size) noexcept {
  if (fail_now()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = allocate(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace bp::test {

NextAllocationFails::NextAllocationFails() {
  fired = false;
  armed = true;
}

NextAllocationFails::~NextAllocationFails() { armed = false; }

bool NextAllocationFails::failed() const { return fired; }

}  // namespace bp::test
