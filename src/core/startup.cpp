#include "core/startup.h"

#include <string.h>

#include "commands/buffer_commands.h"
#include "commands/motion.h"
#include "core/command_loop.h"
#include "core/command_table.h"
#include "core/startup_files.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/buffer_names.h"
#include "files/encryption.h"
#include "files/hangup_save.h"
#include "files/journal.h"
#include "files/locking.h"
#include "input/editor_record.h"
#include "macro/values.h"
#include "macro/variables.h"
#include "search/matching.h"
#include "search/search.h"
#include "system/os.h"
#include "text/buffers.h"
#include "text/refusals.h"
#include "windows/screens.h"
#include "windows/windows.h"

namespace bp {

namespace {

// Settings gathered while the command line is read.
struct CommandLineState {
  bool view = false;
  bool encrypt = false;
  std::string key;
  bool go_to = false;
  int goto_line = 1;
  int goto_position = 1;
  bool search = false;
  bool startup_ran = false;
  bool error_file = false;
  Buffer* first_file = nullptr;
  // Said about the command line; shown again after the first file's
  // report, which would otherwise hide it.
  std::string notice;

  ~CommandLineState() { wipe(key); }
};

template <typename... Args>
void tell(Editor& ed, CommandLineState& state, std::string_view format, const Args&... args) {
  state.notice = format_message(format, {MessageArg(args)...});
  message_write(ed, "%s", state.notice);
}

constexpr size_t TEXT_OPTION_LIMIT = 127;
constexpr size_t VARIABLE_NAME_LIMIT = 10;

// Whether an argument is an -i option that takes the word after it as its
// value: only when it names a variable (a user variable is made on the
// spot). Naming none, it leaves that word to be read as an argument of its
// own, and the checks made before the editor starts must read it so too.
bool takes_next_word(const std::string& argument) {
  if (argument.size() < 2 || argument[0] != '-' || (argument[1] != 'i' && argument[1] != 'I')) return false;
  std::string name = argument.substr(2, VARIABLE_NAME_LIMIT);
  if (name.size() > 1 && name[0] == '%') return true;
  return is_environment_variable(name);
}

void add_file_buffer(Editor& ed, CommandLineState& state, const std::string& file_name) {
  std::string name = make_buffer_name_unique(ed, buffer_name_from_file(file_name));
  Buffer* buffer = find_buffer(ed, name, true, 0);
  if (!buffer) return;
  buffer->file_name = file_name;
  buffer->active = false;
  if (!state.first_file) state.first_file = buffer;
  if (state.view) buffer->modes |= MODE_VIEW;
  if (state.encrypt) {
    buffer->modes |= MODE_CRYPT;
    buffer->crypt_key = state.key;
  }
}

// Returns how many further arguments the option used.
int handle_option(Editor& ed, CommandLineState& state, std::string& argument, const std::string* next) {
  char letter = argument.size() > 1 ? argument[1] : '\0';
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter + 0x20);
  std::string value = argument.size() > 2 ? argument.substr(2) : std::string();
  switch (letter) {
    case 'c': state.view = false; break;
    case 'e': state.error_file = true; break;
    case 'g':
      state.go_to = true;
      state.goto_line = text_to_integer(value);
      break;
    case 'i': {
      if (!next) break;  // no value follows: nothing to set
      std::string name = value.substr(0, VARIABLE_NAME_LIMIT);
      VariableRef ref = find_variable(ed, name);
      if (ref.kind == VariableKind::none) {
        tell(ed, state, "%%No such variable as '%s'", name);
        break;
      }
      ignore(assign_variable(ed, ref, *next));
      return 1;
    }
    case 'k':
      state.encrypt = true;
      wipe(state.key);
      // Cut in place: a shorter copy would be one more plain copy to wipe.
      if (value.size() > CRYPT_KEY_LIMIT) {
        ::explicit_bzero(value.data() + CRYPT_KEY_LIMIT, value.size() - CRYPT_KEY_LIMIT);
        value.resize(CRYPT_KEY_LIMIT);
      }
      state.key = stored_key_form(value);
      wipe(value);
      wipe(argument);
      break;
    case 'p':
      state.go_to = true;
      state.goto_position = text_to_integer(value);
      break;
    case 'r': ed.restricted = true; break;
    case 's':
      state.search = true;
      set_search_pattern(ed, value.substr(0, TEXT_OPTION_LIMIT));
      break;
    case 'v': state.view = true; break;
    default: break;
  }
  return 0;
}

// "-k KEY" as two words: the key would become a file name, which ps shows
// to everyone for the whole run, and the files would ask for a key. An -i
// naming a variable takes the word after it as its value, so "-i%x -k" is
// not the case, but "-i$nosuch -k KEY" is.
bool key_apart_from_its_option(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (takes_next_word(argument)) ++i;
    else if (argument == "-k" || argument == "-K") return true;
  }
  return false;
}

// Arguments never read, any of which may be a key.
void wipe_arguments(std::vector<std::string>& arguments) {
  for (std::string& argument : arguments) wipe(argument);
}

}  // namespace

Status create_editor_state(Editor& ed) {
  ed.exit_requested = false;
  if (display_open(ed) != TRUE) return FALSE;
  ed.term.set_ending_handler([&ed] {
    report_saved_texts(save_changed_buffers(ed));
    remove_held_locks(ed.locks);
  });
  ed.term.set_resize_handler([&ed](int rows, int cols) { follow_terminal_resize(ed, rows, cols); });
  Buffer* main = find_buffer(ed, "main", true, 0);
  Buffer* buffers = find_buffer(ed, "[Buffers]", true, BUFFER_INVISIBLE);
  Buffer* screens = find_buffer(ed, "[Screens]", true, BUFFER_INVISIBLE);
  Screen* screen = main && buffers && screens ? create_screen(ed, "MAIN", *main) : nullptr;
  if (!screen) {
    ignore(request_exit(ed, 1));
    return FALSE;
  }
  ed.current_buffer = main;
  ed.current_window = screen->first_window;
  ed.window_list = screen->first_window;
  ed.user_variables.clear();
  ed.case_tables.build();
  return TRUE;
}

