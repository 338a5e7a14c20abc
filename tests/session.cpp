/*
 * Drives a fresh editor through its real command loop from scripted bytes, rendering what it
 * writes into a screen model. Key names become bytes in key_bytes. Session queues those bytes on
 * ScriptedConsole::input and steps the loop until the input and any macro playback run out.
 * screen() feeds the model only the output past rendered_, so take_output must reset that offset
 * when it empties the output. RowHistory hooks the console's after_write to snapshot one row.
 * records_whole and value_of inspect editor state for assertions.
 */
#include "session.h"

#include <sstream>

#include "core/command_loop.h"
#include "core/startup.h"
#include "display/display.h"
#include "macro/command_lines.h"
#include "macro/variables.h"
#include "text/line_edit.h"

namespace bp::test {

InputEvent ScriptedConsole::read_event() {
  if (before_read) before_read();
  return event_from_values([this] {
    if (input.empty()) {
      ++starved;
      // Past the end of the script, the starvation is counted and the abort key is returned, so
      // the waiting command ends instead of blocking.
      return 0x07;
    }
    int byte = input.front();
    input.pop_front();
    return byte;
  });
}

std::string event_bytes(const std::deque<InputEvent>& events) {
  std::vector<int> values;
  for (const InputEvent& event : events) append_event_values(event, values);
  return std::string(values.begin(), values.end());
}

std::string key_bytes(const std::string& keys) {
  std::istringstream words(keys);
  std::string word;
  std::string out;
  // Emits three bytes: a zero, the flags byte, then the key's code character; "F3" with flags 0x08
  // gives '\0', 0x08, '3'.
  auto function_key = [&](const std::string& name, char flags) -> bool {
    static const char* const names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    static const char codes[] = "1234567890-=";
    for (int i = 0; i < 12; ++i) {
      if (name == names[i]) {
        out += '\0';
        out += flags;
        out += codes[i];
        return true;
      }
    }
    return false;
  };
  while (words >> word) {
    // Exact names are tested first, so "C-SPC" never reaches the three-character "C-" rule. "C-a"
    // gives 'a' & 0x1F = 1. "M-" recurses, so "M-C-e" gives ESC then 5. Any other word is appended
    // as written.
    if (word == "ESC") out += '\x1b';
    else if (word == "RET") out += '\r';
    else if (word == "TAB") out += '\t';
    else if (word == "SPC") out += ' ';
    else if (word == "DEL") out += '\x7f';
    else if (word == "C-SPC") out += std::string(3, '\0');
    else if (function_key(word, 0x08)) continue;
    else if (word.rfind("S-", 0) == 0 && function_key(word.substr(2), 0x28)) continue;
    else if (word.size() == 3 && word.rfind("C-", 0) == 0) out += static_cast<char>(word[2] & 0x1F);
    else if (word.size() > 2 && word.rfind("M-", 0) == 0) out.append(1, '\x1b').append(key_bytes(word.substr(2)));
    else out += word;
  }
  return out;
}

// The results of state creation and line appends are ignored, so a failure shows up only in later
// assertions.
Session::Session(std::vector<std::string> lines, int rows, int cols) : ed(console), model(rows, cols) {
  console.terminal_rows = rows;
  console.terminal_cols = cols;
  ignore(create_editor_state(ed));
  for (const std::string& line : lines) ignore(append_line(ed, *ed.current_buffer, line));
  ed.current_window->point = {ed.current_buffer->first_line(), 0};
  ed.current_window->top_line = ed.current_buffer->first_line();
}

void Session::start(const std::vector<std::string>& arguments) { process_command_line(ed, arguments); }

void Session::type(const std::string& keys) { type_text(key_bytes(keys)); }

void Session::type_text(const std::string& text) {
  for (char c : text) console.input.push_back(static_cast<unsigned char>(c));
  // A keyboard macro's playback goes on after the typed keys are used up.
  while ((!console.input.empty() || ed.keyboard_macro_mode == KeyboardMacroMode::play) && !ed.exit_requested)
    command_loop_step(ed);
}

void Session::type_terminal(const std::string& bytes) {
  std::deque<InputEvent> decoded;
  // Decoded events are turned back into bytes so they travel the same queue as typed keys.
  console.decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded);
  type_text(event_bytes(decoded));
}

