#include "macro/variables.h"

#include <cstring>

#include "core/editor.h"
#include "macro/values.h"

namespace bp {

namespace {

// The editor's variables known so far, each read and set through its state.
enum EnvironmentVariable { ACOUNT, ASAVE, FILLCOL, GFLAGS, GMODE, HARDTAB, YANKFLAG, ENVIRONMENT_COUNT };
const char* const environment_names[ENVIRONMENT_COUNT] = {"acount", "asave", "fillcol", "gflags",
                                                          "gmode",  "hardtab", "yankflag"};

int* integer_variable(Editor& ed, int index) {
  switch (index) {
    case ACOUNT: return &ed.settings.acount;
    case ASAVE: return &ed.settings.asave;
    case FILLCOL: return &ed.settings.fillcol;
    case GFLAGS: return &ed.global_flags;
    case GMODE: return &ed.global_modes;
    case HARDTAB: return &ed.settings.hardtab;
    default: return nullptr;
  }
}

}  // namespace

VariableRef find_variable(Editor& ed, const std::string& name) {
  if (name.empty()) return {};
  std::string rest = name.substr(1);
  if (name[0] == '$') {
    for (int i = 0; i < ENVIRONMENT_COUNT; ++i)
      if (rest == environment_names[i]) return {VariableKind::environment, i};
    return {};
  }
  if (name[0] == '%') {
    auto& slots = ed.user_variables;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].name == rest) return {VariableKind::user, static_cast<int>(i)};
    if (static_cast<int>(slots.size()) >= USER_VARIABLE_SLOTS) return {};
    slots.push_back({rest, false, {}});
    return {VariableKind::user, static_cast<int>(slots.size() - 1)};
  }
  return {};
}

int assign_variable(Editor& ed, VariableRef ref, const std::string& value) {
  switch (ref.kind) {
    case VariableKind::user: {
      UserVariable& slot = ed.user_variables[static_cast<size_t>(ref.index)];
      slot.has_value = true;
      slot.value = value;
      return value == "ERROR" ? FALSE : TRUE;
    }
    case VariableKind::environment:
      if (ref.index == YANKFLAG) {
        ed.settings.yankflag = text_to_boolean(value);
        return TRUE;
      }
      if (int* target = integer_variable(ed, ref.index)) *target = text_to_integer(value);
      return TRUE;
    case VariableKind::none:
      break;
  }
  return FALSE;
}

std::string read_variable(Editor& ed, VariableRef ref) {
  switch (ref.kind) {
    case VariableKind::user: {
      const UserVariable& slot = ed.user_variables[static_cast<size_t>(ref.index)];
      return slot.has_value ? slot.value : "ERROR";
    }
    case VariableKind::environment:
      if (ref.index == YANKFLAG) return ed.settings.yankflag ? "TRUE" : "FALSE";
      if (int* target = integer_variable(ed, ref.index)) return integer_to_text(*target);
      break;
    case VariableKind::none:
      break;
  }
  return "ERROR";
}

}  // namespace bp
