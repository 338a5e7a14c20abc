// User variables (%name) and the editor's own variables ($name).
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

enum class VariableKind { none, user, environment };

struct VariableRef {
  VariableKind kind = VariableKind::none;
  int index = 0;
};

// Finds a variable by its name with its leading $ or %. A user variable
// that does not exist yet is made (without a value) while slots are free.
VariableRef find_variable(Editor& ed, const std::string& name);
int assign_variable(Editor& ed, VariableRef ref, const std::string& value);
// The value of a variable, or "ERROR".
std::string read_variable(Editor& ed, VariableRef ref);

}  // namespace bp
