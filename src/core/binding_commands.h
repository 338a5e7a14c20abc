// The commands that change and show the binding table, and help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/command_function.h"

namespace bp {

// The key a binding command works on: from the command line while one
// runs, else typed (with single, one key without prefix handling). None,
// after "[Pasted text is not a key]", for a paste.
std::optional<KeyCode> read_key_for_binding(Editor& ed, bool single);
// The lines of the binding listing: every command with its keys, then the
// procedures with theirs; only names holding part, when given.
std::vector<std::string> binding_list(Editor& ed, const std::string* part);

Status describe_key(Editor& ed, bool f, int n);
Status bind_to_key(Editor& ed, bool f, int n);
Status unbind_key(Editor& ed, bool f, int n);
Status macro_to_key(Editor& ed, bool f, int n);
Status describe_bindings(Editor& ed, bool f, int n);
Status apropos(Editor& ed, bool f, int n);
Status help(Editor& ed, bool f, int n);

}  // namespace bp
