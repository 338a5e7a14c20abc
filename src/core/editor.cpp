#include "core/editor.h"

#include "core/command_table.h"
#include "core/commands.h"
#include "display/message_line.h"
#include "macro/tokens.h"
#include "system/os.h"

namespace bp {

Editor::Editor(Console& console) : term(console), commands(command_table()) {
  show_message = [this](std::string_view text, bool forced) { message_show(*this, text, forced); };
  evaluate_token = [this](const std::string& token) { return bp::evaluate_token(*this, token); };
  memory_available = [] { return available_memory(); };
  keys.meta_prefix = meta_prefix;
  keys.ctlx_prefix = ctlx_prefix;
  tracked_positions.push_back(&undo_start);
}

CommandFunction Editor::command_named(std::string_view name) const { return command_by_name(name); }

Editor::~Editor() {
  while (first_screen) {
    Screen* next = first_screen->next;
    delete first_screen;
    first_screen = next;
  }
  while (buffer_list) {
    Buffer* next = buffer_list->next;
    delete buffer_list;
    buffer_list = next;
  }
}

}  // namespace bp
