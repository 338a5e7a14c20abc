#include "files/hangup_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/editor.h"

namespace bp {

namespace {

int create_new(const std::string& base, std::string& name) {
  for (int i = 0; i < 100; ++i) {
    name = i == 0 ? base : base + "." + std::to_string(i);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void save_buffers_on_hangup(Editor& ed) {
  for (Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    if (!(buffer->flags & BUFFER_CHANGED) || (buffer->flags & BUFFER_INVISIBLE)) continue;
    std::string name;
    int fd = create_new((buffer->file_name.empty() ? buffer->name : buffer->file_name) + ".save", name);
    if (fd < 0) continue;
    std::string_view line_end = !ed.settings.lterm.empty() ? std::string_view(ed.settings.lterm)
                                : buffer->crlf                ? std::string_view("\r\n")
                                                              : std::string_view("\n");
    FileIO& io = ed.file_io;
    io.open_write_fd(fd);
    for (Line* line = buffer->first_line(); line != buffer->header; line = line->next)
      if (io.write_line(ed, line->text, static_cast<size_t>(line->used), line_end) != FileResult::ok) break;
    io.sync(ed);
    io.close(ed);
  }
}

}  // namespace bp
