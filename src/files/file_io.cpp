#include "files/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/message_line.h"
#include "input/editor_record.h"
#include "text/line_edit.h"

namespace bp {

namespace {

// Large transfers: reading and writing run at the speed of the disk.
constexpr size_t TRANSFER_SIZE = 1 << 18;

const char* reason(int error) { return std::strerror(error); }

}  // namespace

FileIO::~FileIO() { close(); }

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
  input_fd_.reset();
  // Without waiting, so that opening a FIFO does not hang the editor.
  UniqueFd opened;
  if (int error = open_for_reading(name, opened)) {
    if (error == ENOENT) return FileResult::not_found;
    message_write(ed, "[Cannot read %s: %s]", name, reason(error));
    return FileResult::error;
  }
  return start_reading(ed, std::move(opened), name);
}

FileResult FileIO::open_descriptor(Editor& ed, int fd, const std::string& name) {
  input_fd_.reset();
  UniqueFd copy;
  if (int error = reopen_from_start(fd, copy)) {
    message_write(ed, "[Cannot read %s: %s]", name, reason(error));
    return FileResult::error;
  }
  return start_reading(ed, std::move(copy), name);
}

FileResult FileIO::start_reading(Editor& ed, UniqueFd opened, const std::string& name) {
  facts = file_facts(opened.get());
  if (facts.kind != FileFacts::Kind::regular) {
    bool directory = facts.kind == FileFacts::Kind::directory;
    message_write(ed, "[Cannot read %s: %s]", name, directory ? reason(EISDIR) : "not a regular file");
    return FileResult::error;
  }
  input_fd_ = std::move(opened);
  name_ = name;
  at_eof_ = false;
  last_line_unterminated = false;
  read_error_ = 0;
  input_start_ = input_end_ = 0;
  crlf_lines = lf_lines = 0;
  memory_budget = ed.memory_available();
  memory_cost_ = 0;
  try {
    input_.resize(TRANSFER_SIZE);
  } catch (const std::bad_alloc&) {
    return FileResult::no_memory;
  }
  return FileResult::ok;
}

bool FileIO::fill() {
  if (input_start_ > 0 && input_start_ == input_end_) input_start_ = input_end_ = 0;
  size_t got = 0;
  read_error_ = read_some(input_fd_.get(), input_.data() + input_end_, input_.size() - input_end_, got);
  if (read_error_) return false;
  input_end_ += got;
  return got > 0;
}

bool FileIO::charge(size_t length) {
  memory_cost_ += static_cast<int64_t>(length) + LINE_OVERHEAD;
  return memory_cost_ <= memory_budget;
}

FileResult FileIO::read_line(Editor& ed, std::string_view& line) {
  if (at_eof_) return FileResult::end;
  gathered_used_ = 0;
  // The line lies in storage of our own, so the cipher runs over it in place;
  // a CR before the LF is not a printable byte and passes it unchanged.
  auto finish = [&](unsigned char* bytes, size_t length, bool ended) {
    if (ended) {
      if (length > 0 && bytes[length - 1] == '\r') ++crlf_lines;
      else ++lf_lines;
    }
    if (crypt_active) cipher.apply(bytes, length);
    last_line_unterminated = !ended;
    line = std::string_view(reinterpret_cast<const char*>(bytes), length);
  };
  while (true) {
    unsigned char* start = input_.data() + input_start_;
    size_t available = input_end_ - input_start_;
    const void* found = available ? std::memchr(start, '\n', available) : nullptr;
    if (found) {
      size_t length = static_cast<size_t>(static_cast<const unsigned char*>(found) - start);
      if (!charge(gathered_used_ + length)) return FileResult::no_memory;
      input_start_ += length + 1;
      if (gathered_used_ == 0) {
        finish(start, length, true);
        return FileResult::ok;
      }
      if (!gather(start, length)) return FileResult::no_memory;
      finish(gathered_, gathered_used_, true);
      return FileResult::ok;
    }
    // No line end in what is buffered: keep it and read more (a line
    // longer than the budget stops here, before it is gathered whole).
    if (memory_cost_ + static_cast<int64_t>(gathered_used_ + available) > memory_budget) return FileResult::no_memory;
    if (available && !gather(start, available)) return FileResult::no_memory;
    input_start_ = input_end_ = 0;
    if (!fill()) {
      if (read_error_) {
        message_write(ed, "File read error: %s: %s", name_, reason(read_error_));
        return FileResult::error;
      }
      if (gathered_used_ == 0) return FileResult::end;
      if (!charge(gathered_used_)) return FileResult::no_memory;
      at_eof_ = true;
      finish(gathered_, gathered_used_, false);
      return FileResult::ok;
    }
  }
}

void FileIO::begin_write(int fd) {
  write_fd_ = fd;
  output_.clear();
}

void FileIO::end_write() {
  write_fd_ = -1;
  output_.clear();
  output_.shrink_to_fit();
}

int FileIO::write_direct(std::string_view bytes) { return write_fully(write_fd_, bytes.data(), bytes.size()); }

int FileIO::flush() {
  int error = write_direct(output_);
  output_.clear();
  return error;
}

int FileIO::write_line(const unsigned char* bytes, size_t count, std::string_view line_end) {
  try {
    if (crypt_active) {
      // Enciphered a piece at a time in the output buffer: the line itself
      // is the buffer's and stays as it is.
      for (size_t done = 0; done < count;) {
        size_t piece = std::min(count - done, TRANSFER_SIZE);
        size_t at = output_.size();
        output_.append(reinterpret_cast<const char*>(bytes + done), piece);
        cipher.apply(reinterpret_cast<unsigned char*>(output_.data() + at), piece);
        done += piece;
        if (output_.size() >= TRANSFER_SIZE)
          if (int error = flush()) return error;
      }
    } else if (count >= TRANSFER_SIZE) {
      // A long line goes out from where it lies, without a copy.
      if (int error = flush()) return error;
      if (int error = write_direct(std::string_view(reinterpret_cast<const char*>(bytes), count))) return error;
    } else {
      output_.append(reinterpret_cast<const char*>(bytes), count);
    }
    output_.append(line_end);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  if (output_.size() >= TRANSFER_SIZE) return flush();
  return 0;
}

void FileIO::close() {
  input_fd_.reset();
  drop_gathered();
  input_.clear();
  input_.shrink_to_fit();
}

}  // namespace bp
