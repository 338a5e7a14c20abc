/*
 * Commands that read, describe, bind and unbind keys, bind macro procedures to keys, list
 * bindings, and open the help file. A key is read from the keyboard, or, while a macro runs, from
 * the macro's next argument as key text. Pasted text is refused as a key. The listing walks the
 * command table and then the buffers whose names start with '[', putting each name's keys from
 * column 25. Apropos passes a substring so only names containing it are listed.
 */
#include "core/binding_commands.h"

#include "commands/buffer_commands.h"
#include "commands/editing.h"
#include "core/bindings.h"
#include "core/command_table.h"
#include "core/commands.h"
#include "core/startup_files.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/file_commands.h"
#include "files/file_search.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/key_text.h"
#include "input/pop_up.h"
#include "input/prompts.h"
#include "macro/tokens.h"
#include "text/buffers.h"
#include "windows/windows.h"

namespace bp {

namespace {

// The column where the first key of a name starts. A name this long or longer gets its first key
// directly after it, with no padding.
constexpr size_t NAME_COLUMNS = 25;

// The listing lines of one name and its keys.
void add_entry(std::vector<std::string>& lines, const std::string& name, const std::vector<std::string>& keys) {
  // The first key shares the name's line and each further key gets a line of its own under blank
  // name columns. For example, a name with keys A and B gives "name" padded to 25 followed by A,
  // then 25 blanks followed by B. A name with no keys still gets one line.
  std::string line = name;
  for (const std::string& key : keys) {
    if (line.size() < NAME_COLUMNS) line.resize(NAME_COLUMNS, ' ');
    lines.push_back(line + key);
    line.assign(NAME_COLUMNS, ' ');
  }
  if (keys.empty()) lines.push_back(line);
}

Status show_bindings(Editor& ed, const std::string* part) {
  // A null part lists every command and procedure; otherwise only the names containing part are
  // listed.
  return show_listing(ed, "Binding list", "Can not display binding list", "[Building binding list]",
                      [&] { return binding_list(ed, part); });
}

// Every key now bound to the command is unbound.
void unbind_command(Editor& ed, CommandFunction command) {
  // The keys are collected first so the bindings are not unbound while their entries are being
  // walked.
  std::vector<KeyCode> keys;
  for (const KeyBinding& binding : ed.bindings.entries())
    if (binding.kind == BindingKind::command && binding.command == command) keys.push_back(binding.code);
  for (KeyCode key : keys) ignore(ed.bindings.unbind(key));
}

}  // namespace

std::optional<KeyCode> read_key_for_binding(Editor& ed, bool single) {
  // In a macro no key is typed: the next argument is parsed as key text, and the status of reading
  // it is ignored.
  if (ed.macro.executing) {
    std::string text;
    ignore(next_argument(ed, text));
    return text_to_key(text);
  }
  // A single key read is used by bind_to_key for the prefix and special commands; everything else
  // goes through read_command_key.
  KeyCode key = single ? read_key(ed) : read_command_key(ed);
  if (key != KEY_PASTE) return key;
  // Pasted text never reaches a binding: binding it would show it as a
  // letter and bind nothing that could be typed.
  message_write(ed, "[Pasted text is not a key]");
  return std::nullopt;
}

std::vector<std::string> binding_list(Editor& ed, const std::string* part) {
  std::vector<std::string> lines;
  // The command names come in command-table order, then a blank line, then the procedure buffers.
  for (const CommandEntry& entry : command_table()) {
    std::string name = entry.name;
    if (part && name.find(*part) == std::string::npos) continue;
    std::vector<std::string> keys;
    for (const KeyBinding& binding : ed.bindings.entries())
      if (binding.kind == BindingKind::command && binding.command == entry.function)
        keys.push_back(key_to_text(binding.code));
    add_entry(lines, name, keys);
  }
  lines.emplace_back();
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    // Only buffers named with a leading '[' are procedures, as macro_to_key builds such names.
    if (buffer->name.empty() || buffer->name[0] != '[') continue;
    if (part && buffer->name.find(*part) == std::string::npos) continue;
    std::vector<std::string> keys;
    for (const KeyBinding& binding : ed.bindings.entries())
      if (binding.kind == BindingKind::procedure && binding.procedure == buffer)
        keys.push_back(key_to_text(binding.code));
    add_entry(lines, buffer->name, keys);
  }
  return lines;
}

