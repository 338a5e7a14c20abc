// The records of reading and writing files: the file reader and writer with
// its cipher, and the lock files this editor holds. What works on them is
// the files layer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/disk_files.h"

namespace bp {

struct Editor;

// The starting state of every file's cipher, and where the counter wraps.
// Changing either makes every file written before unreadable.
constexpr uint16_t CRYPT_START = 0x2F4D;
constexpr uint16_t CRYPT_COUNTER_LIMIT = 0x7A69;
// The longest key, in characters.
constexpr size_t CRYPT_KEY_LIMIT = 127;

struct Cipher {
  uint32_t accumulator = 0;
  uint16_t counter = 0;

  void reset(uint16_t start);
  // Runs the cipher over the bytes in place, in order.
  void apply(unsigned char* bytes, size_t count);
  void apply(std::string& text) { apply(reinterpret_cast<unsigned char*>(text.data()), text.size()); }
};

constexpr size_t LOCK_TABLE_LIMIT = 256;

struct HeldLock {
  std::string path;       // the lock file
  std::string directory;  // its "_xlk" directory
  uint64_t device = 0;    // the lock file made, so only it is ever removed
  uint64_t inode = 0;
};

struct LockTable {
  std::vector<HeldLock> held;
  // Why the last file claimed could not be locked, for the reader to show.
  std::string warning;
};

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