void process_command_line(Editor& ed, std::vector<std::string> arguments) {
  CommandLineState state;
  ed.pending_error_pause = false;
  ed.settings.disphigh = false;
  ed.settings.lterm.clear();
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (!argument.empty() && argument[0] == '-') {
      const std::string* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
      i += static_cast<size_t>(handle_option(ed, state, argument, next));
    } else if (!argument.empty() && argument[0] == '+') {
      state.go_to = true;
      state.goto_line = text_to_integer(argument.substr(1));
    } else if (!argument.empty() && argument[0] == '@') {
      if (run_startup_file(ed, argument.substr(1)) == TRUE) state.startup_ran = true;
    } else if (argument.empty()) {
      tell(ed, state, "[Empty file name ignored]");
    } else {
      add_file_buffer(ed, state, argument);
    }
  }

  if (state.error_file && run_default_file(ed, "error.cmd") == TRUE) state.startup_ran = true;
  if (!state.startup_ran) ignore(run_default_file(ed, default_startup_file));
  Buffer* main = find_buffer(ed, "main", false, 0);
  if (state.first_file && (ed.global_flags & GLOBAL_SHOW_FIRST_FILE)) {
    ignore(switch_to_buffer(ed, *state.first_file));
    state.first_file->modes |= ed.global_modes;
    update_display(ed, true);
    std::string shown_again = state.notice.empty() ? ed.message.last_message : state.notice;
    message_write(ed, "%s", shown_again);
    if (main && main->window_count == 0) ignore(delete_buffer_record(ed, *main));
  } else if (main) {
    main->modes |= ed.global_modes;
  }

  if (state.go_to && state.search) {
    update_display(ed, false);
    message_write(ed, "[Can not search and goto at the same time!]");
  } else if (state.go_to) {
    if (goto_line(ed, true, state.goto_line) != TRUE || forward_character(ed, true, state.goto_position - 1) != TRUE) {
      update_display(ed, false);
      message_write(ed, "[Bogus goto argument]");
    }
  } else if (state.search) {
    if (hunt_forward(ed, false, 0) != TRUE) update_display(ed, false);
  }
  // Said on standard error before the screen was taken, where it is out of
  // sight until the editor ends; said again where the user looks.
  if (!ed.term.terminal_without_entry.empty()) {
    update_display(ed, false);
    message_write(ed, "[No terminfo entry for TERM=%s; using xterm's sequences]", ed.term.terminal_without_entry);
  }
}

namespace {

constexpr const char usage_line[] = "Usage: brindlepen [options] [@startup-file] [+line] [files...]\n";
constexpr const char usage_summary[] =
    "\n"
    "  -v            files named after it open in VIEW mode\n"
    "  -c            files named after it open normally\n"
    "  -gN, +N       go to line N of the first file\n"
    "  -pN           then to character N of that line\n"
    "  -sPATTERN     search for PATTERN in the first file\n"
    "  -iVAR VALUE   set a variable (%name or $name) before editing\n"
    "  -kKEY         the files after it are encrypted with KEY\n"
    "  -r            restricted: no file or shell commands\n"
    "  -e            run error.cmd after the arguments\n"
    "  @FILE         run FILE instead of brind.rc\n"
    "  --recover     list the journals of unsaved edits; recover those of\n"
    "                buffers without a file\n"
    "  --help        show this summary and exit\n"
    "  --version     show the version and exit\n";

}  // namespace

std::optional<int> answer_long_options(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument[0] != '-') continue;
    // An -i naming a variable takes the next argument as its value,
    // whatever it looks like.
    if (takes_next_word(argument)) {
      ++i;
      continue;
    }
    if (argument[1] != '-') continue;
    if (argument == "--help") {
      write_standard_output(usage_line);
      write_standard_output(usage_summary);
      return 0;
    }
    if (argument == "--recover") continue;
    if (argument == "--version") {
      write_standard_output(std::string(editor_name) + " " + editor_version + "\n");
      return 0;
    }
    write_error_output("brindlepen: unknown option " + argument + "\n");
    write_error_output(usage_line);
    return 2;
  }
  return std::nullopt;
}

int run_editor(Editor& ed, std::vector<std::string> arguments) {
  if (auto status = answer_long_options(arguments)) {
    wipe_arguments(arguments);
    return *status;
  }
  if (key_apart_from_its_option(arguments)) {
    write_error_output("brindlepen: the key must follow -k in the same word (-kKEY)\n");
    wipe_arguments(arguments);
    return 1;
  }
  // Taken out before the files are named: it is no file name, and -i
  // never takes it as its value (answer_long_options skipped those).
  bool recover = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (takes_next_word(arguments[i])) {
      ++i;
    } else if (arguments[i] == "--recover") {
      arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i));
      recover = true;
      --i;
    }
  }
  if (create_editor_state(ed) == TRUE) {
    std::string journal_refusal = start_journals(ed);
    process_command_line(ed, std::move(arguments));
    if (!journal_refusal.empty()) {
      update_display(ed, false);
      message_write(ed, "%%%s", journal_refusal);
    }
    if (recover) {
      update_display(ed, false);
      ignore(recover_journals(ed));
    }
    command_loop(ed);
  } else {
    wipe_arguments(arguments);
  }
  display_close(ed);
  return ed.exit_status;
}

}  // namespace bp
