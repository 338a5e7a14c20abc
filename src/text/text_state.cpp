/*
 * Sets up the text layer's state, measuring memory through the system by default, and on
 * destruction frees every listed screen, then every buffer.
 */
#include "text/text_state.h"

#include "system/os.h"

namespace bp {

TextState::TextState() : memory_available([] { return available_memory(); }) {
  // Tracked, undo_start is moved by edits as marks are, so it stays on live text.
  tracked_positions.push_back(&undo_start);
}

TextState::~TextState() {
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
