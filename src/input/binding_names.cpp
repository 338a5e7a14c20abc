/*
 * Converts between bindings and the names users type: a binding maps back to the name of the
 * command or procedure buffer it runs, and a name maps to a command, or else to a procedure
 * buffer.
 */
#include "input/binding_names.h"

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_text.h"
#include "text/buffers.h"

namespace bp {

std::string binding_name(std::span<const CommandEntry> commands, const KeyBinding* binding) {
  if (!binding) return {};
  if (binding->kind == BindingKind::command) {
    // The first entry with the same function wins, so a command with several names gets the one
    // the table lists first.
    for (const CommandEntry& entry : commands)
      if (entry.function == binding->command) return entry.name;
    return {};
  }
  if (binding->kind == BindingKind::procedure && binding->procedure) return binding->procedure->name;
  return {};
}

std::string binding_name_for_key_text(Editor& ed, const std::string& text) {
  std::string name = binding_name(ed.commands, ed.bindings.find(text_to_key(text)));
  return name.empty() ? "ERROR" : name;
}

Status resolve_binding_name(Editor& ed, const std::string& name, KeyBinding& binding) {
  if (name.empty()) {
    binding = {};
    return TRUE;
  }
  // Commands are tried first, so a procedure with a command's name is never reached.
  if (CommandFunction command = ed.command_named(name)) {
    binding = {0, BindingKind::command, command, nullptr};
    return TRUE;
  }
  // Procedure buffers carry brackets: the name foo finds the buffer [foo].
  if (Buffer* procedure = find_buffer(ed, "[" + name + "]", false, 0)) {
    binding = {0, BindingKind::procedure, nullptr, procedure};
    return TRUE;
  }
  message_write(ed, "[No such function]");
  return FALSE;
}

}  // namespace bp
