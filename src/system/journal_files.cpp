/*
 * Thin wrappers over POSIX and Linux calls for the journal: lstat facts, a checked private
 * directory, creation and opening that never follow a link, nonblocking flock locks, positional
 * reads and writes that retry on EINTR, fallocate space, shared mappings, fdatasync and clock
 * helpers. The opening functions return the descriptor or -errno, so one int carries either.
 */
#include "system/journal_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "system/os.h"

namespace bp {

FileFacts link_facts(const std::string& path) {
  FileFacts facts;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) facts.error = errno;
    return facts;
  }
  // A symbolic link counts as other, so make_private_directory rejects a link standing where the
  // directory should be; only kind, mode, owner and size are filled in.
  if (S_ISLNK(info.st_mode)) facts.kind = FileFacts::Kind::other;
  else if (S_ISDIR(info.st_mode)) facts.kind = FileFacts::Kind::directory;
  else if (S_ISREG(info.st_mode)) facts.kind = FileFacts::Kind::regular;
  else facts.kind = FileFacts::Kind::other;
  facts.mode = info.st_mode & 07777;
  facts.owner = info.st_uid;
  facts.size = info.st_size;
  return facts;
}

bool make_private_directory(const std::string& path, std::string& why) {
  // Makes each prefix in turn, with the search starting at 1 so a leading slash is skipped: "/a/b"
  // tries "/a", then "/a/b".
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    // EEXIST is accepted for every prefix; whether the last one is fit is decided by the checks
    // below.
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot be made";
      return false;
    }
    if (slash == std::string::npos) break;
  }
  FileFacts facts = link_facts(path);
  if (facts.kind != FileFacts::Kind::directory) {
    why = "not a directory";
    return false;
  }
  if (facts.owner != ::geteuid()) {
    why = "another user's";
    return false;
  }
  if (facts.mode & 077) {
    why = "others may enter";
    return false;
  }
  return true;
}

int create_private_file(const std::string& path) {
  // O_EXCL together with O_NOFOLLOW fails on anything already at the path, a dangling link
  // included.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  return fd >= 0 ? fd : -errno;
}

int open_not_following(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

bool try_lock_file(int fd) {
  // With LOCK_NB, flock fails at once when another open file holds the lock; only EINTR is
  // retried.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool write_fully_at(int fd, std::string_view bytes, int64_t offset) {
  while (!bytes.empty()) {
    // pwrite leaves the file offset alone; a partial write advances both the remaining bytes and
    // the offset.
    ssize_t done = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
    offset += done;
  }
  return true;
}

// fallocate rather than posix_fallocate: where the filesystem cannot
// reserve, the C library would write the zeros itself, a block at a time.
bool reserve_file_space(int fd, int64_t size) {
  // Mode 0 also extends the file when size passes its end, and the new bytes read as zeros.
  while (::fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0)
    if (errno != EINTR) return false;
  return true;
}

char* map_file_shared(int fd, int64_t size, char* old, int64_t old_size) {
  // When old is given, fd is not used: mremap resizes the existing mapping of its file.
  void* start = old ? ::mremap(old, static_cast<size_t>(old_size), static_cast<size_t>(size), MREMAP_MAYMOVE)
                    : ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (start == MAP_FAILED) return nullptr;
  mapped_memory_usable(start, static_cast<size_t>(size));
  return static_cast<char*>(start);
}

void unmap_file(char* start, int64_t size) {
  if (start) ::munmap(start, static_cast<size_t>(size));
}

bool read_from_start(int fd, std::string& bytes, int64_t limit) {
  bytes.clear();
  char chunk[65536];
  int64_t at = 0;
  while (at < limit) {
    // For example, a limit of 100000 reads 65536 bytes, then at most 34464.
    size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(sizeof chunk), limit - at));
    ssize_t got = ::pread(fd, chunk, want, static_cast<off_t>(at));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The end of the file stops the loop early and still succeeds, with fewer bytes than limit.
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
    at += got;
  }
  return true;
}

// This returns the positive error number, not -errno as the opening functions do.
int sync_file_data(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }

std::string absolute_path(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[4096];
  // When the current directory cannot be found, the relative path comes back unchanged.
  if (!::getcwd(here, sizeof here)) return path;
  std::string whole(here);
  if (whole != "/") whole += '/';
  std::string rest = path;
  while (rest.rfind("./", 0) == 0) rest.erase(0, 2);
  return whole + rest;
}

int64_t wall_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t steady_nanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string local_time_text(int64_t seconds) {
  std::time_t moment = static_cast<std::time_t>(seconds);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm today{};
  if (!::localtime_r(&moment, &local) || !::localtime_r(&now, &today)) return "?";
  bool same_day = local.tm_year == today.tm_year && local.tm_yday == today.tm_yday;
  char text[64];
  std::strftime(text, sizeof text, same_day ? "%H:%M" : "%b %e %H:%M", &local);
  return text;
}

}  // namespace bp
