// Lets a test make the next allocation of the program fail, to see what the
// editor does when memory runs out at a place no input can arrange.
#pragma once

namespace bp::test {

// While it lives, the next allocation through operator new (throwing or
// not) fails; the ones after it succeed again.
class NextAllocationFails {
 public:
  NextAllocationFails();
  ~NextAllocationFails();
  NextAllocationFails(const NextAllocationFails&) = delete;
  NextAllocationFails& operator=(const NextAllocationFails&) = delete;
  // Whether the failure happened.
  bool failed() const;
};

}  // namespace bp::test
