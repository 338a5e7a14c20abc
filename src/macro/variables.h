// User variables (%name) and the editor's own variables ($name).
#pragma once

#include <string>
#include <string_view>

#include "input/command_function.h"

namespace bp {

enum class VariableKind { none, user, environment };

struct VariableRef {
  VariableKind kind = VariableKind::none;
  int index = 0;
};

// A user variable's name keeps at most this many characters.
constexpr size_t USER_VARIABLE_NAME_LIMIT = 9;

// Finds a variable by its name with its leading $ or %. A user variable
// that does not exist yet is made (without a value) while slots are free.
// "&ind" takes the next token of the running command line, evaluated, as
// the name; capacity bounds that token.
VariableRef find_variable(Editor& ed, const std::string& name, size_t capacity = 11);
// Whether a name with its leading $ names one of the editor's own
// variables.
bool is_environment_variable(std::string_view name);
// FALSE when the value is "ERROR" (it is stored all the same).
Status assign_variable(Editor& ed, VariableRef ref, const std::string& value);
// The value of a variable, or "ERROR".
std::string read_variable(Editor& ed, VariableRef ref);
// The value of the user variable of that name (without its "%"), or "ERROR".
std::string read_user_variable(Editor& ed, const std::string& name);

Status set(Editor& ed, bool f, int n);
Status display(Editor& ed, bool f, int n);
Status describe_variables(Editor& ed, bool f, int n);

}  // namespace bp
