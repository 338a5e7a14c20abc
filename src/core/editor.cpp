#include "core/editor.h"

namespace bp {

Editor::Editor(Console& console) : term(console) {}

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
