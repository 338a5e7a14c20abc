#include "macro/variables.h"

#include <cstring>

#include "core/editor.h"
#include "display/display.h"
#include "display/message_line.h"
#include "input/pop_up.h"
#include "input/prompts.h"
#include "macro/tokens.h"
#include "macro/values.h"
#include "text/buffers.h"
#include "text/line_edit.h"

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

VariableRef find_variable(Editor& ed, const std::string& name, size_t capacity) {
  if (name.empty()) return {};
  std::string rest = name.substr(1);
  if (name[0] == '$') {
    for (int i = 0; i < ENVIRONMENT_COUNT; ++i)
      if (rest == environment_names[i]) return {VariableKind::environment, i};
    return {};
  }
  if (name[0] == '%') {
    if (rest.size() > USER_VARIABLE_NAME_LIMIT) rest.resize(USER_VARIABLE_NAME_LIMIT);
    if (rest.empty()) return {};
    auto& slots = ed.user_variables;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].name == rest) return {VariableKind::user, static_cast<int>(i)};
    if (static_cast<int>(slots.size()) >= USER_VARIABLE_SLOTS) return {};
    slots.push_back({rest, false, {}});
    return {VariableKind::user, static_cast<int>(slots.size() - 1)};
  }
  if (name[0] == '&' && name.compare(1, 3, "ind") == 0) {
    // The name is the value of the next token of the line.
    std::string token = next_token(ed.macro.line, ed.macro.cursor, capacity);
    return find_variable(ed, evaluate_token(ed, token).value_or(""), capacity);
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

std::string read_user_variable(Editor& ed, const std::string& name) {
  std::string cut = name.substr(0, USER_VARIABLE_NAME_LIMIT);
  for (const UserVariable& slot : ed.user_variables)
    if (slot.name == cut) return slot.has_value ? slot.value : "ERROR";
  return "ERROR";
}

namespace {

// The name set and display work on: the next token of a running line, as
// it stands, or a reply at the keyboard.
int ask_variable_name(Editor& ed, const char* prompt, std::string& name) {
  if (ed.macro.executing) {
    name = next_token(ed.macro.line, ed.macro.cursor, 11);
    return TRUE;
  }
  return prompt_reply(ed, prompt, name, 11);
}

}  // namespace

int set(Editor& ed, bool f, int n) {
  std::string name;
  int status = ask_variable_name(ed, "Variable to set: ", name);
  if (status != TRUE) return status;
  VariableRef ref = find_variable(ed, name);
  if (ref.kind == VariableKind::none) {
    message_write(ed, "%%No such variable as '%s'", name);
    return FALSE;
  }
  std::string value;
  if (f) {
    value = integer_to_text(n);
  } else if (ed.macro.executing) {
    next_argument(ed, value);  // a token without a value gives its own text
  } else {
    status = prompt_reply(ed, "Value: ", value, static_cast<int>(TOKEN_LIMIT + 1));
    if (status == ABORT) return ABORT;
  }
  return assign_variable(ed, ref, value);
}

int display(Editor& ed, bool, int) {
  std::string name;
  int status = ask_variable_name(ed, "Variable to display: ", name);
  if (status != TRUE) return status;
  if (find_variable(ed, name).kind == VariableKind::none) {
    message_write(ed, "%%No such variable as '%s'", name);
    return FALSE;
  }
  std::string value = evaluate_token(ed, name).value_or("");
  message_force(ed, "%s = %s", name, value);
  update_display(ed, true);
  return TRUE;
}

int describe_variables(Editor& ed, bool, int) {
  Buffer* list = find_buffer(ed, "Variable list", true, BUFFER_INVISIBLE);
  if (!list || clear_buffer(ed, *list) != TRUE) {
    message_write(ed, "Can not display variable list");
    return FALSE;
  }
  message_write(ed, "[Building variable list]");
  auto line = [](char sign, const std::string& name, const std::string& value) {
    std::string text(1, sign);
    text += name;
    if (text.size() < 14) text.resize(14, ' ');
    return text + value;
  };
  for (int i = 0; i < ENVIRONMENT_COUNT; ++i)
    if (append_line(ed, *list, line('$', environment_names[i], read_variable(ed, {VariableKind::environment, i}))) != TRUE)
      return FALSE;
  if (append_line(ed, *list, "") != TRUE) return FALSE;
  for (const UserVariable& slot : ed.user_variables)
    if (append_line(ed, *list, line('%', slot.name, slot.has_value ? slot.value : "ERROR")) != TRUE) return FALSE;
  int status = pop_up_buffer(ed, *list);
  message_erase(ed);
  return status;
}

}  // namespace bp
