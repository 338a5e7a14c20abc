// The binding table's data: which key runs which command or procedure, and
// the six hooks. Looking bindings up by name and running them is the
// command loop's.
#pragma once

#include <vector>

#include "input/command_function.h"

namespace bp {

struct Buffer;

enum class BindingKind { none = 0, command = 1, procedure = 2 };

struct KeyBinding {
  KeyCode code = 0;
  BindingKind kind = BindingKind::none;
  CommandFunction command = nullptr;  // kind command
  Buffer* procedure = nullptr;        // kind procedure; not owned
};

// A hook: a binding that also knows when it is running, so it never
// re-enters itself.
struct HookBinding {
  KeyBinding binding;
  bool running = false;
};

// At most this many keys are bound; the end marker takes the last slot.
constexpr int BINDING_SLOTS = 300;
constexpr int DEFAULT_BINDING_COUNT = 191;

class BindingTable {
 public:
  BindingTable();
  const KeyBinding* find(KeyCode key) const;
  // TRUE, or FALSE with "Binding table FULL!" when no slot is free.
  Status bind(Editor& ed, KeyCode key, BindingKind kind, CommandFunction command, Buffer* procedure);
  // FALSE when the key is not bound. The last binding moves into the hole.
  Status unbind(KeyCode key);
  // Bindings in table order.
  const std::vector<KeyBinding>& entries() const { return entries_; }
  // Turns every binding to a procedure buffer that is going away into none.
  void forget_procedure(const Buffer* procedure);

 private:
  std::vector<KeyBinding> entries_;
};

struct Hooks {
  HookBinding read_hook, wrap_hook, write_hook, command_hook, buffer_hook, exit_buffer_hook;
  Hooks();
  void forget_procedure(const Buffer* procedure);
};

}  // namespace bp
