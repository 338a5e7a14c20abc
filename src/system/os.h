// Operating-system services: the environment and files.
#pragma once

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

std::optional<std::string> environment(const std::string& name);
// The home directory of a user, by name.
std::optional<std::string> home_directory_of(const std::string& user);
// True when the path names a regular file that can be opened for reading.
bool file_readable(const std::string& path);
// Reads a regular file whole; false for anything else (FIFOs and devices included).
bool read_whole_file(const std::string& path, std::string& text);
// Who and where the editor runs, for lock files: $USER, else the password
// database; $HOST, else the system's host name.
std::string user_name();
std::string host_name();
long process_id();
// True when a process with this id runs on this machine.
bool process_exists(long pid);
// Overwrites a text that held a secret (a key) and empties it.
void wipe(std::string& secret);
// The file the running program was started from, links resolved.
std::optional<std::string> running_program_path();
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

// Writes text to standard error, each control byte shown as ^X and each
// byte that would be a C1 control as <XX>, so no name can drive the terminal.
void write_error_output(std::string_view text);
// Writes the editor's own text to standard output, as it stands.
void write_standard_output(std::string_view text);
// The text as write_error_output shows it.
std::string printable_text(std::string_view text);

// Memory straight from the system, aligned to alignment (a power of two
// that divides bytes); none when there is none. unmap_memory gives it back
// at once.
void* map_memory(size_t bytes, size_t alignment);
void unmap_memory(void* memory, size_t bytes);
// Memory just mapped or moved by mremap is usable as it is; the sanitizer
// builds are told so.
void mapped_memory_usable(void* memory, size_t bytes);

// The memory the system could give this process now, in bytes.
int64_t available_memory();

// The system's error number, or 0.
int delete_file(const std::string& path);
int rename_file(const std::string& from, const std::string& to);
int remove_directory(const std::string& path);

struct DirectoryEntry {
  std::string name;
  bool directory = false;
};
// The entries of a directory whose names start with prefix, sorted by byte
// order; "." and ".." never, names starting with "." only when prefix does.
std::vector<DirectoryEntry> list_directory(const std::string& directory, const std::string& prefix);

// The interpreter that runs command lines, and the switch before a command.
constexpr const char* interpreter = "/bin/sh";
constexpr const char* interpreter_switch = "-";
// Where a program's standard input and output come from: a descriptor, or
// -1 for the terminal.
struct ProgramStreams {
  int input = -1;
  int output = -1;
};
// Runs a program (a name without "/" is looked for along $PATH) with its
// arguments and the editor's environment and waits for it: its exit
// status, 128 + the signal that ended it, or -errno when it could not be
// started. The program starts with every signal's usual action.
int run_program(const std::string& program, const std::vector<std::string>& arguments, ProgramStreams streams = {});
// While it lives the editor ignores SIGINT and SIGQUIT, which the terminal
// sends a program the editor runs.
class InterruptsIgnored {
 public:
  InterruptsIgnored();
  ~InterruptsIgnored();
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction old_interrupt_ {};
  struct sigaction old_quit_ {};
};

}  // namespace bp
