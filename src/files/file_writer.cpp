#include "files/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "display/message_line.h"
#include "files/journal.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "system/os.h"

namespace bp {

namespace {

const char* reason(int error) { return std::strerror(error); }

void cannot_open(Editor& ed, const std::string& file_name, const char* why) {
  message_write(ed, "Cannot open file for writing: %s: %s", file_name, why);
}

void write_error(Editor& ed, const std::string& file_name, int error) {
  message_write(ed, "Write I/O error: %s: %s", file_name, reason(error));
}

// The bytes the buffer takes as a file.
int64_t file_size_of(const Editor& ed, const Buffer& buffer) {
  int64_t size = 0;
  int64_t line_end = static_cast<int64_t>(line_end_for(ed, buffer).size());
  for (Line* line = buffer.first_line(); line != buffer.header; line = line->next) size += line->used() + line_end;
  if (!buffer.empty() && ends_without_line_end(buffer)) size -= line_end;
  return size;
}

// A file that does not exist yet: made new, and removed again when the
// write fails, so a failure leaves nothing behind.
Status write_new_file(Editor& ed, const Buffer& buffer, const std::string& file_name, const std::string& target,
                      int64_t& lines) {
  UniqueFd created;
  if (int error = create_new_file(target, created)) {
    cannot_open(ed, file_name, reason(error));
    return FALSE;
  }
  int fd = created.get();
  TemporaryFile made;
  made.adopt(std::move(created), target);
  int error = write_buffer_lines(ed, buffer, fd, lines);
  if (!error) error = sync_file(fd);
  if (!error) error = made.descriptor().close();
  if (error) {
    write_error(ed, file_name, error);
    return FALSE;
  }
  made.keep();
  return TRUE;
}

// A FIFO or a terminal: the bytes go into it; there is nothing to replace.
Status write_into_device(Editor& ed, const Buffer& buffer, const std::string& file_name, const std::string& target,
                         bool append, int64_t& lines) {
  UniqueFd out;
  if (int error = open_existing_for_writing(target, append, out)) {
    cannot_open(ed, file_name, error == ENXIO ? "no process is reading it" : reason(error));
    return FALSE;
  }
  int error = write_buffer_lines(ed, buffer, out.get(), lines);
  if (!error) error = out.close();
  if (error) {
    write_error(ed, file_name, error);
    return FALSE;
  }
  return TRUE;
}

// Runs the cipher over the first size bytes of the file, so that what is
// appended continues its stream: read back whole with the key, the file
// gives the appended text as it was. The system's error number, or 0.
int continue_cipher(Editor& ed, const std::string& target, int64_t size) {
  UniqueFd in;
  if (int error = open_for_reading(target, in)) return error;
  std::string chunk(1 << 18, '\0');
  while (size > 0) {
    size_t got = 0;
    size_t want = static_cast<size_t>(std::min<int64_t>(size, static_cast<int64_t>(chunk.size())));
    if (int error = read_some(in.get(), chunk.data(), want, got)) return error;
    if (got == 0) break;  // shorter than it was a moment ago: what is there is the stream
    ed.file_io.cipher.apply(reinterpret_cast<unsigned char*>(chunk.data()), got);
    size -= static_cast<int64_t>(got);
  }
  return 0;
}

// Adds the text after the file's bytes. With encryption on, the cipher is
// first carried over the bytes already there, so the file stays one stream;
// the room is reserved before a byte is added, and a failure cuts the file
// back to the length it had.
Status append_to_file(Editor& ed, const Buffer& buffer, const std::string& file_name, const std::string& target,
                      int64_t& lines) {
  UniqueFd out;
  if (int error = open_existing_for_writing(target, false, out)) {
    cannot_open(ed, file_name, reason(error));
    return FALSE;
  }
  int fd = out.get();
  int64_t old_size = file_facts(fd).size;
  if (ed.file_io.crypt_active) {
    if (int error = continue_cipher(ed, target, old_size)) {
      message_write(ed, "Cannot append to an encrypted file that cannot be read: %s: %s", file_name, reason(error));
      return FALSE;
    }
  }
  int error = reserve_space(fd, old_size + file_size_of(ed, buffer));
  if (!error) error = seek_to(fd, old_size);
  if (!error) error = write_buffer_lines(ed, buffer, fd, lines);
  if (!error) error = sync_file(fd);
  if (error) {
    truncate_file(fd, old_size);
    write_error(ed, file_name, error);
    return FALSE;
  }
  if ((error = out.close())) {
    message_write(ed, "Error closing file: %s: %s", file_name, reason(error));
    return FALSE;
  }
  return TRUE;
}

// A copy of the file's bytes in a private place, to put back if rewriting
// the file in place fails; none when no copy can be made.
TemporaryFile copy_aside(const std::string& target, const FileFacts& facts) {
  UniqueFd original;
  if (open_for_reading(target, original) != 0) return {};
  for (const std::string& place : {private_cache_directory(), std::string("/tmp")}) {
    if (place.empty()) continue;
    TemporaryFile copy;
    if (copy.create(place, "saved-") != 0) continue;
    if (copy_bytes(original.get(), copy.fd(), facts.size) == 0) return copy;
  }
  return {};
}

// Rewrites the file where it lies, keeping its links, owner and group. The
// new size is reserved before a byte changes, the old bytes are kept aside,
// and the file is cut to its new length only once all the text is in it.
Status write_in_place(Editor& ed, const Buffer& buffer, const std::string& file_name, const std::string& target,
                      const FileFacts& facts, int64_t& lines) {
  UniqueFd out;
  if (int error = open_existing_for_writing(target, false, out)) {
    cannot_open(ed, file_name, reason(error));
    return FALSE;
  }
  int fd = out.get();
  int64_t new_size = file_size_of(ed, buffer);
  if (int error = reserve_space(fd, new_size)) {
    truncate_file(fd, facts.size);
    write_error(ed, file_name, error);
    return FALSE;
  }
  TemporaryFile copy = copy_aside(target, facts);
  int error = write_buffer_lines(ed, buffer, fd, lines);
  if (!error) error = truncate_file(fd, new_size);
  if (!error) error = sync_file(fd);
  if (!error) error = out.close();
  if (!error) return TRUE;
  bool restored = copy.fd() >= 0 && out.valid() && copy_bytes(copy.fd(), fd, facts.size) == 0 &&
                  truncate_file(fd, facts.size) == 0 && sync_file(fd) == 0;
  if (restored || facts.size == 0) write_error(ed, file_name, error);
  else message_write(ed, "Write I/O error: %s: %s; the file could not be put back", file_name, reason(error));
  return FALSE;
}

enum class SafeSave { done, failed, not_possible };

// Writes a new file beside the old one and renames it over it once every
// byte is on disk. Not possible when the directory takes no new file or the
// new file cannot have the old one's owner and group.
SafeSave write_by_rename(Editor& ed, const Buffer& buffer, const std::string& file_name, const std::string& target,
                         const FileFacts& facts, int64_t& lines) {
  TemporaryFile temporary;
  if (temporary.create(directory_part(target)) != 0) return SafeSave::not_possible;
  FileFacts made = file_facts(temporary.fd());
  if ((made.owner != facts.owner || made.group != facts.group) &&
      set_owner(temporary.fd(), facts.owner, facts.group) != 0)
    return SafeSave::not_possible;
  // Without its extended attributes (a POSIX ACL among them) the file
  // would change its permissions silently; where they cannot be given to
  // the new file, the old one is rewritten instead.
  if (copy_extended_attributes(target, temporary.fd()) != 0) return SafeSave::not_possible;
  set_mode(temporary.fd(), facts.mode);
  int error = write_buffer_lines(ed, buffer, temporary.fd(), lines);
  if (!error) error = sync_file(temporary.fd());
  if (!error) error = temporary.descriptor().close();
  if (error) {
    write_error(ed, file_name, error);
    return SafeSave::failed;
  }
  if (rename_file(temporary.name(), target) != 0) {
    message_write(ed, "[Wrote %D line%s, saved as %s]", lines, plural(lines), temporary.name());
    temporary.keep();
    return SafeSave::failed;
  }
  temporary.keep();
  sync_directory(directory_part(target));
  return SafeSave::done;
}

const char* refusal_for(FileFacts::Kind kind) {
  switch (kind) {
    case FileFacts::Kind::directory: return reason(EISDIR);
    case FileFacts::Kind::socket: return "a socket is not a file";
    case FileFacts::Kind::block_device: return "a block device is not a file";
    case FileFacts::Kind::other: return "not a regular file";
    default: return nullptr;
  }
}

}  // namespace

std::string_view line_end_for(const Editor& ed, const Buffer& buffer) {
  if (!ed.settings.lterm.empty()) return ed.settings.lterm;
  return buffer.crlf ? "\r\n" : "\n";
}

bool ends_without_line_end(const Buffer& buffer) {
  // Where narrowing hides lines below, the last line in view has its line
  // end in the file.
  return buffer.no_final_line_end && !buffer.narrowed_bottom;
}

int write_buffer_lines(Editor& ed, const Buffer& buffer, int fd, int64_t& lines) {
  FileIO& io = ed.file_io;
  std::string_view line_end = line_end_for(ed, buffer);
  bool open_end = ends_without_line_end(buffer);
  io.begin_write(fd);
  lines = 0;
  int error = 0;
  for (Line* line = buffer.first_line(); line != buffer.header && error == 0; line = line->next) {
    bool last = line->next == buffer.header;
    error = io.write_line(line->text(), static_cast<size_t>(line->used()), last && open_end ? "" : line_end);
    if (error == 0) ++lines;
  }
  if (error == 0) error = io.flush();
  io.end_write();
  return error;
}

void stamp_buffer(Buffer& buffer, const std::string& file_name, const FileFacts& facts) {
  DiskStamp& stamp = buffer.disk;
  stamp.known = facts.kind == FileFacts::Kind::regular || !facts.exists();
  stamp.existed = facts.exists();
  stamp.file_name = file_name;
  stamp.device = facts.device;
  stamp.inode = facts.inode;
  stamp.size = facts.size;
  stamp.modified_ns = facts.modified_ns;
}

bool changed_on_disk(const Buffer& buffer, const std::string& file_name, const FileFacts& facts) {
  const DiskStamp& stamp = buffer.disk;
  if (!stamp.known || stamp.file_name != file_name || !facts.exists()) return false;
  if (!stamp.existed) return true;
  return stamp.device != facts.device || stamp.inode != facts.inode || stamp.size != facts.size ||
         stamp.modified_ns != facts.modified_ns;
}

Status write_buffer(Editor& ed, Buffer& buffer, const std::string& file_name, bool append) {
  std::string target = resolve_links(file_name);
  FileFacts facts = file_facts(target);
  if (facts.error) {
    cannot_open(ed, file_name, reason(facts.error));
    return FALSE;
  }
  if (const char* refusal = refusal_for(facts.kind)) {
    cannot_open(ed, file_name, refusal);
    return FALSE;
  }
  if (facts.kind == FileFacts::Kind::regular && !may_write(target)) {
    cannot_open(ed, file_name, reason(EACCES));
    return FALSE;
  }
  if (!append && changed_on_disk(buffer, file_name, facts)) {
    Status answer = prompt_yes_no(ed, "File " + file_name + " changed on disk since it was read..write it out");
    if (answer != TRUE) {
      message_write(ed, "[Aborted]");
      return answer == ABORT ? ABORT : FALSE;
    }
  }
  message_write(ed, "[Writing...]");
  int64_t lines = 0;
  Status status = FALSE;
  bool device = facts.kind == FileFacts::Kind::fifo || facts.kind == FileFacts::Kind::character_device;
  if (!facts.exists()) {
    status = write_new_file(ed, buffer, file_name, target, lines);
  } else if (device) {
    status = write_into_device(ed, buffer, file_name, target, append, lines);
  } else if (append) {
    status = append_to_file(ed, buffer, file_name, target, lines);
  } else {
    SafeSave safe = SafeSave::not_possible;
    // A new file renamed over the old one would lose the old one's other
    // links and, made by someone else, its owner.
    bool renaming_keeps_the_file = facts.links == 1 && (facts.owner == effective_user() || effective_user() == 0);
    if (ed.settings.ssave && renaming_keeps_the_file)
      safe = write_by_rename(ed, buffer, file_name, target, facts, lines);
    if (safe == SafeSave::not_possible) status = write_in_place(ed, buffer, file_name, target, facts, lines);
    else status = safe == SafeSave::done ? TRUE : FALSE;
  }
  if (status != TRUE) return status;
  if (!device && (!append || buffer.disk.file_name == file_name)) stamp_buffer(buffer, file_name, file_facts(target));
  if (!device && !append) journal_saved(buffer, !(buffer.flags & BUFFER_NARROWED));
  message_write(ed, "[Wrote %D line%s]", lines, plural(lines));
  return TRUE;
}

}  // namespace bp
