#include "files/hangup_save.h"

#include "core/editor.h"
#include "files/encryption.h"
#include "files/file_writer.h"
#include "system/disk_files.h"
#include "system/os.h"

namespace bp {

namespace {

// Creates base.save, or the first free base.save.N, in the directory.
int create_save_file(const std::string& directory, const std::string& base, std::string& path) {
  std::string place = directory;
  if (!place.empty() && place.back() != '/') place += '/';
  for (int i = 0; i < 100; ++i) {
    path = place;
    path.append(base).append(".save");
    if (i > 0) path.append(".").append(std::to_string(i));
    int fd = create_new_file(path, 0600);
    if (fd >= 0 || fd != -EEXIST) return fd;
  }
  return -EEXIST;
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
      std::string path;
      int fd = create_save_file(place, base, path);
      if (fd < 0) continue;
      TemporaryFile made;
      made.adopt(UniqueFd(fd), path);
      int64_t lines = 0;
      FileIO& io = ed.file_io;
      Cipher start = io.cipher;  // each try starts the stream afresh
      if (write_buffer_lines(ed, *buffer, fd, lines) != FileResult::ok || sync_file(fd) != 0 ||
          made.descriptor().close() != 0) {
        io.cipher = start;
        continue;
      }
      made.keep();
      entry.path = path;
      break;
    }
    saved.push_back(entry);
  }
  return saved;
}

void report_saved_texts(const std::vector<SavedText>& saved) {
  for (const SavedText& entry : saved) {
    std::string line = "brindlepen: buffer " + entry.buffer_name;
    if (!entry.path.empty()) line += " saved in " + entry.path + "\n";
    else if (!entry.why.empty()) line += " could not be saved: " + entry.why + "\n";
    else line += " could not be saved\n";
    write_error_output(line);
  }
}

}  // namespace bp
