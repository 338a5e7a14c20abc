#include "files/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "commands/buffer_commands.h"
#include "display/display.h"
#include "display/message_line.h"
#include "files/buffer_names.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "system/guarded_copy.h"
#include "system/journal_files.h"
#include "system/os.h"
#include "text/buffers.h"
#include "text/characters.h"
#include "text/journal_log.h"
#include "text/line_edit.h"

namespace bp {

namespace {

constexpr std::string_view JOURNAL_SUFFIX = ".journal";
constexpr std::string_view KEPT_SUFFIX = ".kept";
// A snapshot goes in pieces no larger than this.
constexpr size_t SNAPSHOT_PIECE = size_t{16} << 20;
// The file may grow to this many times the text (and this much more)
// before it is compacted into a snapshot.
constexpr int64_t COMPACT_FACTOR = 4;
constexpr int64_t COMPACT_SLACK = int64_t{1} << 20;
// A journal's file is reserved ahead by its own size, at least the first
// and at most the last of these at a time: a typed key then costs a copy,
// a small journal stays small, and a large one grows in few steps.
constexpr int64_t RESERVE_FIRST = int64_t{64} << 10;
constexpr int64_t RESERVE_MOST = int64_t{16} << 20;

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string number_text(int64_t value) { return std::to_string(value); }
int64_t integer_of(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// A host name as a part of a file name.
std::string name_safe(std::string text) {
  for (char& c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) c = '_';
  return text.empty() ? "host" : text;
}

std::string header_for(const Buffer& buffer, bool snapshot) {
  std::string header;
  add_header_value(header, "file", buffer.file_name.empty() ? "" : absolute_path(buffer.file_name));
  add_header_value(header, "buffer", buffer.name);
  add_header_value(header, "modes", number_text(buffer.modes));
  add_header_value(header, "crlf", buffer.crlf ? "1" : "0");
  add_header_value(header, "no-final-line-end", buffer.no_final_line_end ? "1" : "0");
  const DiskStamp& disk = buffer.disk;
  bool stamped = disk.known && disk.file_name == buffer.file_name;
  add_header_value(header, "existed", stamped && disk.existed ? "1" : "0");
  add_header_value(header, "device", number_text(static_cast<int64_t>(disk.device)));
  add_header_value(header, "inode", number_text(static_cast<int64_t>(disk.inode)));
  add_header_value(header, "size", number_text(disk.size));
  add_header_value(header, "mtime", number_text(disk.modified_ns));
  add_header_value(header, "pid", number_text(process_id()));
  add_header_value(header, "host", host_name());
  add_header_value(header, "time", number_text(buffer.journal.started));
  add_header_value(header, "snapshot", snapshot ? "1" : "0");
  return header;
}

template <typename F>
void each_whole_line(const Buffer& buffer, F f) {
  for (const Line* line = buffer.narrowed_top; line; line = line->next) f(*line);
  for (const Line* line = buffer.header->next; line != buffer.header; line = line->next) f(*line);
  for (const Line* line = buffer.narrowed_bottom; line; line = line->next) f(*line);
}

// The whole text, narrowed lines too, as snapshot records; its size.
int64_t encode_snapshot(std::string& out, const Buffer& buffer) {
  std::string piece;
  bool first = true;
  int64_t size = 0;
  auto emit = [&] {
    encode_journal_record(out, first ? JournalKind::snapshot : JournalKind::more, 0, 0, piece);
    first = false;
    piece.clear();
  };
  each_whole_line(buffer, [&](const Line& line) {
    piece.append(view_of(line));
    piece += '\n';
    size += line.used() + 1;
    if (piece.size() >= SNAPSHOT_PIECE) emit();
  });
  if (first || !piece.empty()) emit();
  return size;
}

void refuse_journal(Editor& ed, Buffer& buffer, const char* why) {
  buffer.journal.discard();
  buffer.journal.needs_snapshot = true;
  message_write(ed, "%%No journal of unsaved edits for %s: %s", buffer.name, why);
}

// A new journal file for the buffer, locked, with its header and, when the
// text is not its file's, the whole text.
bool create_journal(Editor& ed, Buffer& buffer, JournalLog& log) {
  std::string base = ed.journal.directory + "/" + name_safe(host_name()) + "." + number_text(process_id()) + ".";
  int fd = -1;
  std::string path;
  for (int tries = 0; tries < 1000; ++tries) {
    path = base + number_text(++ed.journal.serial) + std::string(JOURNAL_SUFFIX);
    fd = create_private_file(path);
    if (fd != -EEXIST) break;
  }
  if (fd < 0) {
    refuse_journal(ed, buffer, "it cannot be created");
    return false;
  }
  if (!try_lock_file(fd)) {
    delete_file(path);
    ::close(fd);
    refuse_journal(ed, buffer, "it cannot be locked");
    return false;
  }
  log.fd = fd;
  log.path = path;
  ed.journal.new_entries = true;
  std::string start(JOURNAL_MAGIC);
  encode_journal_record(start, JournalKind::header, 0, 0, header_for(buffer, log.needs_snapshot));
  if (log.needs_snapshot) {
    log.text_size = encode_snapshot(start, buffer);
    log.pending.clear();  // the snapshot holds them
  }
  start += log.pending;
  log.pending.swap(start);
  return true;
}

// The mapping covers at least end bytes, its space reserved.
bool reserve_up_to(JournalLog& log, int64_t end) {
  if (log.map_refused) return false;
  if (log.map && end <= log.reserved) return true;
  int64_t step = std::clamp<int64_t>(log.reserved, RESERVE_FIRST, RESERVE_MOST);
  int64_t size = log.reserved + step;
  if (size < end) size = (end + step - 1) / step * step;
  char* map = nullptr;
  if (reserve_file_space(log.fd, size)) map = map_file_shared(log.fd, size, log.map, log.reserved);
  if (!map) {
    log.unmap(true);
    return false;
  }
  log.map = map;
  log.reserved = size;
  return true;
}

// Puts the pending records after those in the file: copied into the
// mapping where it can be, written where it cannot. A long run of them (a
// paste) is written into its reserved space, which costs less than
// faulting its pages in one by one.
bool put_pending(JournalLog& log) {
  constexpr size_t written_from = 32 * 1024;
  int64_t end = log.written + static_cast<int64_t>(log.pending.size());
  bool copied = false;
  if (reserve_up_to(log, end) && log.pending.size() < written_from) {
    copied = guarded_copy(log.map + log.written, log.pending.data(), log.pending.size());
    if (!copied) log.unmap(true);  // a page refused by a full disk may refuse again: no more copies
  }
  if (!copied && !write_fully_at(log.fd, log.pending, log.written)) return false;
  log.written = end;
  log.pending.clear();
  return true;
}

// What two logs have on disk changes places; what they hold to write stays.
void swap_files(JournalLog& one, JournalLog& other) {
  std::swap(one.fd, other.fd);
  std::swap(one.path, other.path);
  std::swap(one.written, other.written);
  std::swap(one.map, other.map);
  std::swap(one.reserved, other.reserved);
  std::swap(one.map_refused, other.map_refused);
}

// A new journal holds the whole text as it is now, under the header of now;
// the old goes only once the new is durable. False when the new one could
// not be made, and the old is as it was.
bool start_again(Editor& ed, Buffer& buffer) {
  JournalLog& log = buffer.journal;
  JournalLog old;
  swap_files(old, log);
  log.pending.clear();
  log.needs_snapshot = true;
  bool ok = create_journal(ed, buffer, log);
  // fdatasync writes out the pages copied through the mapping too (Linux).
  ok = ok && put_pending(log) && sync_file_data(log.fd) == 0;
  if (ok) {
    sync_directory(ed.journal.directory);  // the new name is durable before the old goes
    return true;                           // old removes its file as it ends
  }
  log.discard();
  swap_files(old, log);
  return false;
}

// The journal grew past its bound: it starts again as a snapshot. Should
// that fail, the old one still holds every change.
void compact(Editor& ed, Buffer& buffer) { start_again(ed, buffer); }

}  // namespace

std::string start_journals(Editor& ed) {
  std::string directory;
  if (auto state = environment("XDG_STATE_HOME"); state && !state->empty() && (*state)[0] == '/') directory = *state;
  else if (auto home = environment("HOME"); home && !home->empty()) directory = *home + "/.local/state";
  else return "";
  directory += "/brindlepen/journal";
  std::string why;
  if (!make_private_directory(directory, why)) return "No journal of unsaved edits (" + why + ": " + directory + ")";
  ed.journal.directory = directory;
  ed.journal.active = ed.settings.journal;
  return "";
}

void write_journals(Editor& ed) {
  if (!ed.journal.active) return;
  bool wrote = false;
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    JournalLog& log = buffer->journal;
    if (buffer->modes & MODE_CRYPT) {
      if (log.open() || !log.pending.empty()) {
        log.discard();
        log.needs_snapshot = true;
      }
      log.changed = false;
      continue;
    }
    if (!log.changed) continue;
    log.changed = false;
    if (!log.open() && !create_journal(ed, *buffer, log)) continue;
    if (log.pending.empty()) continue;
    if (!put_pending(log)) {
      refuse_journal(ed, *buffer, "it cannot be written");
      continue;
    }
    wrote = true;
    if (log.written > COMPACT_FACTOR * std::max<int64_t>(log.text_size, 0) + COMPACT_SLACK) compact(ed, *buffer);
  }
  if (wrote && ed.journal.sync_due_ns == 0) ed.journal.sync_due_ns = steady_nanoseconds() + 1000000000;
}

int journal_sync_wait_ms(Editor& ed) {
  if (ed.journal.sync_due_ns == 0) return -1;
  int64_t left = ed.journal.sync_due_ns - steady_nanoseconds();
  return left <= 0 ? 0 : static_cast<int>((left + 999999) / 1000000);
}

void sync_journals(Editor& ed) {
  // On Linux fdatasync writes out the pages copied through a shared mapping
  // as well as those written: the mapped journals need no msync.
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next)
    if (buffer->journal.open()) sync_file_data(buffer->journal.fd);
  // A new journal's name must survive a power cut as well as its records.
  if (ed.journal.new_entries) sync_directory(ed.journal.directory);
  ed.journal.new_entries = false;
  ed.journal.sync_due_ns = 0;
}

