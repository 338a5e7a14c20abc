// Files on disk as the writer of buffers needs them: what a path names,
// descriptors and temporary files that give themselves back, space
// reserved before a byte changes, and copies kept aside.
//
// Every function here that can fail returns the system's error number, or 0
// when it succeeded; what it makes (a descriptor, a count) comes back
// through an argument.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>

namespace bp {

// What a path names, its links followed.
struct FileFacts {
  enum class Kind { missing, regular, directory, fifo, character_device, block_device, socket, other };
  Kind kind = Kind::missing;
  int error = 0;  // why the path could not be examined, when not simply absent
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;
  unsigned mode = 0;  // permission bits
  uid_t owner = 0;
  gid_t group = 0;
  uint64_t links = 0;

  bool exists() const { return kind != Kind::missing; }
};
FileFacts file_facts(const std::string& path);
FileFacts file_facts(int fd);

// True when this process may write the file (its mode and owner allow it).
bool may_write(const std::string& path);
uid_t effective_user();

// A file descriptor that is closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();
  // Closes now; the system's error number, or 0.
  int close();

 private:
  int fd_ = -1;
};

// A new private file (mode 0600, an unpredictable short name) that is
// removed when it goes, unless it was kept.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { discard(); }
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file in directory ("" is the current directory); the
  // system's error number, or 0.
  int create(const std::string& directory, const std::string& prefix = ".brind-");
  // Takes charge of a file made elsewhere, to be removed unless kept.
  void adopt(UniqueFd fd, const std::string& name) {
    discard();
    fd_ = std::move(fd);
    name_ = name;
  }
  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  UniqueFd& descriptor() { return fd_; }
  // The file stays; it is no longer this object's to remove.
  void keep() { name_.clear(); }
  void discard();

 private:
  UniqueFd fd_;
  std::string name_;
};

// A private file in $TMPDIR, else /tmp, that has no name from the moment it
// is open: whatever ends the editor, nothing of it is left behind. Its
// descriptor goes to file; the system's error number, or 0.
int create_unnamed_file(UniqueFd& file);
// A second descriptor of an open file, to read it from its start.
int reopen_from_start(int fd, UniqueFd& copy);

// Opens an existing file for writing over its bytes, without truncating it
// and without waiting: a FIFO with no reader fails at once with ENXIO.
int open_existing_for_writing(const std::string& path, bool append, UniqueFd& file);
// Opens a file for reading its bytes without waiting.
int open_for_reading(const std::string& path, UniqueFd& file);
// Creates a file that must not exist yet (mode less the umask).
int create_new_file(const std::string& path, UniqueFd& file, unsigned mode = 0666);

// Makes sure size bytes from the start of the file have room on the disk,
// so that rewriting them cannot run out of space or past a size limit. A
// file shorter than size grows to it (with zero bytes).
// The system's error number, or 0.
int reserve_space(int fd, int64_t size);
int truncate_file(int fd, int64_t size);
int seek_to(int fd, int64_t offset);
int sync_file(int fd);
// Makes a rename in the directory durable; failures are ignored.
void sync_directory(const std::string& directory);
// Gives the file the owner and group; the system's error number, or 0.
int set_owner(int fd, uid_t owner, gid_t group);
int set_mode(int fd, unsigned mode);
// Gives the open file the extended attributes (POSIX ACLs among them) of
// the file at from_path, exactly: those it has and that one has not are
// removed. The system's error number, or 0; a file system without extended
// attributes is no failure.
int copy_extended_attributes(const std::string& from_path, int to);
// Copies count bytes from the start of one file to the start of another.
// The system's error number, or 0.
int copy_bytes(int from, int to, int64_t count);
// Reads what is there, up to count bytes, retrying when interrupted; got
// is the number of bytes (0 at the end). The system's error number, or 0.
int read_some(int fd, void* data, size_t count, size_t& got);
// Writes all the bytes, retrying interrupted and partial writes; the
// system's error number, or 0.
int write_fully(int fd, const char* data, size_t count);

// The private directory for copies the editor keeps aside: the user's
// cache directory ($XDG_CACHE_HOME or ~/.cache, then "brindlepen"), made
// with mode 0700 when missing; "" when there is none.
std::string private_cache_directory();

// The directory part of a path ("" for the current directory) and the last component.
std::string directory_part(const std::string& path);
std::string last_component(const std::string& path);
// The file a path finally names, following symbolic links; the path itself
// when it is not a link or the link is broken.
std::string resolve_links(const std::string& path);
// The directory a file is in, every link resolved (the file itself need
// not exist); the system's error number, or 0.
int real_directory_of(const std::string& path, std::string& directory);

// Makes sure path is a real directory (not a link to one), creating it with
// exactly the mode (the umask does not apply) when it is missing; the
// system's error number, or 0 (ENOTDIR when something else is there).
int ensure_real_directory(const std::string& path, unsigned mode);
// Creates a file that must not exist yet, and must not be reached through a
// link, holding the bytes, with exactly the mode (the umask does not
// apply); its identity in device and inode. The system's
// error number (EEXIST when something is there), or 0. Nothing is left
// behind when the write fails.
int create_exclusive_file(const std::string& path, const std::string& bytes, unsigned mode, uint64_t& device,
                          uint64_t& inode);
// Reads at most limit bytes of a regular file, without following a link or
// waiting; the system's error number, or 0 (ELOOP for a link, EINVAL for
// anything else that is not a regular file).
int read_small_file(const std::string& path, size_t limit, std::string& bytes);
// True when the path itself (not what a link names) is a regular file.
bool is_regular_entry(const std::string& path);
// Removes the file only when it is still the one with this identity; the
// system's error number, or 0 (also when it is already gone).
int remove_same_file(const std::string& path, uint64_t device, uint64_t inode);
// Gives a file a name that nothing has yet: never over an existing file.
// The system's error number (EEXIST when something is there), or 0.
int rename_to_new_name(const std::string& from, const std::string& to);

}  // namespace bp
