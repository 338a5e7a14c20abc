#include "input/editor_record.h"

#include "core/bindings.h"
#include "core/command_table.h"
#include "core/commands.h"
#include "display/message_line.h"
#include "macro/tokens.h"

namespace bp {

Editor::Editor(Console& console) : InputLayerState(console), commands(command_table()) {
  show_message = [this](std::string_view text, bool forced) { message_show(*this, text, forced); };
  evaluate_token = [this](const std::string& token) { return bp::evaluate_token(*this, token); };
  beep = [this] { term.beep(); };
  hook_runner = [this](HookBinding& hook, bool f, int n) { return run_hook(*this, hook, f, n); };
  forget_buffer = [this](Buffer& buffer) {
    if (macro.store_target == &buffer) {
      // Storing into a procedure that goes is storing no more.
      macro.storing = false;
      macro.store_target = nullptr;
    }
    // Keys and hooks bound to a deleted procedure run nothing from now on.
    bindings.forget_procedure(&buffer);
    hooks.forget_procedure(&buffer);
  };
  keys.meta_prefix = meta_prefix;
  keys.ctlx_prefix = ctlx_prefix;
}

CommandFunction Editor::command_named(std::string_view name) const { return command_by_name(name); }

Editor::~Editor() = default;

}  // namespace bp
