#include "files/file_commands.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "commands/buffer_commands.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/buffer_names.h"
#include "files/encryption.h"
#include "files/file_io.h"
#include "files/file_writer.h"
#include "files/journal.h"
#include "files/locking.h"
#include "input/editor_record.h"
#include "input/pop_up.h"
#include "input/prompts.h"
#include "system/os.h"
#include "text/buffers.h"
#include "text/line_edit.h"
#include "text/refusals.h"
#include "windows/windows.h"

namespace bp {

namespace {

const char* prefix_for(FileResult result) {
  if (result == FileResult::error) return "I/O ERROR, ";
  if (result == FileResult::no_memory) return "OUT OF MEMORY, ";
  return "";
}

// A line made from file text, linked before `before`.
bool link_new_line(Editor& ed, std::string_view text, Line* before) {
  Line* line = allocate_line(ed, static_cast<int>(text.size()));
  if (!line) return false;
  if (!text.empty()) std::memcpy(line->text(), text.data(), text.size());
  link_line_before(ed, line, before);
  return true;
}

// A line read from a file, linked before `before`: a long line keeps the
// storage it was gathered in, so it is never held twice.
bool take_line(Editor& ed, FileIO& io, std::string_view text, Line* before) {
  if (!io.line_is_gathered() || text.size() < (1u << 16)) return link_new_line(ed, text, before);
  size_t capacity = 0;
  unsigned char* storage = io.take_gathered(capacity);
  // Trim the spare room; large blocks give it back to the system in place.
  if (auto* trimmed = static_cast<unsigned char*>(std::realloc(storage, text.size()))) {
    storage = trimmed;
    capacity = text.size();
  }
  if (capacity > static_cast<size_t>(INT_MAX)) {
    std::free(storage);
    return false;
  }
  Line* line = Line::adopt(ed.line_pool, storage, static_cast<int>(text.size()), static_cast<int>(capacity));
  if (!line) {
    std::free(storage);
    return false;
  }
  link_line_before(ed, line, before);
  return true;
}

// A file whose every ended line ends in CR LF is a CR LF file: one CR
// before each LF belongs to the line end, and the buffer writes it back so.
// In any other file each CR is a byte of its line.
bool drop_carriage_returns(const FileIO& io, Line* first, Line* end) {
  if (io.crlf_lines == 0 || io.lf_lines != 0) return false;
  for (Line* line = first; line != end; line = line->next) {
    if (line->next == end && io.last_line_unterminated) break;
    line->set_used(line->used() - 1);  // a line just read, not yet seen by any window
  }
  return true;
}

std::optional<std::string> ask_file(Editor& ed, const char* prompt) {
  auto name = prompt_file_name(ed, prompt);
  if (!name || name->empty()) return std::nullopt;
  return name;
}

// Reads the named file, or the open file fd when it is not -1.
Status read_text_into_buffer(Editor& ed, const std::string& file_name, bool lock, int fd) {
  Buffer& buffer = *ed.current_buffer;
  // Everything that can be refused comes before the buffer is emptied, so an
  // aborted read never leaves an empty buffer bound to the real file.
  if (lock && lock_file(ed, file_name) == ABORT) return ABORT;
  Status answer = discard_changes(ed, buffer);
  if (answer != TRUE) return answer;
  Status status = set_up_key(ed);
  if (status != TRUE) return status;
  status = clear_buffer(ed, buffer);
  if (status != TRUE) return status;
  buffer.flags &= ~(BUFFER_INVISIBLE | BUFFER_TRUNCATED);
  mark_saved(buffer);
  buffer.file_name = file_name;
  buffer.crlf = false;
  buffer.no_final_line_end = false;
  ignore(ed.hook_runner(ed.hooks.read_hook, false, 1));

  FileIO& io = ed.file_io;
  FileResult result = fd >= 0 ? io.open_descriptor(ed, fd, file_name) : io.open_read(ed, file_name);
  int64_t count = 0;
  if (result == FileResult::not_found) {
    stamp_buffer(buffer, file_name, FileFacts{});
    message_write(ed, "[New file]");
  } else if (result == FileResult::error) {
    // Nothing could be read: a later save must ask before replacing the file.
    buffer.flags |= BUFFER_TRUNCATED;
  } else {
    message_write(ed, "[Reading file]");
    std::string_view text;
    while ((result = io.read_line(ed, text)) == FileResult::ok) {
      if (!take_line(ed, io, text, buffer.header)) {
        result = FileResult::no_memory;
        break;
      }
      ++count;
    }
    stamp_buffer(buffer, file_name, io.facts);
    buffer.crlf = drop_carriage_returns(io, buffer.first_line(), buffer.header);
    buffer.no_final_line_end = result == FileResult::end && io.last_line_unterminated;
    io.close();
    if (result == FileResult::error || result == FileResult::no_memory) buffer.flags |= BUFFER_TRUNCATED;
    message_write(ed, "[%sRead %D line%s]", prefix_for(result), count, plural(count));
  }
  // A journal replays changes on the file as read: a text that is not all
  // of it, or no file's at all, goes into the journal whole.
  buffer.journal.text_size = buffer.disk.size;
  buffer.journal.needs_snapshot = fd >= 0 || (buffer.flags & BUFFER_TRUNCATED) || (buffer.modes & MODE_CRYPT);
  // Edited without a lock: the user should know, more than the line count.
  if (lock && !ed.locks.warning.empty()) message_write(ed, "[Not locked: %s]", ed.locks.warning);
  buffer.point = {buffer.first_line(), 0};
  show_buffer_from_top(ed, buffer);
  buffer.journal.recovery_due = fd < 0 && !buffer.journal.needs_snapshot;
  return result == FileResult::not_found || result == FileResult::error ? FALSE : TRUE;
}

}  // namespace

Status read_into_buffer(Editor& ed, const std::string& file_name, bool lock) {
  return read_text_into_buffer(ed, file_name, lock, -1);
}

Status read_output_into_buffer(Editor& ed, int fd) { return read_text_into_buffer(ed, "", false, fd); }

Status replace_text_from_output(Editor& ed, int fd) {
  Buffer& buffer = *ed.current_buffer;
  FileIO& io = ed.file_io;
  io.crypt_active = false;
  if (io.open_descriptor(ed, fd, "the output") != FileResult::ok) return FALSE;
  io.memory_budget /= 2;  // the journal's record of what goes in is a second copy of it
  // The new lines go in after the old ones as they are read, and the old
  // ones go only once the file has been read whole; what is out of view in
  // a narrowed buffer stays as it is.
  Line* last_old = buffer.header->prev;
  FileResult result;
  std::string_view text;
  while ((result = io.read_line(ed, text)) == FileResult::ok) {
    if (!take_line(ed, io, text, buffer.header)) {
      result = FileResult::no_memory;
      break;
    }
  }
  if (result != FileResult::end) {
    io.close();
    while (buffer.header->prev != last_old) release_line(ed, buffer.header->prev);
    return FALSE;
  }
  // A CR LF buffer gave its lines with CR LF and takes them back without.
  if (buffer.crlf) drop_carriage_returns(io, last_old->next, buffer.header);
  io.close();
  // Both go in the undo log: the new lines as put in, the old as taken out.
  mark_changed(ed, WINDOW_HARD);
  record_inserted_lines(ed, last_old->next, buffer.header);
  if (last_old != buffer.header) {
    Line* line = buffer.header->next;
    while (true) {
      Line* next = line->next;
      bool was_last = line == last_old;
      remove_line(ed, line);
      if (was_last) break;
      line = next;
    }
  }
  show_buffer_from_top(ed, buffer);
  return TRUE;
}

Status insert_file_lines(Editor& ed, const std::string& file_name) {
  Buffer& buffer = *ed.current_buffer;
  Window& window = *ed.current_window;
  mark_changed(ed, 0);
  buffer.flags &= ~BUFFER_INVISIBLE;
  FileIO& io = ed.file_io;
  FileResult result = io.open_read(ed, file_name);
  if (result == FileResult::not_found) {
    message_write(ed, "[No such file]");
    return FALSE;
  }
  if (result != FileResult::ok) return FALSE;
  io.memory_budget /= 2;  // the journal's record of what goes in is a second copy of it
  message_write(ed, "[Inserting file]");
  Status status = set_up_key(ed);
  if (status != TRUE) {
    io.close();
    return status;
  }
  mark_changed(ed, WINDOW_HARD);
  bool was_empty = buffer.empty();
  Line* before = window.point.line->prev;
  window.point = {before, 0};
  window.marks.fill(window.point);
  int64_t count = 0;
  std::string_view text;
  while ((result = io.read_line(ed, text)) == FileResult::ok) {
    if (!link_new_line(ed, text, window.point.line->next)) {
      result = FileResult::no_memory;
      break;
    }
    window.point.line = window.point.line->next;
    ++count;
  }
  drop_carriage_returns(io, before->next, window.point.line->next);
  // An empty buffer has no ending of its own: it takes the file's, so a
  // file inserted whole is written back as it was.
  if (was_empty && result == FileResult::end) buffer.no_final_line_end = io.last_line_unterminated;
  record_inserted_lines(ed, before->next, window.point.line->next);
  io.close();
  window.marks[0] = {window.marks[0].line->next, 0};
  if (result == FileResult::error || result == FileResult::no_memory) buffer.flags |= BUFFER_TRUNCATED;
  message_write(ed, "[%sInserted %D line%s]", prefix_for(result), count, plural(count));
  window.point = {window.point.line->next, 0};
  window.flags |= WINDOW_MODE | WINDOW_HARD;
  buffer.point = window.point;
  buffer.marks = window.marks;
  buffer.first_column = window.first_column;
  return result == FileResult::error ? FALSE : TRUE;
}

Status find_file_buffer(Editor& ed, const std::string& file_name, bool lock) {
  for (Buffer* b = ed.buffer_list; b; b = b->next) {
    if ((b->flags & BUFFER_INVISIBLE) || b->file_name != file_name) continue;
    ignore(switch_to_buffer(ed, *b));
    Window& window = *ed.current_window;
    Line* top = window.point.line;
    for (int i = 0; i < window.rows / 2 && top->prev != b->header; ++i) top = top->prev;
    window.top_line = top;
    window.flags |= WINDOW_MODE | WINDOW_HARD;
    message_write(ed, "[Old buffer]");
    return TRUE;
  }
  std::string name = buffer_name_from_file(file_name);
  while (find_buffer(ed, name, false, 0)) {
    name = make_buffer_name_unique(ed, name);
    std::string reply;
    Status status = prompt_reply(ed, "Buffer name[" + name + "]: ", reply, static_cast<int>(BUFFER_NAME_LIMIT) + 1);
    if (status == ABORT) return ABORT;
    if (!reply.empty()) name = reply.substr(0, BUFFER_NAME_LIMIT);
  }
  Buffer* buffer = find_buffer(ed, name, true, 0);
  if (!buffer) {
    message_write(ed, "Cannot create buffer");
    return FALSE;
  }
  ignore(switch_to_buffer(ed, *buffer));
  return read_into_buffer(ed, file_name, lock);
}

Status write_buffer_to_file(Editor& ed, const std::string& file_name, bool append) {
  ignore(ed.hook_runner(ed.hooks.write_hook, false, 1));
  Status status = set_up_key(ed);
  if (status != TRUE) return status;
  return write_buffer(ed, *ed.current_buffer, file_name, append);
}

Status read_file(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  auto name = ask_file(ed, "Read file");
  if (!name) return FALSE;
  return read_into_buffer(ed, *name, true);
}

Status insert_file(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  auto name = ask_file(ed, "Insert file");
  if (!name) return FALSE;
  Line* before = ed.point().line->prev;
  Status status = insert_file_lines(ed, *name);
  if (ed.settings.yankflag) ed.point() = {before->next, 0};
  return status;
}

Status find_file(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  auto name = ask_file(ed, "Find file");
  if (!name) return FALSE;
  return find_file_buffer(ed, *name, true);
}

Status view_file(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  auto name = ask_file(ed, "View file");
  if (!name) return FALSE;
  Status status = find_file_buffer(ed, *name, false);
  if (status == TRUE) {
    ed.current_buffer->modes |= MODE_VIEW;
    mark_mode_lines(ed);
  }
  return status;
}

namespace {

// Another file than the buffer's own that write-file would replace.
bool replaces_another_file(const Buffer& buffer, const std::string& file_name) {
  if (file_name == buffer.file_name) return false;
  FileFacts facts = file_facts(resolve_links(file_name));
  if (facts.kind != FileFacts::Kind::regular) return false;
  const DiskStamp& own = buffer.disk;
  bool same = !buffer.file_name.empty() && own.known && own.existed && own.file_name == buffer.file_name &&
              own.device == facts.device && own.inode == facts.inode;
  return !same;
}

}  // namespace

Status write_file(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  auto name = ask_file(ed, "Write file");
  if (!name) return FALSE;
  // Typed, the name may be a slip that would lose another file; a command
  // line names its file on purpose.
  if (!ed.macro.executing && replaces_another_file(*ed.current_buffer, *name)) {
    Status answer = prompt_yes_no(ed, "File exists..overwrite");
    if (answer != TRUE) {
      message_write(ed, "[Aborted]");
      return answer;
    }
  }
  Status status = write_buffer_to_file(ed, *name, false);
  if (status == TRUE) {
    ed.current_buffer->file_name = *name;
    mark_saved(*ed.current_buffer);
    mark_mode_lines(ed);
  }
  return status;
}

Status append_file(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  auto name = ask_file(ed, "Append file");
  if (!name) return FALSE;
  // The buffer's own file is no more current than it was: the changed flag
  // stays, so leaving still asks and a save still writes.
  return write_buffer_to_file(ed, *name, true);
}

Status save_file(Editor& ed, bool, int) {
  Buffer& buffer = *ed.current_buffer;
  if (buffer.modes & MODE_VIEW) return refuse_in_view_mode(ed);
  if (!(buffer.flags & BUFFER_CHANGED)) return TRUE;
  if (buffer.file_name.empty()) {
    message_write(ed, "No file name");
    return FALSE;
  }
  for (auto [flag, question] : {std::pair{BUFFER_TRUNCATED, "Truncated file..write it out"},
                                std::pair{BUFFER_NARROWED, "Narrowed Buffer..write it out"}}) {
    if ((buffer.flags & flag) && prompt_yes_no(ed, question) != TRUE) {
      message_write(ed, "[Aborted]");
      return FALSE;
    }
  }
  Status status = write_buffer_to_file(ed, buffer.file_name, false);
  if (status == TRUE) {
    buffer.flags &= ~BUFFER_TRUNCATED;
    mark_saved(buffer);
    mark_mode_lines(ed);
  }
  return status;
}

Status change_file_name(Editor& ed, bool, int) {
  if (ed.restricted) return refuse_restricted(ed);
  std::string reply;
  Status status = prompt_reply(ed, "Name: ", reply, FILE_NAME_REPLY_SIZE);
  if (status == ABORT) return ABORT;
  ed.current_buffer->file_name = reply;
  journal_file_renamed(ed, *ed.current_buffer);
  mark_mode_lines(ed);
  ed.current_buffer->modes &= ~MODE_VIEW;
  return TRUE;
}

Status show_files(Editor& ed, bool, int) {
  std::string reply;
  if (prompt_reply(ed, "Directory to show: ", reply, 128) == ABORT) return ABORT;
  Buffer* list = find_buffer(ed, "File List", true, BUFFER_INVISIBLE);
  if (!list || clear_buffer(ed, *list) != TRUE) {
    message_write(ed, "Can not display file list");
    return FALSE;
  }
  message_write(ed, "[Building File List]");
  for (const std::string& name : file_names_for(reply))
    if (append_line(ed, *list, name) != TRUE) return FALSE;
  Status status = pop_up_buffer(ed, *list);
  message_erase(ed);
  return status;
}

}  // namespace bp
