#include "commands/programs.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "commands/buffer_commands.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/file_commands.h"
#include "files/file_writer.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/prompts.h"
#include "system/disk_files.h"
#include "system/os.h"
#include "text/buffers.h"
#include "text/refusals.h"
#include "windows/screens.h"
#include "windows/windows.h"

namespace bp {

namespace {

// A command line is never cut, however long.
constexpr int COMMAND_REPLY_LIMIT = std::numeric_limits<int>::max();
constexpr const char* PIPE_BUFFER = "command";

// Lends the terminal to the program for its run, then takes it back (after
// a key, when wait is set and no command line runs) and draws everything
// again. The program's result goes to $rval and is returned.
int run_lent(Editor& ed, const std::string& program, const std::vector<std::string>& arguments, bool wait,
             ProgramStreams streams = {}) {
  InterruptsIgnored interrupts;  // from before the terminal sends them
  ed.term.hand_over();
  int result = ed.run_program(program, arguments, streams);
  ed.rval = result;
  // The key that ends the wait is read from the terminal and never
  // recorded: a keyboard macro's playback has none to give, and goes on.
  bool waiting = wait && !ed.macro.executing && !keyboard_macro_playing(ed);
  // On the program's screen, on a line of its own.
  if (waiting) ed.term.write_lent("\n--- Press any key to Continue ---");
  ed.term.take_back(waiting);
  // The terminal may have changed size meanwhile: its size is read anew and
  // the current screen drawn whole (the console reports a taken-back
  // terminal as resized); the others are drawn too when there are.
  ed.term.apply_pending_resize();
  if (ed.first_screen && ed.first_screen->next) redraw_screens(ed);
  return result;
}

std::vector<std::string> shell_arguments(const std::string& command) {
  return {std::string(interpreter_switch) + "c", command};
}

// The words of a command line, split at blanks and tabs.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

Status ask_command(Editor& ed, const char* prompt, std::string& command) {
  return prompt_reply(ed, prompt, command, COMMAND_REPLY_LIMIT);
}

}  // namespace

Status i_shell(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  std::string shell = interpreter;
  if (auto chosen = environment("SHELL"); chosen && !chosen->empty()) shell = *chosen;
  run_lent(ed, shell, {}, false);
  return TRUE;
}

Status shell_command(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  std::string command;
  Status status = ask_command(ed, "!", command);
  if (status != TRUE) return status;
  run_lent(ed, interpreter, shell_arguments(command), true);
  return TRUE;
}

Status execute_program(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  std::string line;
  Status status = ask_command(ed, "$", line);
  if (status != TRUE) return status;
  std::vector<std::string> words = words_of(line);
  if (words.empty()) return FALSE;
  std::string program = words.front();
  words.erase(words.begin());
  run_lent(ed, program, words, true);
  return TRUE;
}

Status pipe_command(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  std::string command;
  if (ask_command(ed, "@", command) != TRUE) return FALSE;
  // Every run starts from an empty output buffer.
  if (Buffer* old = find_buffer(ed, PIPE_BUFFER, false, 0)) {
    bool shown = false;
    Buffer* other = nullptr;
    for (Window* w = ed.window_list; w; w = w->next) {
      if (w->buffer == old) shown = true;
      else if (!other) other = w->buffer;
    }
    // Run from the output's own window, that window first takes the text
    // beside it, so that the old output can go wherever it is run from.
    if (ed.current_buffer == old) {
      if (!other) other = default_buffer(ed);
      if (!other || switch_to_buffer(ed, *other) != TRUE) return FALSE;
    }
    if (shown) ignore(delete_other_windows(ed, false, 1));
    if (delete_buffer_record(ed, *old) != TRUE) return FALSE;
  }
  UniqueFd output;
  if (int error = create_unnamed_file(output)) {
    message_write(ed, "[Cannot make a file for the output: %s]", std::strerror(error));
    return FALSE;
  }
  ProgramStreams streams;
  streams.output = output.get();
  run_lent(ed, interpreter, shell_arguments(command), false, streams);
  if (split_current_window(ed, false, 1) != TRUE) return FALSE;
  Buffer* buffer = find_buffer(ed, PIPE_BUFFER, true, 0);
  if (!buffer) {
    message_write(ed, "Cannot create buffer");
    return FALSE;
  }
  buffer->modes &= ~MODE_CRYPT;  // the output is the program's, as it wrote it
  ignore(switch_to_buffer(ed, *buffer));
  if (read_output_into_buffer(ed, output.get()) != TRUE) return FALSE;
  buffer->modes |= MODE_VIEW;
  mark_mode_lines(ed);
  return TRUE;
}

Status filter_buffer(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  std::string command;
  Status status = ask_command(ed, "#", command);
  if (status != TRUE) return status;
  // The program reads and writes the text in the clear, in files of the
  // editor's own making that have no name: no one else can open them, and
  // nothing of them outlives the editor, however it ends.
  UniqueFd input, output;
  int64_t lines = 0;
  ed.file_io.crypt_active = false;
  if (create_unnamed_file(input) || create_unnamed_file(output) ||
      write_buffer_lines(ed, *ed.current_buffer, input.get(), lines) != 0 || seek_to(input.get(), 0) != 0) {
    message_write(ed, "[Cannot write filter file]");
    return FALSE;
  }
  ProgramStreams streams;
  streams.input = input.get();
  streams.output = output.get();
  int result = run_lent(ed, interpreter, shell_arguments(command), false, streams);
  // Only the output of a program that ran and succeeded replaces the text.
  if (result != 0 || replace_text_from_output(ed, output.get()) != TRUE) {
    message_write(ed, "[Execution failed]");
    return FALSE;
  }
  return TRUE;
}

}  // namespace bp
