#include "macro/command_lines.h"

#include "core/editor.h"
#include "display/message_line.h"
#include "macro/tokens.h"
#include "macro/values.h"
#include "system/os.h"

namespace bp {

namespace {

std::string trim(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

}  // namespace

int run_command_line(Editor& ed, const std::string& raw) {
  std::string line = trim(raw);
  if (line.empty() || line[0] == ';') return TRUE;
  MacroState saved = ed.macro;
  ed.macro.line = line;
  ed.macro.cursor = 0;
  bool f = false;
  int n = 1;
  std::string word = next_token(ed.macro.line, ed.macro.cursor);
  if (token_class(word) != TokenClass::command) {
    // A count first: evaluated, then the command's name.
    f = true;
    n = text_to_integer(evaluate_token(ed, word).value_or(""));
    word = next_token(ed.macro.line, ed.macro.cursor);
  }
  CommandFunction command = ed.command_named(word);
  int status = FALSE;
  if (!command) {
    message_write(ed, "[No such command]");
  } else {
    // The command's prompts take their replies from the rest of the line.
    ed.macro.executing = true;
    status = command(ed, f, n);
  }
  ed.macro = saved;
  return status;
}

int run_buffer(Editor& ed, Buffer& buffer) {
  ++buffer.exec_count;
  int status = TRUE;
  for (Line* line = buffer.first_line(); line != buffer.header && status == TRUE && !ed.exit_requested;
       line = line->next)
    status = run_command_line(ed, line->str());
  --buffer.exec_count;
  return status;
}

int run_file(Editor& ed, const std::string& path) {
  std::string text;
  if (!read_whole_file(path, text)) {
    message_write(ed, "[Can not open %s]", path);
    return FALSE;
  }
  size_t start = 0;
  while (start < text.size() && !ed.exit_requested) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int status = run_command_line(ed, text.substr(start, end - start));
    if (status != TRUE) return status;
    start = end + 1;
  }
  return TRUE;
}

}  // namespace bp