void set_journalling(Editor& ed, bool on) {
  ed.settings.journal = on;
  ed.journal.active = on && !ed.journal.directory.empty();
  if (on) return;
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    buffer->journal.discard();
    buffer->journal.needs_snapshot = true;
  }
  ed.journal.sync_due_ns = 0;
}

void journal_saved(Buffer& buffer, bool whole_text) {
  JournalLog& log = buffer.journal;
  log.discard();
  log.needs_snapshot = !whole_text || (buffer.modes & MODE_CRYPT) != 0;
  log.started = 0;
  log.text_size = buffer.disk.size;
}

void journal_file_renamed(Editor& ed, Buffer& buffer) {
  JournalLog& log = buffer.journal;
  // The file under its new name is not the text the changes were made to.
  log.needs_snapshot = true;
  if (log.open() && !start_again(ed, buffer)) refuse_journal(ed, buffer, "it cannot be written");
}

namespace {

// A journal file as found in the directory.
struct FoundJournal {
  std::string path;
  std::string refusal;  // why it is not trusted; empty when it is
  UniqueFd fd;
  int64_t size = 0;
  JournalContents contents;
};

int64_t journal_size_limit(Editor& ed) {
  int64_t memory = ed.memory_available ? ed.memory_available() : INT64_MAX;
  return std::min<int64_t>(memory / 2, int64_t{1} << 40);
}

// Opens a journal (never through a link) and reads its header, or the
// whole of it; refused when it is not the user's own regular file, is
// larger than the memory could hold, or is no journal.
bool inspect(Editor& ed, const std::string& path, bool whole, FoundJournal& found) {
  found.path = path;
  int fd = open_not_following(path);
  if (fd < 0) {
    found.refusal = fd == -ELOOP ? "a symbolic link" : "it cannot be opened";
    return false;
  }
  found.fd = UniqueFd(fd);
  FileFacts facts = file_facts(fd);
  if (facts.kind != FileFacts::Kind::regular) found.refusal = "not a regular file";
  else if (facts.owner != effective_user()) found.refusal = "another user's file";
  else if (facts.size > journal_size_limit(ed)) found.refusal = "too large";
  if (!found.refusal.empty()) return false;
  found.size = facts.size;
  std::string bytes;
  if (!read_from_start(fd, bytes, whole ? facts.size : std::min<int64_t>(facts.size, 65536))) {
    found.refusal = "it cannot be read";
    return false;
  }
  found.contents = decode_journal(bytes);
  if (!found.contents.is_journal) {
    found.refusal = "not a journal";
    return false;
  }
  return true;
}

bool is_own_journal(Editor& ed, const std::string& path) {
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next)
    if (buffer->journal.path == path) return true;
  return false;
}

