// Text files a line at a time: the only place that touches file contents.
//
// Files are bytes: a line ends at LF; every other byte, NUL and CR
// included, belongs to the line. Whether a CR before each LF is taken as
// part of the line end is for the reader's caller to decide once the whole
// file is read (see `crlf_lines`). Lines may be of any length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/encryption.h"
#include "system/disk_files.h"

namespace bp {

struct Editor;

enum class FileResult { ok, not_found, end, error, no_memory };

class FileIO {
 public:
  FileIO() = default;
  ~FileIO();
  FileIO(const FileIO&) = delete;
  FileIO& operator=(const FileIO&) = delete;

  // Opens a file for reading. not_found, silently, when it does not exist;
  // error, after showing why, when it cannot be read (a directory, a device,
  // no permission). The memory the system could give now becomes the
  // reading's budget.
  FileResult open_read(Editor& ed, const std::string& name);
  // Reads an open file (one without a name) from its start; the descriptor
  // stays the caller's. name is what messages call it.
  FileResult open_descriptor(Editor& ed, int fd, const std::string& name);
  // The next line, valid until the next call. no_memory, before the line is
  // given, when the lines read so far with this one would cost more than the
  // budget (each its bytes and a line's overhead): a file or a program's
  // output larger than the memory is read as far as it fits.
  FileResult read_line(Editor& ed, std::string_view& line);
  // A long line is gathered in storage of its own; the caller may take that
  // storage (allocated with malloc) instead of copying the line out of it.
  bool line_is_gathered() const { return gathered_used_ > 0 && gathered_ != nullptr; }
  unsigned char* take_gathered(size_t& capacity);
  // Ends reading and gives back the buffers.
  void close();

  // Writing goes to a descriptor the caller owns; nothing is shown.
  void begin_write(int fd);
  // Writes a line and its line end; the system's error number, or 0.
  int write_line(const unsigned char* bytes, size_t count, std::string_view line_end);
  // Sends what is buffered; the system's error number, or 0.
  int flush();
  // Forgets the descriptor, dropping anything not yet sent.
  void end_write();

  // Lines read so far that ended in CR LF, and that ended in LF alone.
  int64_t crlf_lines = 0;
  int64_t lf_lines = 0;
  // The file opened for reading, as it was then.
  FileFacts facts;
  // The last line read had no LF after it.
  bool last_line_unterminated = false;
  // While set, line bytes read and written go through the cipher (line
  // ends never do).
  bool crypt_active = false;
  Cipher cipher;
  // The bytes the lines being read may cost; a reader that keeps a second
  // copy of them (for undo) halves it.
  int64_t memory_budget = INT64_MAX;

 private:
  FileResult start_reading(Editor& ed, UniqueFd opened, const std::string& name);
  bool fill();
  int write_direct(std::string_view bytes);

  UniqueFd input_fd_;  // the file being read
  std::string name_;   // its name, for messages
  int write_fd_ = -1;  // the file being written, the caller's
  bool at_eof_ = false;
  int64_t memory_cost_ = 0;  // what the lines given so far cost
  bool charge(size_t length);
  int read_error_ = 0;  // the system's error number of a failed read
  std::vector<unsigned char> input_;
  size_t input_start_ = 0;
  size_t input_end_ = 0;
  bool gather(const unsigned char* bytes, size_t count);
  void drop_gathered();

  unsigned char* gathered_ = nullptr;  // a line longer than what one read brings
  size_t gathered_used_ = 0;
  size_t gathered_capacity_ = 0;
  std::string output_;
};

}  // namespace bp