Status describe_key(Editor& ed, bool, int) {
  message_write(ed, ": describe-key ");
  std::optional<KeyCode> key = read_key_for_binding(ed, false);
  if (!key) return FALSE;
  std::string name = binding_name(ed.bindings.find(*key));
  // An empty name from binding_name means the key has no binding.
  echo_command(ed, key_to_text(*key) + " " + (name.empty() ? std::string("Not Bound") : name));
  return TRUE;
}

Status bind_to_key(Editor& ed, bool, int) {
  CommandFunction command = prompt_command_name(ed, ": bind-to-key ");
  // A null result means the reply named no command.
  if (!command) {
    message_write(ed, "[No such function]");
    return FALSE;
  }
  if (!ed.macro.executing) {
    // Echoing and flushing shows the prompt before the wait for a key. In a macro nothing is
    // shown.
    echo_command(ed, " ");
    ed.term.flush();
  }
  // These commands are bound by a single key read instead of a command key.
  bool single =
      command == meta_prefix || command == ctlx_prefix || command == universal_argument || command == abort_command;
  std::optional<KeyCode> read = read_key_for_binding(ed, single);
  if (!read) return FALSE;
  KeyCode key = *read;
  if (!ed.macro.executing) echo_command(ed, key_to_text(key));
  // These commands keep a single key, which the key reading knows.
  if (command == universal_argument || command == abort_command || command == quote_character) {
    unbind_command(ed, command);
    KeyCode& special = command == universal_argument ? ed.universal_argument_key
                       : command == abort_command    ? ed.abort_key
                                                     : ed.quote_key;
    special = key;
  }
  if (ed.bindings.bind(ed, key, BindingKind::command, command, nullptr) != TRUE) return FALSE;
  // The new meta prefix key is copied into both search terminators only after binding succeeds.
  if (command == meta_prefix) ed.search_terminator = ed.isearch_terminator = key;
  return TRUE;
}

Status unbind_key(Editor& ed, bool, int) {
  message_write(ed, ": unbind-key ");
  std::optional<KeyCode> key = read_key_for_binding(ed, false);
  if (!key) return FALSE;
  echo_command(ed, key_to_text(*key));
  if (ed.bindings.unbind(*key) != TRUE) {
    message_write(ed, "[Key not bound]");
    return FALSE;
  }
  return TRUE;
}

Status macro_to_key(Editor& ed, bool, int) {
  std::string name;
  Status status = prompt_reply(ed, ": macro-to-key ", name, 30);
  if (status != TRUE) return status;
  std::string buffer_name = "[";
  // The macro "foo" is looked up as the buffer "[foo]".
  buffer_name.append(name).append("]");
  Buffer* procedure = find_buffer(ed, buffer_name, false, 0);
  if (!procedure) {
    message_write(ed, "Macro not defined");
    return FALSE;
  }
  message_write(ed, ": macro-to-key %s ", name);
  std::optional<KeyCode> key = read_key_for_binding(ed, false);
  if (!key) return FALSE;
  echo_command(ed, key_to_text(*key));
  return ed.bindings.bind(ed, *key, BindingKind::procedure, nullptr, procedure);
}

Status describe_bindings(Editor& ed, bool, int) { return show_bindings(ed, nullptr); }

Status apropos(Editor& ed, bool, int) {
  std::string part;
  Status status = prompt_reply(ed, "Apropos string: ", part, 128);
  if (status != TRUE) return status;
  return show_bindings(ed, &part);
}

Status help(Editor& ed, bool, int) {
  // An existing help buffer is reused. Otherwise the help file is located before the window is
  // split, so a missing file leaves the windows unchanged.
  Buffer* existing = find_buffer(ed, help_file, false, 0);
  std::optional<std::string> file;
  if (!existing) {
    file = find_default_file(help_file);
    if (!file) {
      message_write(ed, "[Help file is not online]");
      return FALSE;
    }
  }
  if (split_current_window(ed, false, 1) != TRUE) return FALSE;
  if (existing) return switch_to_buffer(ed, *existing);
  if (find_file_buffer(ed, *file, false) != TRUE) return FALSE;
  // Only the buffer help read itself is made read-only and kept out of the lists.
  ed.current_buffer->modes |= MODE_VIEW;
  ed.current_buffer->flags |= BUFFER_INVISIBLE;
  mark_mode_lines(ed);
  return TRUE;
}

}  // namespace bp
