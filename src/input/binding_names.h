// Bindings by name: what a binding runs, and the binding a name stands for.
// The command names come from the table the editor is handed, so the layers
// below the command loop can name bindings too.
#pragma once

#include <span>
#include <string>

#include "input/binding_table.h"
#include "input/command_function.h"

namespace bp {

// The name of what a binding runs: the alphabetically first name of a
// command, or the procedure buffer's name with its brackets; empty for none.
std::string binding_name(std::span<const CommandEntry> commands, const KeyBinding* binding);
// The name of what the key written as text runs; "ERROR" for none.
std::string binding_name_for_key_text(Editor& ed, const std::string& text);
// The binding a command or procedure name stands for; none for an empty
// name. FALSE, with "[No such function]", when there is no such thing.
Status resolve_binding_name(Editor& ed, const std::string& name, KeyBinding& binding);

}  // namespace bp
