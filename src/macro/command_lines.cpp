#include "macro/command_lines.h"

#include "core/editor.h"
#include "display/message_line.h"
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
  bool f = false;
  int n = 1;
  size_t space = line.find_first_of(" \t");
  std::string word = line.substr(0, space);
  if (!word.empty() && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9'))) {
    f = true;
    n = text_to_integer(word);
    line = trim(space == std::string::npos ? std::string() : line.substr(space));
    word = line.substr(0, line.find_first_of(" \t"));
  }
  CommandFunction command = ed.command_named(word);
  if (!command) {
    message_write(ed, "[No such command]");
    return FALSE;
  }
  return command(ed, f, n);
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
