/*
 * Keeps the editor's buffer list in name order and moves the current window from one buffer to
 * another. find_buffer looks a name up and can insert a new buffer in order. clear_buffer empties
 * a buffer's text and resets its point and marks; delete_buffer_record clears a buffer, then
 * unlinks and frees it. A switch takes two calls in order: attach_buffer lets go of the old buffer
 * and makes the new one current, then show_attached_buffer shows it in the window. Both calls
 * depend on each buffer's window_count matching the number of windows that show it.
 */
#include "text/buffers.h"

#include <new>

#include "text/journal_log.h"
#include "text/line_edit.h"
#include "text/notices.h"
#include "text/text_state.h"

namespace bp {

namespace {

void save_window_state(const Window& window, Buffer& buffer) {
  buffer.point = window.point;
  buffer.marks = window.marks;
  buffer.first_column = window.first_column;
}

void take_window_state(Window& window, const Position& point, const Marks& marks, int first_column) {
  window.point = point;
  window.marks = marks;
  window.first_column = first_column;
}

}  // namespace

Buffer* find_buffer(TextState& ed, const std::string& full_name, bool create, int flags) {
  // The name is cut before the lookup and before creation, so two names that agree up to the limit
  // find the same buffer.
  std::string name = full_name.substr(0, BUFFER_NAME_LIMIT);
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next)
    if (buffer->name == name) return buffer;
  if (!create) return nullptr;
  Buffer* buffer = nullptr;
  try {
    buffer = new Buffer;
  } catch (const std::bad_alloc&) {
    notice_forced(ed, "%%Out of memory");
    return nullptr;
  }
  buffer->name = name;
  buffer->flags = flags;
  buffer->modes = ed.global_modes;
  // The list stays in ascending name order. With buffers "a" and "c", the name "b" skips the head
  // branch, and the walk stops at "a" because "c" sorts after "b". A name already present never
  // reaches here, because the lookup returned it.
  if (!ed.buffer_list || ed.buffer_list->name > name) {
    buffer->next = ed.buffer_list;
    ed.buffer_list = buffer;
  } else {
    Buffer* after = ed.buffer_list;
    while (after->next && !(after->next->name > name)) after = after->next;
    buffer->next = after->next;
    after->next = buffer;
  }
  return buffer;
}

Status clear_buffer(TextState& ed, Buffer& buffer) {
  // The check comes first, so a refusal leaves the text, undo history and journal as they were.
  if (has_unsaved_changes(buffer)) return FALSE;
  buffer.undo.clear();  // a new text: undo never reaches back past this
  journal_text_replaced(buffer, true);
  mark_saved(buffer);
  while (buffer.header->next != buffer.header) release_line(ed, buffer.header->next);
  ed.column_cache.clear();  // the hidden lines go without the primitives
  buffer.drop_hidden_lines();
  buffer.point = {buffer.header, 0};
  buffer.marks = Marks{};
  buffer.first_column = 0;
  return TRUE;
}

void attach_buffer(TextState& ed, Buffer& buffer) {
  Window* window = ed.current_window;
  Buffer* old = ed.current_buffer;
  // Only the last window to leave copies its point and marks into the buffer; while other windows
  // still show it, they hold the live state. show_attached_buffer adds the matching count for the
  // new buffer, so the two calls go together.
  if (--old->window_count == 0) save_window_state(*window, *old);
  ed.current_buffer = &buffer;
}

void show_attached_buffer(TextState& ed) {
  Window* window = ed.current_window;
  Buffer& buffer = *ed.current_buffer;
  window->buffer = &buffer;
  window->top_line = buffer.header;
  window->flags |= WINDOW_MODE | WINDOW_FORCE | WINDOW_HARD;
  // With the post-increment, only the first window to show the buffer takes the buffer's saved
  // state.
  if (buffer.window_count++ == 0) {
    take_window_state(*window, buffer.point, buffer.marks, buffer.first_column);
  } else {
    // The first other window on each screen; a later screen's match wins.
    for (Screen* screen = ed.first_screen; screen; screen = screen->next) {
      for (Window* other = screen->first_window; other; other = other->next) {
        if (other != window && other->buffer == &buffer) {
          take_window_state(*window, other->point, other->marks, other->first_column);
          break;
        }
      }
    }
  }
}

bool has_unsaved_changes(const Buffer& buffer) {
  return !(buffer.flags & BUFFER_INVISIBLE) && (buffer.flags & BUFFER_CHANGED);
}

Status delete_buffer_record(TextState& ed, Buffer& buffer) {
  if (buffer.window_count > 0) {
    notice(ed, "Buffer is being displayed");
    return FALSE;
  }
  if (buffer.exec_count > 0) {
    notice(ed, "%%Can not kill an executing buffer");
    return FALSE;
  }
  Status status = clear_buffer(ed, buffer);
  if (status != TRUE) return status;
  // The hook runs before the buffer is unlinked and freed, so whatever it reaches can still read
  // the buffer.
  if (ed.forget_buffer) ed.forget_buffer(buffer);
  if (ed.undo_start_buffer == &buffer) ed.undo_start_buffer = nullptr;
  if (ed.buffer_list == &buffer) {
    ed.buffer_list = buffer.next;
  } else {
    // The walk expects the buffer to be in the list; it stops on the link that points to it.
    Buffer* before = ed.buffer_list;
    while (before->next != &buffer) before = before->next;
    before->next = buffer.next;
  }
  delete &buffer;
  return TRUE;
}

// Uses the same test as has_unsaved_changes, applied to every buffer.
bool any_changed_buffer(TextState& ed) {
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next)
    if ((buffer->flags & BUFFER_CHANGED) && !(buffer->flags & BUFFER_INVISIBLE)) return true;
  return false;
}

}  // namespace bp