bool snapshot_first(const JournalContents& contents) {
  return !contents.records.empty() && contents.records.front().kind == JournalKind::snapshot;
}

// Applies a change to text held as lines; false when it does not fit.
bool apply_to_lines(std::vector<std::string>& lines, const JournalRecord& record) {
  if (record.line < 1 || record.line > static_cast<int64_t>(lines.size()) + 1 || record.offset < 0) return false;
  size_t at = static_cast<size_t>(record.line - 1);
  size_t offset = static_cast<size_t>(record.offset);
  std::string_view text = record.text;
  if (record.kind == JournalKind::insertion) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
      size_t end = text.find('\r', start);
      pieces.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    if (at == lines.size()) {
      // At the end text is whole lines; a last piece without its break is a line too.
      if (pieces.back().empty()) pieces.pop_back();
      lines.insert(lines.end(), pieces.begin(), pieces.end());
      return offset == 0;
    }
    std::string& line = lines[at];
    if (offset > line.size()) return false;
    std::string tail = line.substr(offset);
    line.resize(offset);
    line += pieces.front();
    for (size_t i = 1; i < pieces.size(); ++i)
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + i), pieces[i]);
    lines[at + pieces.size() - 1] += tail;
    return true;
  }
  if (record.kind != JournalKind::deletion) return false;
  while (!text.empty()) {
    if (at >= lines.size()) return false;
    std::string& line = lines[at];
    if (offset > line.size()) return false;
    if (offset == line.size()) {
      if (text.front() != '\r') return false;
      if (at + 1 == lines.size()) {
        if (!line.empty()) return false;
        lines.pop_back();  // an empty last line goes whole
      } else {
        line += lines[at + 1];
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at + 1));
      }
      text.remove_prefix(1);
      continue;
    }
    size_t run = std::min(text.size(), line.size() - offset);
    if (line.compare(offset, run, text.substr(0, run)) != 0) return false;
    line.erase(offset, run);
    text.remove_prefix(run);
  }
  return true;
}

