// Text files a line at a time: the only place that touches file contents.
//
// Files are bytes: a line ends at LF and its trailing CRs are dropped;
// every other byte, NUL and CR included, belongs to the line. Lines may be
// of any length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // no permission).
  FileResult open_read(Editor& ed, const std::string& name);
  // Takes over a descriptor opened for writing.
  void open_write_fd(int fd);
  // Opens a file for writing ("w") or appending ("a"); error after showing why.
  FileResult open_write(Editor& ed, const std::string& name, bool append);
  // The next line, valid until the next call.
  FileResult read_line(Editor& ed, std::string_view& line);
  // A long line is gathered in storage of its own; the caller may take that
  // storage (allocated with malloc) instead of copying the line out of it.
  bool line_is_gathered() const { return gathered_used_ > 0 && gathered_ != nullptr; }
  unsigned char* take_gathered(size_t& capacity);
  // Writes a line and its line end.
  FileResult write_line(Editor& ed, const unsigned char* bytes, size_t count, std::string_view line_end);
  // Writes what is buffered and makes it durable; error after showing why.
  FileResult sync(Editor& ed);
  FileResult close(Editor& ed);
  // Lines read so far that ended in CR LF, and that ended in LF alone.
  int64_t crlf_lines = 0;
  int64_t lf_lines = 0;
  bool crypt_active = false;
  // The system's error number of the last failure.
  int error_number = 0;

 private:
  bool fill();
  bool flush_output();
  bool write_direct(std::string_view bytes);

  int fd_ = -1;
  bool writing_ = false;
  bool at_eof_ = false;
  bool read_error_ = false;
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

// True when the file can be opened for reading.
bool file_exists(const std::string& name);

}  // namespace bp