std::pair<int, int> Session::position(const Position& p) {
  // Counts from 1 while walking forward until p.line or the header. With three lines, a position
  // on the header gets 4.
  int number = 1;
  for (Line* line = ed.current_buffer->first_line(); line != p.line && line != ed.current_buffer->header;
       line = line->next)
    ++number;
  return {number, p.offset};
}

std::pair<int, int> Session::point() { return position(ed.point()); }

std::string Session::take_output() {
  // Renders the pending output before taking it; rendered_ returns to 0 because the output is now
  // empty.
  screen();
  std::string out;
  out.swap(console.output);
  rendered_ = 0;
  return out;
}

ScreenModel& Session::screen() {
  if (model.rows() != console.terminal_rows || model.cols() != console.terminal_cols)
    model.resize(console.terminal_rows, console.terminal_cols);
  // Only bytes past rendered_ are fed, so no output is drawn twice.
  model.feed(console.output.substr(rendered_));
  rendered_ = console.output.size();
  return model;
}

ScreenModel& Session::show() {
  update_display(ed, false);
  idle_work(ed);
  return screen();
}

RowHistory::RowHistory(Session& s, int row) : s_(s), row_(row) {
  // The hook captures this, so the destructor must clear it; copying is deleted for the same
  // reason.
  s.console.after_write = [this] { states.push_back({s_.console.output.size(), s_.screen().row(row_)}); };
}

RowHistory::~RowHistory() { s_.console.after_write = nullptr; }

size_t RowHistory::find(const std::string& text, size_t from) const {
  // Trailing blanks are trimmed: "ab  " searches for "ab". An all-blank text becomes empty and
  // matches the first state from `from`.
  std::string shown = text.substr(0, text.find_last_not_of(' ') + 1);
  for (size_t i = from; i < states.size(); ++i)
    if (states[i].text.find(shown) != std::string::npos) return i;
  return std::string::npos;
}

bool records_whole(Editor& ed) {
  for (Screen* screen = ed.first_screen; screen; screen = screen->next) {
    int row = 0;
    for (Window* w = screen->first_window; w; w = w->next) {
      // Each window must start one row below the previous window's rows: windows of 10 and 12 rows
      // start at 0 and 11.
      if (w->top_row != row || w->rows < 0) return false;
      row += w->rows + 1;
      Buffer* b = w->buffer;
      auto on_ring = [&](const Line* target) {
        if (target == b->header) return true;
        for (Line* l = b->first_line(); l != b->header; l = l->next)
          if (l == target) return true;
        return false;
      };
      if (!on_ring(w->point.line) || w->point.offset < 0 || w->point.offset > w->point.line->used()) return false;
      if (!on_ring(w->top_line)) return false;
      for (const Position& m : w->marks)
        if (m.line && (!on_ring(m.line) || m.offset > m.line->used())) return false;
    }
    // Only the first screen's total height is checked, and it may equal either its own rows or the
    // terminal's.
    if (row != screen->rows && screen == ed.first_screen && row != ed.term.rows) return false;
  }
  // Every line's next must point back to it, and its used bytes must fit its size.
  for (Buffer* b = ed.buffer_list; b; b = b->next)
    for (Line* l = b->header->next; l != b->header; l = l->next)
      if (l->next->prev != l || l->used() > l->size()) return false;
  return true;
}

std::string value_of(Session& s, const std::string& expression) {
  // The set's status is ignored, so a failing expression leaves whatever %r already held.
  ignore(run_command_line(s.ed, "set %r " + expression));
  return read_user_variable(s.ed, "r");
}

}  // namespace bp::test