// The text a journal holding its whole base recovers; false when a change
// does not fit.
bool recovered_lines(const JournalContents& contents, std::vector<std::string>& lines) {
  std::string whole;
  size_t index = 0;
  for (; index < contents.records.size(); ++index) {
    const JournalRecord& record = contents.records[index];
    if (record.kind != (index == 0 ? JournalKind::snapshot : JournalKind::more)) break;
    whole += record.text;
  }
  // Without a snapshot the text started empty (a new buffer).
  size_t start = 0;
  while (start < whole.size()) {
    size_t end = whole.find('\n', start);
    if (end == std::string::npos) return false;
    lines.push_back(whole.substr(start, end - start));
    start = end + 1;
  }
  for (; index < contents.records.size(); ++index)
    if (!apply_to_lines(lines, contents.records[index])) return false;
  return true;
}

// Puts lines into a new buffer, marked changed, its journal to start with them.
Buffer* recovered_buffer(Editor& ed, const std::string& name, const std::vector<std::string>& lines,
                         const std::string& header) {
  Buffer* buffer = find_buffer(ed, make_buffer_name_unique(ed, name.empty() ? "recovered" : name), true, 0);
  if (!buffer) return nullptr;
  for (const std::string& line : lines)
    if (append_line(ed, *buffer, line) != TRUE) return nullptr;
  buffer->active = true;
  buffer->modes = static_cast<int>(integer_of(header_value(header, "modes"))) & ~MODE_CRYPT;
  buffer->crlf = header_value(header, "crlf") == "1";
  buffer->flags |= BUFFER_CHANGED;
  buffer->journal.changed = true;  // its own journal holds it from the next write
  buffer->journal.started = integer_of(header_value(header, "time"));
  return buffer;
}

// Moves a journal where reading its file finds it no more.
std::string keep_aside(const std::string& path) {
  std::string kept = path + std::string(KEPT_SUFFIX);
  return rename_file(path, kept) ? kept : path;
}

// Drops an ended editor's journal once this editor's own holds its text.
void retire(Editor& ed, const std::string& path) {
  write_journals(ed);
  sync_journals(ed);
  delete_file(path);
}

Line* line_numbered(Editor& ed, int64_t number) {
  if (number < 1) return nullptr;
  Line* line = line_at_number(ed, number);
  return line_number_of(ed, line) == number ? line : nullptr;
}

