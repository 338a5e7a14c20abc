#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/editor.h"
#include "display/message_line.h"

namespace bp {

namespace {

// Large transfers: reading and writing run at the speed of the disk.
constexpr size_t TRANSFER_SIZE = 1 << 18;

const char* reason(int error) { return std::strerror(error); }

}  // namespace

FileIO::~FileIO() {
  if (fd_ >= 0) ::close(fd_);
}

FileResult FileIO::open_read(Editor& ed, const std::string& name) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Non-blocking, so that opening a FIFO does not hang the editor.
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error_number = errno;
    if (errno == ENOENT) return FileResult::not_found;
    message_write(ed, "[Cannot read %s: %s]", name, reason(errno));
    return FileResult::error;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error_number = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    message_write(ed, "[Cannot read %s: %s]", name,
                  S_ISDIR(info.st_mode) ? reason(EISDIR) : "not a regular file");
    ::close(fd);
    return FileResult::error;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  writing_ = false;
  at_eof_ = false;
  read_error_ = false;
  input_start_ = input_end_ = 0;
  crlf_lines = lf_lines = 0;
  try {
    input_.resize(TRANSFER_SIZE);
  } catch (const std::bad_alloc&) {
    return FileResult::no_memory;
  }
  return FileResult::ok;
}

void FileIO::open_write_fd(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  error_number = 0;
  writing_ = true;
  output_.clear();
}

FileResult FileIO::open_write(Editor& ed, const std::string& name, bool append) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) {
    error_number = errno;
    message_write(ed, "[Cannot open %s for writing: %s]", name, reason(errno));
    return FileResult::error;
  }
  open_write_fd(fd);
  return FileResult::ok;
}

bool FileIO::fill() {
  if (input_start_ > 0 && input_start_ == input_end_) input_start_ = input_end_ = 0;
  while (true) {
    ssize_t got = ::read(fd_, input_.data() + input_end_, input_.size() - input_end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_number = errno;
      read_error_ = true;
      return false;
    }
    input_end_ += static_cast<size_t>(got);
    return got > 0;
  }
}

FileResult FileIO::read_line(Editor& ed, std::string_view& line) {
  if (at_eof_) return FileResult::end;
  line_.clear();
  bool assembling = false;
  while (true) {
    const unsigned char* start = input_.data() + input_start_;
    size_t available = input_end_ - input_start_;
    const void* found = available ? std::memchr(start, '\n', available) : nullptr;
    if (found) {
      size_t length = static_cast<size_t>(static_cast<const unsigned char*>(found) - start);
      input_start_ += length + 1;
      const char* text = reinterpret_cast<const char*>(start);
      if (assembling) {
        try {
          line_.append(text, length);
        } catch (const std::bad_alloc&) {
          return FileResult::no_memory;
        }
        line = line_;
      } else {
        line = std::string_view(text, length);
      }
      size_t end = line.size();
      while (end > 0 && line[end - 1] == '\r') --end;
      if (end < line.size()) ++crlf_lines;
      else ++lf_lines;
      line = line.substr(0, end);
      return FileResult::ok;
    }
    // No line end in what is buffered: keep it and read more.
    if (available) {
      try {
        line_.append(reinterpret_cast<const char*>(start), available);
      } catch (const std::bad_alloc&) {
        return FileResult::no_memory;
      }
      assembling = true;
    }
    input_start_ = input_end_ = 0;
    if (!fill()) {
      if (read_error_) {
        message_write(ed, "[File read error: %s]", reason(error_number));
        return FileResult::error;
      }
      if (line_.empty()) return FileResult::end;
      at_eof_ = true;
      size_t end = line_.size();
      while (end > 0 && line_[end - 1] == '\r') --end;
      line = std::string_view(line_).substr(0, end);
      return FileResult::ok;
    }
  }
}

bool FileIO::flush_output() {
  size_t done = 0;
  while (done < output_.size()) {
    ssize_t wrote = ::write(fd_, output_.data() + done, output_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      error_number = errno;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  output_.clear();
  return true;
}

FileResult FileIO::write_line(Editor& ed, const unsigned char* bytes, size_t count, std::string_view line_end) {
  try {
    output_.append(reinterpret_cast<const char*>(bytes), count);
    output_.append(line_end);
  } catch (const std::bad_alloc&) {
    return FileResult::no_memory;
  }
  if (output_.size() >= TRANSFER_SIZE && !flush_output()) {
    message_write(ed, "[Write I/O error: %s]", reason(error_number));
    return FileResult::error;
  }
  return FileResult::ok;
}

FileResult FileIO::sync(Editor& ed) {
  if (!flush_output()) {
    message_write(ed, "[Write I/O error: %s]", reason(error_number));
    return FileResult::error;
  }
  if (::fsync(fd_) != 0) {
    error_number = errno;
    message_write(ed, "[Write I/O error: %s]", reason(error_number));
    return FileResult::error;
  }
  return FileResult::ok;
}

FileResult FileIO::close(Editor& ed) {
  if (fd_ < 0) return FileResult::ok;
  bool ok = true;
  if (writing_ && !flush_output()) {
    message_write(ed, "[Write I/O error: %s]", reason(error_number));
    ok = false;
  }
  if (::close(fd_) != 0 && ok) {
    error_number = errno;
    message_write(ed, "[Error closing file: %s]", reason(errno));
    ok = false;
  }
  fd_ = -1;
  writing_ = false;
  line_.clear();
  line_.shrink_to_fit();
  input_.clear();
  input_.shrink_to_fit();
  return ok ? FileResult::ok : FileResult::error;
}

bool file_exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }

}  // namespace bp
