// Operating-system services: the environment and files.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bp {

std::optional<std::string> environment(const std::string& name);
// True when the file can be opened for reading (and is not a directory).
bool file_readable(const std::string& path);
bool read_whole_file(const std::string& path, std::string& text);
// The local date and time as "Wed Jun  5 09:04:03 1991", in English whatever the locale.
std::string local_clock_text();

// The operating system's name, as $os reads it.
constexpr const char* os_name = "LINUX";

// A buffered file stream that closes itself.
class FileStream {
 public:
  enum class Mode { read, write, append };
  FileStream() = default;
  ~FileStream() { close(); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool open(const std::string& path, Mode mode);
  // The next byte, or -1 at the end or on an error.
  int get() { return std::getc(file_); }
  bool put(unsigned char c) { return std::putc(c, file_) != EOF; }
  bool write(const char* data, size_t count) { return std::fwrite(data, 1, count, file_) == count; }
  bool error() const { return file_ && std::ferror(file_); }
  // False when the last buffered bytes could not be written.
  bool close();
  bool is_open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::vector<char> transfer_;
};

// The last failed service's error number.
int last_error();
bool delete_file(const std::string& path);
bool rename_file(const std::string& from, const std::string& to);
bool make_directory(const std::string& path);
bool remove_directory(const std::string& path);

struct DirectoryEntry {
  std::string name;
  bool directory = false;
};
// The entries of a directory whose names start with prefix, sorted by byte
// order; "." and ".." never, names starting with "." only when prefix does.
std::vector<DirectoryEntry> list_directory(const std::string& directory, const std::string& prefix);

// Creates a new file, readable and writable by its owner only, with an
// unpredictable name in the directory, starting with prefix. Returns the
// descriptor and sets name, or returns -errno.
int create_private_file(const std::string& directory, const std::string& prefix, std::string& name);
// Gives the file open on fd the permission bits, owner and group of the
// file at path, as far as the system allows.
void copy_file_attributes(int fd, const std::string& path);
// The file a path finally names, following symbolic links; the path itself
// when it is not a link or the link is broken.
std::string resolve_links(const std::string& path);
// The directory part of a path ("" for the current directory) and the last component.
std::string directory_part(const std::string& path);
std::string last_component(const std::string& path);
// True when the path names a regular file that this process may write.
bool file_writable(const std::string& path);

// The interpreter that runs command lines, and the switch before a command.
constexpr const char* interpreter = "/bin/sh";
constexpr const char* interpreter_switch = "-";
// Runs a program with its arguments and the editor's environment and waits
// for it: its exit status, 128 + the signal that ended it, or -errno when
// it could not be started.
int run_program(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace bp
