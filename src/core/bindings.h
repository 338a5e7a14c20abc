// The lookups on the binding table and the hooks, and running them.
#pragma once

#include <string>
#include <vector>

#include "input/binding_names.h"
#include "input/binding_table.h"
#include "input/command_function.h"
#include "input/key_text.h"

namespace bp {

// binding_name with the command loop's own table of names.
std::string binding_name(const KeyBinding* binding);
Status execute_binding(Editor& ed, const KeyBinding& binding, bool f, int n);
// Runs a hook unless it is already running.
Status run_hook(Editor& ed, HookBinding& hook, bool f, int n);

}  // namespace bp
