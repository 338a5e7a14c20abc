#include "core/editor.h"

#include "display/message_line.h"

namespace bp {

Editor::Editor(Console& console) : term(console) {
  show_message = [this](std::string_view text, bool forced) { message_show(*this, text, forced); };
}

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
