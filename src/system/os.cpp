/*
 * Wraps the POSIX and Linux calls the editor needs: the environment and who and where it runs,
 * reads of regular files, a buffered stream, filtered error output, aligned anonymous mappings, a
 * memory estimate, directory listings, and running a program and waiting for it. Each function
 * stands alone and returns the system's error number or an empty result instead of throwing.
 * FileStream owns its FILE and the buffer that FILE uses, so open always closes first and installs
 * the buffer before any read or write. InterruptsIgnored keeps the signal actions it replaced and
 * puts them back when it is destroyed.
 */
#include "system/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sanitizer/asan_interface.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace bp {

std::optional<std::string> environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home_directory_of(const std::string& user) {
  passwd entry{};
  passwd* found = nullptr;
  // getpwnam_r writes the entry's strings here; an entry too big for it makes the call fail, which
  // gives nullopt.
  std::vector<char> storage(16384);
  // An unknown user returns 0 with found left null, so both checks are needed.
  if (::getpwnam_r(user.c_str(), &entry, storage.data(), storage.size(), &found) != 0 || !found) return std::nullopt;
  return std::string(found->pw_dir);
}

bool file_readable(const std::string& path) {
  struct stat info {};
  // stat follows links; a directory, FIFO or device gives false before access is asked.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::access(path.c_str(), R_OK) == 0;
}

std::string user_name() {
  // An empty $USER falls through to the password entry of the effective user.
  if (auto user = environment("USER"); user && !user->empty()) return *user;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) return entry->pw_name;
  return "<unknown>";
}

std::string host_name() {
  if (auto host = environment("HOST"); host && !host->empty()) return *host;
  char name[256] = {};
  // Passing one byte less than the array leaves its last byte zero, so a truncated name still ends
  // in NUL.
  if (::gethostname(name, sizeof name - 1) == 0 && name[0]) return name;
  return "<unknown>";
}

long process_id() { return static_cast<long>(::getpid()); }

bool process_exists(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  // Signal 0 only checks; EPERM means the process exists but belongs to another user. Ids above
  // INT_MAX are refused so the cast to pid_t cannot wrap.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void wipe(std::string& secret) {
  ::explicit_bzero(secret.data(), secret.size());
  // Zeroing comes first, since clear alone only sets the length and leaves the bytes in the
  // storage.
  secret.clear();
}

