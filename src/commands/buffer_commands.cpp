/*
 * Commands that choose, cycle, kill, pop up, rename and unmark buffers, and build the "[Buffers]"
 * listing. switch_to_buffer is their shared path: exit hook, attach, a first-time read of the
 * buffer's file, show, then the buffer hook. default_buffer walks the buffer list round from the
 * one after the current, skipping invisible buffers; it gives both the name offered at each buffer
 * prompt and each step of next_buffer. For select and pop, the f flag makes the chosen buffer
 * invisible.
 */
#include "commands/buffer_commands.h"

#include <cstdint>
#include <string>

#include "display/display.h"
#include "display/message_line.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "input/pop_up.h"
#include "input/prompts.h"
#include "text/buffers.h"
#include "text/line_edit.h"
#include "windows/windows.h"

namespace bp {

namespace {

std::string mode_letters_of(int modes) {
  std::string out;
  // One character per mode bit: that mode's letter when the bit is set, '.' when not, so the
  // string is always MODE_COUNT long.
  for (int i = 0; i < MODE_COUNT; ++i) out += (modes & (1 << i)) ? mode_letters[i] : '.';
  return out;
}

std::string default_name(Editor& ed) {
  Buffer* fallback = default_buffer(ed);
  // "main" is offered when no other visible buffer exists.
  return fallback ? fallback->name : "main";
}

}  // namespace

Status switch_to_buffer(Editor& ed, Buffer& buffer) {
  ignore(ed.hook_runner(ed.hooks.exit_buffer_hook, false, 1));
  attach_buffer(ed, buffer);
  if (!buffer.active) {
    // Refused because another editor holds the file, the buffer stays empty
    // but tied to it: a save must ask before writing over the file.
    if (read_into_buffer(ed, buffer.file_name, !(buffer.modes & MODE_VIEW)) == ABORT) buffer.flags |= BUFFER_TRUNCATED;
    // Point goes to the first line and the buffer becomes active, so later switches do not read
    // the file again.
    buffer.point = {buffer.first_line(), 0};
    buffer.active = true;
  }
  show_attached_buffer(ed);
  ignore(ed.hook_runner(ed.hooks.buffer_hook, false, 1));
  return TRUE;
}

Status discard_changes(Editor& ed, Buffer& buffer) {
  if (!has_unsaved_changes(buffer)) return TRUE;
  Status answer = prompt_yes_no(ed, "Discard changes");
  if (answer == TRUE) mark_saved(buffer);
  return answer;
}

Buffer* default_buffer(Editor& ed) {
  Buffer* current = ed.current_buffer;
  // Starts after the current buffer and wraps to the list head; reaching the current buffer again
  // ends the walk, so the current buffer is never returned, and nullptr means every other buffer
  // is invisible.
  Buffer* candidate = current->next ? current->next : ed.buffer_list;
  while (candidate != current) {
    if (!(candidate->flags & BUFFER_INVISIBLE)) return candidate;
    candidate = candidate->next ? candidate->next : ed.buffer_list;
  }
  return nullptr;
}

Status select_buffer(Editor& ed, bool f, int) {
  Buffer* buffer = prompt_buffer(ed, "Use buffer", default_name(ed), true);
  if (!buffer) return ABORT;
  if (f) buffer->flags |= BUFFER_INVISIBLE;
  return switch_to_buffer(ed, *buffer);
}

Status next_buffer(Editor& ed, bool f, int n) {
  if (!f) n = 1;
  if (n < 1) return FALSE;
  // Whole rounds of the visible buffers end where they began.
  int visible = 0;
  for (Buffer* b = ed.buffer_list; b; b = b->next) visible += (b->flags & BUFFER_INVISIBLE) ? 0 : 1;
  // With 3 visible buffers and n = 7, n becomes 6 % 3 + 1 = 1: the same buffer seven steps would
  // reach. Only done from a visible buffer, since from an invisible one the first step leaves it
  // for good.
  if (visible > 0 && !(ed.current_buffer->flags & BUFFER_INVISIBLE) && n > visible) n = (n - 1) % visible + 1;
  Status status = TRUE;
  for (; n > 0 && status == TRUE; --n) {
    Buffer* next = default_buffer(ed);
    if (!next) return FALSE;
    status = switch_to_buffer(ed, *next);
  }
  return status;
}

Status delete_buffer(Editor& ed, bool, int) {
  Buffer* buffer = prompt_buffer(ed, "Kill buffer", default_name(ed), true);
  if (!buffer) return ABORT;
  // Only a buffer that is in no window and is not running is asked about; otherwise it goes
  // straight to delete_buffer_record.
  if (buffer->window_count == 0 && buffer->exec_count == 0) {
    Status answer = discard_changes(ed, *buffer);
    if (answer != TRUE) return answer;
  }
  return delete_buffer_record(ed, *buffer);
}

Status pop_buffer(Editor& ed, bool f, int) {
  Buffer* buffer = prompt_buffer(ed, "Pop buffer", default_name(ed), true);
  if (!buffer) return ABORT;
  if (f) buffer->flags |= BUFFER_INVISIBLE;
  return pop_up_listing(ed, *buffer);
}

Status name_buffer(Editor& ed, bool, int) {
  std::string reply;
  while (true) {
    // One byte more than the limit is allowed, and the name is then cut to the limit; a name held
    // by another buffer asks again, while the current buffer's own name is accepted.
    if (prompt_reply(ed, "Change buffer name to: ", reply, static_cast<int>(BUFFER_NAME_LIMIT) + 1) != TRUE)
      return FALSE;
    Buffer* other = find_buffer(ed, reply, false, 0);
    if (!other || other == ed.current_buffer) break;
  }
  ed.current_buffer->name = reply.substr(0, BUFFER_NAME_LIMIT);
  mark_mode_lines(ed);
  message_erase(ed);
  return TRUE;
}

Status build_buffer_list(Editor& ed, bool show_invisible) {
  Buffer* list = find_buffer(ed, "[Buffers]", true, BUFFER_INVISIBLE);
  if (!list) return FALSE;
  // The old listing is marked saved before clear_buffer empties it.
  mark_saved(*list);
  Status status = clear_buffer(ed, *list);
  if (status != TRUE) return status;
  list->file_name.clear();
  auto add = [&](const std::string& text) { return append_line(ed, *list, text) == TRUE; };
  if (!add("ACTN   Modes       Size Buffer          File") || !add("---- ---------  ------- --------------- ----") ||
      !add("     " + mode_letters_of(ed.global_modes) + "         Global Modes"))
    return FALSE;
  for (Buffer* b = ed.buffer_list; b; b = b->next) {
    if ((b->flags & BUFFER_INVISIBLE) && !show_invisible) continue;
    std::string line;
    line += b->active ? '@' : ' ';
    line += (b->flags & BUFFER_CHANGED) ? '*' : ' ';
    line += (b->flags & BUFFER_TRUNCATED) ? '#' : ' ';
    line += (b->flags & BUFFER_NARROWED) ? '<' : ' ';
    line += ' ';
    line += mode_letters_of(b->modes);
    line += ' ';
    int64_t size = 0;
    // Each line counts its bytes plus one for its line break: lines "ab" and "" give 3 + 1 = 4.
    for (Line* l = b->first_line(); l != b->header; l = l->next) size += l->used() + 1;
    std::string digits = std::to_string(size);
    if (digits.size() < 7) line += std::string(7 - digits.size(), ' ');
    line += digits;
    line += ' ' + b->name + ' ';
    if (!b->file_name.empty()) {
      // The file name starts at column 40, or just after the buffer name when the line is already
      // longer.
      if (line.size() < 40) line += std::string(40 - line.size(), ' ');
      line += b->file_name;
    }
    if (!add(line)) return FALSE;
  }
  return TRUE;
}

Status list_buffers(Editor& ed, bool f, int) {
  Status status = build_buffer_list(ed, f);
  if (status != TRUE) return status;
  // find_buffer gives the "[Buffers]" buffer that build_buffer_list has just filled.
  return pop_up_buffer(ed, *find_buffer(ed, "[Buffers]", true, BUFFER_INVISIBLE));
}

Status unmark_buffer(Editor& ed, bool, int) {
  mark_saved(*ed.current_buffer);
  mark_mode_lines(ed);
  return TRUE;
}

}  // namespace bp
