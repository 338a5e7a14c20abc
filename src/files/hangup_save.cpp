#include "files/hangup_save.h"

#include "files/encryption.h"
#include "files/file_writer.h"
#include "input/editor_record.h"
#include "system/disk_files.h"
#include "system/os.h"
#include "text/characters.h"
#include "text/columns.h"

namespace bp {

namespace {

// Gives the written file the name base.save, or the first free
// base.save.N, in the directory; the system's error number, or 0.
int name_save_file(const std::string& written, const std::string& directory, const std::string& base,
                   std::string& path) {
  std::string place = directory;
  if (!place.empty() && place.back() != '/') place += '/';
  for (int i = 0; i < 100; ++i) {
    path = place;
    path.append(base).append(".save");
    if (i > 0) path.append(".").append(std::to_string(i));
    int error = rename_to_new_name(written, path);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

std::string save_name_for(const Buffer& buffer) {
  std::string base = buffer.file_name.empty() ? std::string() : last_component(buffer.file_name);
  if (base.empty()) {
    // A buffer name is not a path: "../up" must stay in the directory chosen.
    base = buffer.name;
    for (char& c : base)
      if (c == '/') c = '_';
  }
  return base;
}

// A name as the screen shows it: a control byte as ^X, a byte that is not
// UTF-8, a C1 control and a mark or control of writing direction by its
// value (<202E>), so that a name cannot break the report's lines or
// reorder what a terminal shows of them.
std::string shown_by_value(std::string_view text) {
  const ColumnRule rule{8, false, true};
  std::string shown;
  for (int at = 0; at < static_cast<int>(text.size());) {
    CharacterShape shape = shape_at(text, at, rule);
    unsigned char first = static_cast<unsigned char>(text[static_cast<size_t>(at)]);
    switch (shape.form) {
      case CharacterForm::hex: shown += hex_form(shape.code); break;
      case CharacterForm::tab:
      case CharacterForm::control:
        shown += '^';
        shown += static_cast<char>(first ^ 0x40);
        break;
      default: shown.append(text.substr(static_cast<size_t>(at), static_cast<size_t>(shape.end - at))); break;
    }
    at = shape.end;
  }
  return shown;
}

}  // namespace

std::vector<SavedText> save_changed_buffers(Editor& ed) {
  std::vector<SavedText> saved;
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    if (!(buffer->flags & BUFFER_CHANGED) || (buffer->flags & BUFFER_INVISIBLE)) continue;
    std::string base = save_name_for(*buffer);
    std::vector<std::string> places;
    if (!buffer->file_name.empty()) places.push_back(directory_part(buffer->file_name));
    places.push_back("");
    if (auto home = environment("HOME"); home && !home->empty()) places.push_back(*home);
    places.push_back("/tmp");
    SavedText entry{buffer->name, {}, {}};
    if (!start_cipher(ed, *buffer)) {
      entry.why = "it is encrypted and has no key";
      saved.push_back(entry);
      continue;
    }
    for (const std::string& place : places) {
      // Written under a temporary name and named .save only when whole, so
      // a save cut short (SIGKILL, a full disk) never stands as if complete.
      TemporaryFile made;
      if (made.create(place) != 0) continue;
      int64_t lines = 0;
      FileIO& io = ed.file_io;
      Cipher start = io.cipher;  // each try starts the stream afresh
      std::string path;
      if (write_buffer_lines(ed, *buffer, made.fd(), lines) != 0 || sync_file(made.fd()) != 0 ||
          made.descriptor().close() != 0 || name_save_file(made.name(), place, base, path) != 0) {
        io.cipher = start;
        continue;
      }
      made.keep();
      sync_directory(place);
      entry.path = path;
      break;
    }
    saved.push_back(entry);
  }
  return saved;
}

void report_saved_texts(const std::vector<SavedText>& saved) {
  for (const SavedText& entry : saved) {
    std::string line = "brindlepen: buffer " + shown_by_value(entry.buffer_name);
    if (!entry.path.empty()) line += " saved in " + shown_by_value(entry.path) + "\n";
    else if (!entry.why.empty()) line += " could not be saved: " + entry.why + "\n";
    else line += " could not be saved\n";
    write_error_output(line);
  }
}

}  // namespace bp