std::optional<std::string> running_program_path() {
  std::string path(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink adds no NUL and cuts long targets silently, so a result that fills all 4096 bytes may
  // be cut and is refused.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return std::nullopt;
  path.resize(static_cast<size_t>(length));
  return path;
}

bool read_whole_file(const std::string& path, std::string& text) {
  // Without waiting, and regular files only: a FIFO or a device named as a
  // command file must not hang the editor or fill its memory.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  // The check uses the opened descriptor, so the file checked is the file read; errno is set after
  // close so close cannot change it.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return false;
  }
  text.clear();
  char chunk[65536];
  while (true) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A read cut by a signal is retried; only 0 ends the loop, so a short read just goes round
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace bp

namespace bp {

std::string local_clock_text() {
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  char text[64];
  // Fixed names avoid strftime's locale; % 7 and % 12 keep the indexes in range, and tm_year
  // counts from 1900.
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d", days[local.tm_wday % 7], months[local.tm_mon % 12],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  return text;
}

}  // namespace bp

extern char** environ;

namespace bp {

namespace {

// Large transfers read and write files several times faster than 4096 bytes.
constexpr size_t TRANSFER_SIZE = 1 << 16;

}  // namespace

bool FileStream::open(const std::string& path, Mode mode) {
  close();
  // "e" opens with close-on-exec, so programs run later do not inherit the descriptor.
  const char* how = mode == Mode::read ? "rbe" : mode == Mode::write ? "wbe" : "abe";
  file_ = std::fopen(path.c_str(), how);
  if (!file_) return false;
  // The buffer belongs to the stream and must outlive the FILE; since open closed any earlier FILE
  // first, resizing it moves no buffer still in use.
  transfer_.resize(TRANSFER_SIZE);
  std::setvbuf(file_, transfer_.data(), _IOFBF, transfer_.size());
  return true;
}

bool FileStream::close() {
  if (!file_) return true;
  // ferror is read before fclose, after which the FILE may not be touched; an earlier failed write
  // and a failed final flush both give false.
  bool ok = !std::ferror(file_);
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

std::string printable_text(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = byte(i);
    if (c == '\n') {
      out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      out += '^';
      // XOR with 0x40 gives the caret form: ESC (0x1B) becomes "^[", DEL (0x7F) becomes "^?".
      out += static_cast<char>(c ^ 0x40);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A whole UTF-8 sequence passes, unless it encodes a C1 control.
      size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      bool whole = length > 0 && i + length <= text.size();
      for (size_t k = 1; whole && k < length; ++k) whole = (byte(i + k) & 0xC0) == 0x80;
      // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F, so a C2 lead with a second byte
      // below A0 is shown in hex. A lone 0x80 or a cut sequence also shows as "<80>" and the like.
      if (whole && !(c == 0xC2 && byte(i + 1) < 0xA0)) {
        out.append(text.substr(i, length));
        i += length - 1;
      } else {
        out += '<';
        out += hex[c >> 4];
        out += hex[c & 15];
        out += '>';
      }
    }
  }
  return out;
}

namespace {

void write_out(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    // Partial writes continue from where they stopped; an error or a zero-byte write gives up
    // without a report.
    ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace

// Only error output is filtered; standard output carries the editor's own text unchanged.
void write_error_output(std::string_view text) { write_out(2, printable_text(text)); }

void write_standard_output(std::string_view text) { write_out(1, text); }

void* map_memory(size_t bytes, size_t alignment) {
  // Twice as much, then the parts before and after an aligned stretch go back.
  size_t span = bytes + alignment;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  // The mask needs a power of two. Example: start 0x70001000, alignment and bytes 0x10000: aligned
  // is 0x70010000, the 0xF000 bytes before it go back, and so does the 0x1000 after aligned +
  // bytes, up to start + span 0x70021000.
  uintptr_t aligned = (start + alignment - 1) & ~(uintptr_t{alignment} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  uintptr_t end = start + span;
  if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  return reinterpret_cast<void*>(aligned);
}

void unmap_memory(void* memory, size_t bytes) { ::munmap(memory, bytes); }

void mapped_memory_usable(void* memory, size_t bytes) {
  // Under the address sanitizer: it does not follow mremap, so pages moved
  // to where its own allocator once had memory would still read as
  // poisoned. Nothing at all otherwise.
  ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
}

int64_t available_memory() {
  // MemAvailable counts the page cache the system would give up; free
  // pages alone would refuse far too early on a busy machine.
  std::string meminfo;
  if (read_whole_file("/proc/meminfo", meminfo)) {
    size_t at = meminfo.find("MemAvailable:");
    if (at != std::string::npos) {
      // "MemAvailable:" is 13 characters; atoll skips the spaces after it and stops at " kB", so
      // the kilobytes are multiplied by 1024.
      long long kilobytes = std::atoll(meminfo.c_str() + at + 13);
      if (kilobytes > 0) return static_cast<int64_t>(kilobytes) * 1024;
    }
  }
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return INT64_MAX;  // not known: nothing is refused for it
  return static_cast<int64_t>(pages) * page_size;
}

// errno is read right after the failing call, before anything else can change it.
int delete_file(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
int rename_file(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
int remove_directory(const std::string& path) { return ::rmdir(path.c_str()) == 0 ? 0 : errno; }

std::vector<DirectoryEntry> list_directory(const std::string& directory, const std::string& prefix) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return entries;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // compare looks at only the first prefix.size() characters, so a name shorter than the prefix
    // never matches.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name[0] == '.' && (prefix.empty() || prefix[0] != '.')) continue;
    std::string path = (directory.empty() ? std::string(".") : directory) + "/" + name;
    struct stat info {};
    // stat follows links, so a link to a directory counts as one; an entry stat cannot read counts
    // as not a directory.
    bool is_directory = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries.push_back({name, is_directory});
  }
  ::closedir(dir);
  // readdir gives no order, hence the sort.
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

int run_program(const std::string& program, const std::vector<std::string>& arguments, ProgramStreams streams) {
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  // argv needs writable char*, so copies of the name and arguments supply storage that lives until
  // the spawn returns.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The program starts with every signal's usual action (the editor ignores
  // SIGPIPE and SIGXFSZ, and SIGINT and SIGQUIT while it waits) and none
  // blocked.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&defaults, s);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  // A descriptor is duplicated only in the child; a stream left at -1 is inherited from the
  // editor, normally the terminal.
  if (streams.input >= 0) ::posix_spawn_file_actions_adddup2(&actions, streams.input, 0);
  if (streams.output >= 0) ::posix_spawn_file_actions_adddup2(&actions, streams.output, 1);

  pid_t pid = 0;
  // posix_spawnp returns its error number instead of setting errno, hence -error below.
  int error = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  int result = -1;
  if (error != 0) {
    result = -error;
  } else {
    int status = 0;
    pid_t waited;
    // A wait cut by a signal is retried. A program killed by SIGKILL (9) gives 128 + 9 = 137.
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    if (waited < 0) result = -errno;
    else if (WIFEXITED(status)) result = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
  }
  return result;
}

// The previous actions are saved so the destructor can put them back, rather than just restoring
// the defaults.
InterruptsIgnored::InterruptsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_interrupt_);
  ::sigaction(SIGQUIT, &ignore, &old_quit_);
}

InterruptsIgnored::~InterruptsIgnored() {
  ::sigaction(SIGINT, &old_interrupt_, nullptr);
  ::sigaction(SIGQUIT, &old_quit_, nullptr);
}

}  // namespace bp