// Whether text stands at a place of the current buffer, as a deletion took it.
bool text_stands_at(Editor& ed, Line* line, int offset, std::string_view text) {
  Buffer& buffer = *ed.current_buffer;
  while (!text.empty()) {
    if (line == buffer.header) return false;
    std::string_view bytes = view_of(*line);
    if (offset == static_cast<int>(bytes.size())) {
      if (text.front() != '\r' || (line->next == buffer.header && !bytes.empty())) return false;
      text.remove_prefix(1);
      line = line->next;
      offset = 0;
      continue;
    }
    size_t run = std::min(text.size(), bytes.size() - static_cast<size_t>(offset));
    if (bytes.substr(static_cast<size_t>(offset), run) != text.substr(0, run)) return false;
    text.remove_prefix(run);
    offset += static_cast<int>(run);
  }
  return true;
}

// Replays the changes on the current buffer through the primitives; false
// at the first that does not fit.
bool replay_changes(Editor& ed, const JournalContents& contents) {
  Buffer& buffer = *ed.current_buffer;
  if (snapshot_first(contents)) {
    std::vector<std::string> lines;
    if (!recovered_lines(contents, lines)) return false;
    while (!buffer.empty()) remove_line(ed, buffer.first_line());
    for (const std::string& line : lines) {
      ed.point() = {buffer.header, 0};
      if ((line.empty() ? insert_newline(ed) : insert_bytes(ed, line)) != TRUE) return false;
    }
    return true;
  }
  for (const JournalRecord& record : contents.records) {
    Line* line = line_numbered(ed, record.line);
    if (!line) return false;
    int used = line == buffer.header ? 0 : line->used();
    if (record.offset < 0 || record.offset > used) return false;
    ed.point() = {line, record.offset};
    Status status;
    if (record.kind == JournalKind::insertion) {
      status = insert_recorded(ed, record.text);
    } else if (record.kind == JournalKind::deletion) {
      if (!text_stands_at(ed, line, record.offset, record.text)) return false;
      status = delete_chars(ed, static_cast<int64_t>(record.text.size()), false);
    } else {
      return false;
    }
    if (status != TRUE) return false;
  }
  return true;
}

bool same_file_as_read(const Buffer& buffer, const std::string& header) {
  const DiskStamp& disk = buffer.disk;
  bool existed = header_value(header, "existed") == "1";
  if (!disk.known || disk.existed != existed) return false;
  if (!existed) return true;
  return header_value(header, "device") == number_text(static_cast<int64_t>(disk.device)) &&
         header_value(header, "inode") == number_text(static_cast<int64_t>(disk.inode)) &&
         header_value(header, "size") == number_text(disk.size) &&
         header_value(header, "mtime") == number_text(disk.modified_ns);
}

std::string from_time(const std::string& header) { return local_time_text(integer_of(header_value(header, "time"))); }

}  // namespace

