#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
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
  drop_gathered();
}

void FileIO::drop_gathered() {
  std::free(gathered_);
  gathered_ = nullptr;
  gathered_used_ = gathered_capacity_ = 0;
}

unsigned char* FileIO::take_gathered(size_t& capacity) {
  unsigned char* taken = gathered_;
  capacity = gathered_capacity_;
  gathered_ = nullptr;
  gathered_used_ = gathered_capacity_ = 0;
  return taken;
}

// Grows by half again each time; large blocks grow in place (the system
// remaps them), so a huge line costs about its own size.
bool FileIO::gather(const unsigned char* bytes, size_t count) {
  if (gathered_used_ + count > gathered_capacity_) {
    size_t capacity = std::max(gathered_used_ + count, gathered_capacity_ + gathered_capacity_ / 2 + 4096);
    auto* bigger = static_cast<unsigned char*>(std::realloc(gathered_, capacity));
    if (!bigger) return false;
    gathered_ = bigger;
    gathered_capacity_ = capacity;
  }
  std::memcpy(gathered_ + gathered_used_, bytes, count);
  gathered_used_ += count;
  return true;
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
  gathered_used_ = 0;
  auto finish = [&](std::string_view text, bool ended) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '\r') --end;
    if (ended) {
      if (end < text.size()) ++crlf_lines;
      else ++lf_lines;
    }
    line = text.substr(0, end);
  };
  while (true) {
    const unsigned char* start = input_.data() + input_start_;
    size_t available = input_end_ - input_start_;
    const void* found = available ? std::memchr(start, '\n', available) : nullptr;
    if (found) {
      size_t length = static_cast<size_t>(static_cast<const unsigned char*>(found) - start);
      input_start_ += length + 1;
      if (gathered_used_ == 0) {
        finish(std::string_view(reinterpret_cast<const char*>(start), length), true);
        return FileResult::ok;
      }
      if (!gather(start, length)) return FileResult::no_memory;
      finish(std::string_view(reinterpret_cast<const char*>(gathered_), gathered_used_), true);
      return FileResult::ok;
    }
    // No line end in what is buffered: keep it and read more.
    if (available && !gather(start, available)) return FileResult::no_memory;
    input_start_ = input_end_ = 0;
    if (!fill()) {
      if (read_error_) {
        message_write(ed, "[File read error: %s]", reason(error_number));
        return FileResult::error;
      }
      if (gathered_used_ == 0) return FileResult::end;
      at_eof_ = true;
      finish(std::string_view(reinterpret_cast<const char*>(gathered_), gathered_used_), false);
      return FileResult::ok;
    }
  }
}

bool FileIO::write_direct(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      error_number = errno;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool FileIO::flush_output() {
  bool ok = write_direct(output_);
  output_.clear();
  return ok;
}

FileResult FileIO::write_line(Editor& ed, const unsigned char* bytes, size_t count, std::string_view line_end) {
  try {
    if (count >= TRANSFER_SIZE) {
      // A long line goes out from where it lies, without a copy.
      if (!flush_output()) {
        message_write(ed, "[Write I/O error: %s]", reason(error_number));
        return FileResult::error;
      }
      if (!write_direct(std::string_view(reinterpret_cast<const char*>(bytes), count))) {
        message_write(ed, "[Write I/O error: %s]", reason(error_number));
        return FileResult::error;
      }
    } else {
      output_.append(reinterpret_cast<const char*>(bytes), count);
    }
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
  drop_gathered();
  input_.clear();
  input_.shrink_to_fit();
  return ok ? FileResult::ok : FileResult::error;
}

bool file_exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }

}  // namespace bp