void offer_recovery(Editor& ed) {
  if (!ed.current_window || ed.current_window->buffer != ed.current_buffer) return;
  Buffer& buffer = *ed.current_buffer;
  if (!buffer.journal.recovery_due) return;
  buffer.journal.recovery_due = false;
  if (!ed.journal.active || buffer.file_name.empty() || (buffer.modes & MODE_CRYPT)) return;
  std::string file = absolute_path(buffer.file_name);
  for (const DirectoryEntry& entry : list_directory(ed.journal.directory, "")) {
    if (entry.directory || !ends_with(entry.name, JOURNAL_SUFFIX)) continue;
    std::string path = ed.journal.directory + "/" + entry.name;
    if (is_own_journal(ed, path)) continue;
    FoundJournal found;
    if (!inspect(ed, path, false, found)) {
      message_write(ed, "%%Journal %s refused: %s", entry.name, found.refusal);
      continue;
    }
    if (header_value(found.contents.header, "file") != file) continue;
    if (!try_lock_file(found.fd.get())) {
      message_write(ed, "[Another editor (process %s on %s) has unsaved changes to %s]",
                    header_value(found.contents.header, "pid"), header_value(found.contents.header, "host"),
                    buffer.name);
      continue;
    }
    if (!inspect(ed, path, true, found)) {
      message_write(ed, "%%Journal %s refused: %s", entry.name, found.refusal);
      continue;
    }
    const std::string header = found.contents.header;
    if (found.contents.records.empty()) {
      delete_file(path);  // nothing was changed
      continue;
    }
    if (!same_file_as_read(buffer, header)) {
      std::vector<std::string> lines;
      std::string kept = keep_aside(path);
      if (snapshot_first(found.contents) && recovered_lines(found.contents, lines)) {
        Buffer* copy = recovered_buffer(ed, buffer.name, lines, header);
        if (copy) {
          retire(ed, kept);
          message_write(ed, "[Changed on disk since: the unsaved text is in buffer %s]", copy->name);
          return;
        }
      }
      message_write(ed, "[Changed on disk since: unsaved changes kept in %s]", kept);
      return;
    }
    update_display(ed, false);  // the file as read shows behind the question
    Status answer = prompt_yes_no(
        ed, "Unsaved changes to " + buffer.name + " from " + from_time(header) + " were recovered..apply them");
    if (answer != TRUE) {
      message_write(ed, "[Changes kept: delete %s to drop them]", path);
      return;
    }
    undo_boundary(ed);
    if (!replay_changes(ed, found.contents)) {
      std::string kept = keep_aside(path);
      buffer.flags &= ~BUFFER_CHANGED;
      ignore(read_into_buffer(ed, buffer.file_name, false));
      message_write(ed, "%%The unsaved changes do not fit %s: kept in %s", buffer.file_name, kept);
      return;
    }
    undo_boundary(ed);
    ed.point() = {buffer.first_line(), 0};
    ed.current_window->top_line = buffer.first_line();
    ed.current_window->flags |= WINDOW_FORCE | WINDOW_HARD | WINDOW_MODE;
    retire(ed, path);
    message_write(ed, found.contents.torn ? "[Unsaved changes recovered; a damaged end was left out]"
                                          : "[Unsaved changes recovered]");
    return;
  }
}

Status recover_journals(Editor& ed) {
  if (ed.journal.directory.empty()) {
    message_write(ed, "%%No journal directory");
    return FALSE;
  }
  std::vector<std::string> listing;
  std::vector<std::string> retired;
  for (const DirectoryEntry& entry : list_directory(ed.journal.directory, "")) {
    bool kept = ends_with(entry.name, KEPT_SUFFIX);
    if (entry.directory || !(kept || ends_with(entry.name, JOURNAL_SUFFIX))) continue;
    std::string path = ed.journal.directory + "/" + entry.name;
    if (is_own_journal(ed, path)) continue;
    FoundJournal found;
    if (!inspect(ed, path, false, found)) {
      listing.push_back("refused, " + found.refusal + ": " + entry.name);
      continue;
    }
    const std::string header = found.contents.header;
    std::string file = header_value(header, "file");
    // What became of it first, then whose it is, so a narrow window shows what matters.
    std::string about = ": buffer " + header_value(header, "buffer") + ", " +
                        (file.empty() ? std::string("no file") : "file " + file) + ", from " + from_time(header) +
                        ", process " + header_value(header, "pid") + " on " + header_value(header, "host") + ", " +
                        entry.name;
    if (!try_lock_file(found.fd.get())) {
      listing.push_back("in use by a running editor" + about);
      continue;
    }
    if (kept) {
      listing.push_back("kept aside, its file changed since" + about);
      continue;
    }
    if (!file.empty()) {
      listing.push_back("read the file to recover it" + about);
      continue;
    }
    std::vector<std::string> lines;
    if (!inspect(ed, path, true, found) || !recovered_lines(found.contents, lines)) {
      listing.push_back("damaged, left as it is" + about);
      continue;
    }
    Buffer* buffer = recovered_buffer(ed, header_value(header, "buffer"), lines, header);
    if (!buffer) {
      listing.push_back("not recovered" + about);
      continue;
    }
    listing.push_back("recovered into buffer " + buffer->name + about);
    retired.push_back(path);
  }
  for (const std::string& path : retired) retire(ed, path);
  if (listing.empty()) listing.push_back("No journals of unsaved edits in " + ed.journal.directory);
  Buffer* list = find_buffer(ed, "journals", true, 0);
  if (!list || clear_buffer(ed, *list) != TRUE) return FALSE;
  for (const std::string& line : listing)
    if (append_line(ed, *list, printable_text(line)) != TRUE) return FALSE;
  list->active = true;
  list->modes |= MODE_VIEW;
  return switch_to_buffer(ed, *list);
}

}  // namespace bp
