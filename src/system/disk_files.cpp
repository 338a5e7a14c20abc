/*
 * Wraps the POSIX calls the editor needs for files, each returning 0 or the system's error number
 * instead of throwing. UniqueFd owns one descriptor and TemporaryFile owns a descriptor together
 * with the name it was created under, unlinking that name on discard. The free functions build on
 * them: they read file facts, create unnamed and exclusive files, reserve, truncate, sync and copy
 * bytes, and copy extended attributes onto a new file. They also find a per-user cache directory,
 * split and resolve paths, and rename without replacing an existing name.
 */
#include "system/disk_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "system/os.h"

namespace bp {

namespace {

FileFacts facts_from(const struct stat& info) {
  FileFacts facts;
  if (S_ISREG(info.st_mode)) facts.kind = FileFacts::Kind::regular;
  else if (S_ISDIR(info.st_mode)) facts.kind = FileFacts::Kind::directory;
  else if (S_ISFIFO(info.st_mode)) facts.kind = FileFacts::Kind::fifo;
  else if (S_ISCHR(info.st_mode)) facts.kind = FileFacts::Kind::character_device;
  else if (S_ISBLK(info.st_mode)) facts.kind = FileFacts::Kind::block_device;
  else if (S_ISSOCK(info.st_mode)) facts.kind = FileFacts::Kind::socket;
  else facts.kind = FileFacts::Kind::other;
  facts.device = info.st_dev;
  facts.inode = info.st_ino;
  facts.size = info.st_size;
  // Seconds and nanoseconds are folded into one count: tv_sec 2 with tv_nsec 5 gives 2000000005.
  facts.modified_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  // Masking with 07777 drops the file-type bits, keeping permissions plus setuid, setgid and
  // sticky.
  facts.mode = info.st_mode & 07777;
  facts.owner = info.st_uid;
  facts.group = info.st_gid;
  facts.links = info.st_nlink;
  return facts;
}

}  // namespace

// A path that does not exist gives default facts with error left unset; any other stat failure
// records errno.
FileFacts file_facts(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    FileFacts facts;
    if (errno != ENOENT) facts.error = errno;
    return facts;
  }
  return facts_from(info);
}

// Unlike the path form, every fstat failure is recorded, ENOENT included.
FileFacts file_facts(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    FileFacts facts;
    facts.error = errno;
    return facts;
  }
  return facts_from(info);
}

// access() checks against the real user and group IDs, while effective_user() returns the
// effective one.
bool may_write(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }
uid_t effective_user() { return ::geteuid(); }

// The self-assignment guard matters: without it, reset() would close the descriptor that is then
// taken back from the same object.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The descriptor is taken out of the object before ::close, so the object holds nothing whatever
// close returns; EINTR is counted as success.
int UniqueFd::close() {
  if (fd_ < 0) return 0;
  int result = ::close(release());
  return result == 0 || errno == EINTR ? 0 : errno;
}

// Clearing other's name means a later discard() of other unlinks nothing that this object now
// owns.
TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(std::move(other.fd_)), name_(std::move(other.name_)) {
  other.name_.clear();
}

// The current file is discarded (closed and unlinked) before taking other's, and other's name is
// cleared for the same reason as in the move constructor.
TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    discard();
    fd_ = std::move(other.fd_);
    name_ = std::move(other.name_);
    other.name_.clear();
  }
  return *this;
}

// Tries up to 100 names of the form directory/prefix plus ten random characters, each random byte
// taken modulo 36 into the digits table. An existing name (EEXIST) moves on to the next attempt,
// while any other open error, or a short getrandom read (EIO), ends the search at once. An empty
// directory leaves the name relative to the working directory.
int TemporaryFile::create(const std::string& directory, const std::string& prefix) {
  discard();
  static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string place = directory;
  if (!place.empty() && place.back() != '/') place += '/';
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[10];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return EIO;
    std::string name = place + prefix;
    for (unsigned char r : random) name += digits[r % 36];
    // O_EXCL with O_NOFOLLOW refuses both an existing file and a symbolic link at the name.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      fd_ = UniqueFd(fd);
      name_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

namespace {

// An unnamed file in the directory: made so by the system where it can,
// else given a name and unlinked before anything is written to it.
int create_unnamed_in(const std::string& directory, UniqueFd& file) {
  // O_TMPFILE gives a file that never has a name; if the open fails, a named file is made and
  // unlinked at once, and its descriptor is moved out before named goes out of scope.
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    file = UniqueFd(fd);
    return 0;
  }
  TemporaryFile named;
  if (int error = named.create(directory, "brindlepen-")) return error;
  if (::unlink(named.name().c_str()) != 0) return errno;
  file = std::move(named.descriptor());
  named.keep();
  return 0;
}

}  // namespace

// error starts as ENOENT so that /tmp is tried when TMPDIR is unset or empty, and also when
// creating under TMPDIR fails.
int create_unnamed_file(UniqueFd& file) {
  int error = ENOENT;
  if (auto directory = environment("TMPDIR"); directory && !directory->empty())
    error = create_unnamed_in(*directory, file);
  if (error) error = create_unnamed_in("/tmp", file);
  return error;
}

// The duplicate shares its file offset with fd, so the seek to 0 moves fd's offset as well.
int reopen_from_start(int fd, UniqueFd& copy) {
  UniqueFd made(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!made.valid()) return errno;
  if (::lseek(made.get(), 0, SEEK_SET) < 0) return errno;
  copy = std::move(made);
  return 0;
}

// Closes first, then unlinks the name if one is held; calling it twice does nothing the second
// time.
void TemporaryFile::discard() {
  fd_.reset();
  if (!name_.empty()) ::unlink(name_.c_str());
  name_.clear();
}

int open_existing_for_writing(const std::string& path, bool append, UniqueFd& file) {
  // O_NONBLOCK makes opening a FIFO with no reader fail with ENXIO instead of waiting for one.
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return errno;
  // Writes may wait for a slow reader once one is there.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = UniqueFd(fd);
  return 0;
}

// O_NONBLOCK keeps a FIFO open from waiting for a writer; it stays set on the descriptor handed
// back.
int open_for_reading(const std::string& path, UniqueFd& file) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  file = UniqueFd(fd);
  return 0;
}

// Fails with EEXIST if anything is at the path; the mode is narrowed by the umask, as nothing here
// widens it.
int create_new_file(const std::string& path, UniqueFd& file, unsigned mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  file = UniqueFd(fd);
  return 0;
}

// posix_fallocate returns its error number rather than setting errno; a size of zero or less
// reserves nothing.
int reserve_space(int fd, int64_t size) {
  if (size <= 0) return 0;
  int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  // A file system that cannot reserve still takes the write; a copy of the
  // original is the protection there.
  if (error == EOPNOTSUPP || error == EINVAL) return 0;
  return error;
}

// ftruncate is retried for as long as it is interrupted by a signal.
int truncate_file(int fd, int64_t size) {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int seek_to(int fd, int64_t offset) { return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0; }

int sync_file(int fd) {
  if (::fsync(fd) == 0) return 0;
  // Pipes and terminals have nothing to make durable.
  return errno == EINVAL || errno == EROFS ? 0 : errno;
}

// An empty directory means the working directory; open and fsync failures are ignored.
void sync_directory(const std::string& directory) {
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int set_owner(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group) == 0 ? 0 : errno; }
int set_mode(int fd, unsigned mode) { return ::fchmod(fd, mode) == 0 ? 0 : errno; }

namespace {

// These errors mean the file system has no extended attributes, which the callers treat as an
// empty list.
bool no_attributes_here(int error) { return error == ENOTSUP || error == ENOSYS; }

// A file named by its path or by a descriptor; the attribute calls come in both kinds.
struct AttributeHolder {
  // When path is set the path calls are used, which follow symbolic links; otherwise fd is used.
  const std::string* path = nullptr;
  int fd = -1;

  ssize_t list(char* names, size_t size) const {
    return path ? ::listxattr(path->c_str(), names, size) : ::flistxattr(fd, names, size);
  }
  ssize_t get(const std::string& name, void* value, size_t size) const {
    return path ? ::getxattr(path->c_str(), name.c_str(), value, size) : ::fgetxattr(fd, name.c_str(), value, size);
  }
};

// The names of a file's extended attributes; the system's error number, or 0.
int attribute_names(const AttributeHolder& file, std::vector<std::string>& names) {
  // A first call with a zero size learns the list's length and a second fills it; ERANGE means the
  // list grew between them, so both are asked again. The list is NUL-separated:
  // "user.a\0user.bb\0" advances at by 7 and then by 8, giving two names.
  names.clear();
  std::vector<char> list;
  while (true) {
    ssize_t size = file.list(nullptr, 0);
    if (size < 0) return no_attributes_here(errno) ? 0 : errno;
    if (size == 0) return 0;
    list.resize(static_cast<size_t>(size));
    size = file.list(list.data(), list.size());
    if (size >= 0) {
      list.resize(static_cast<size_t>(size));
      break;
    }
    if (errno != ERANGE) return errno;  // grew meanwhile: ask again
  }
  for (size_t at = 0; at < list.size();) {
    std::string name(list.data() + at);
    at += name.size() + 1;
    if (!name.empty()) names.push_back(name);
  }
  return 0;
}

// The value of one attribute; the system's error number, or 0.
int attribute_value(const AttributeHolder& file, const std::string& name, std::string& value) {
  // Sized the same way as the name list; ENODATA and every other error go back to the caller
  // unchanged.
  while (true) {
    ssize_t size = file.get(name, nullptr, 0);
    if (size < 0) return errno;
    value.resize(static_cast<size_t>(size));
    size = file.get(name, value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<size_t>(size));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
}

}  // namespace

// Removes each attribute the new file has that the source lacks (ENODATA, already gone, is
// ignored), then sets each source attribute whose value differs. A source attribute that vanishes
// between listing and reading is skipped.
int copy_extended_attributes(const std::string& from_path, int to) {
  AttributeHolder from{&from_path, -1}, made{nullptr, to};
  std::vector<std::string> wanted, present;
  if (int error = attribute_names(from, wanted)) return error;
  if (int error = attribute_names(made, present)) return error;
  // What the new file has of its own (a directory's default ACL) goes first.
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
    if (::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) return errno;
  }
  std::string value, already;
  for (const std::string& name : wanted) {
    if (int error = attribute_value(from, name, value)) {
      if (error == ENODATA) continue;  // removed meanwhile
      return error;
    }
    // An attribute the system gave the new file as it is (a security
    // label) is left alone: setting it may need rights the user lacks.
    if (attribute_value(made, name, already) == 0 && already == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
  }
  return 0;
}

// Does a single read, retried only on EINTR; got is 0 at end of file.
int read_some(int fd, void* data, size_t count, size_t& got) {
  got = 0;
  while (true) {
    ssize_t done = ::read(fd, data, count);
    if (done >= 0) {
      got = static_cast<size_t>(done);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

// Loops over partial writes; a write of zero bytes returns EIO so that the loop cannot spin.
int write_fully(int fd, const char* data, size_t count) {
  while (count > 0) {
    ssize_t done = ::write(fd, data, count);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return EIO;
    data += done;
    count -= static_cast<size_t>(done);
  }
  return 0;
}

// Both files are copied from offset 0. The kernel copy moves at most 1 << 30 bytes per call, so 3
// GiB takes three full calls; if it fails or returns 0, the buffered loop goes on from the offsets
// the kernel copy advanced.
int copy_bytes(int from, int to, int64_t count) {
  if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return errno;
  // Inside the kernel where it can; through a buffer where it cannot.
  while (count > 0) {
    ssize_t done =
        ::copy_file_range(from, nullptr, to, nullptr, static_cast<size_t>(std::min<int64_t>(count, 1 << 30)), 0);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    count -= done;
  }
  if (count == 0) return 0;
  // A 1 MiB buffer; a read that ends early returns EIO instead of leaving the copy short.
  std::vector<char> chunk(1 << 20);
  while (count > 0) {
    size_t want = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(chunk.size())));
    ssize_t got = ::read(from, chunk.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;  // the file is shorter than it was
    if (int error = write_fully(to, chunk.data(), static_cast<size_t>(got))) return error;
    count -= got;
  }
  return 0;
}

// XDG_CACHE_HOME counts only when absolute; otherwise HOME/.cache is used, made with mode 0700 if
// missing. mkdir results are not checked because the lstat below decides. Because it is lstat, a
// symbolic link at the directory name fails S_ISDIR, and the result is empty.
std::string private_cache_directory() {
  std::string base;
  if (auto cache = environment("XDG_CACHE_HOME"); cache && !cache->empty() && (*cache)[0] == '/') {
    base = *cache;
  } else if (auto home = environment("HOME"); home && !home->empty()) {
    base = *home + "/.cache";
    ::mkdir(base.c_str(), 0700);
  } else {
    return {};
  }
  std::string directory = base + "/brindlepen";
  ::mkdir(directory.c_str(), 0700);
  struct stat info {};
  // Only a directory of this user's own, closed to others, holds copies of its files.
  if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0)
    return {};
  return directory;
}

// Only a path that is itself a symbolic link is resolved; any other path, relative or not, comes
// back as given.
std::string resolve_links(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

// Keeps the trailing slash: "a/b/c" gives "a/b/", "/c" gives "/", and "c" gives "".
std::string directory_part(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "a/b/c" gives "c", "a/" gives "", and a path with no slash comes back whole.
std::string last_component(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty directory part (a bare file name) resolves the working directory instead.
int real_directory_of(const std::string& path, std::string& directory) {
  std::string resolved = resolve_links(path);
  std::string part = directory_part(resolved);
  char* real = ::realpath(part.empty() ? "." : part.c_str(), nullptr);
  if (!real) return errno;
  directory = real;
  std::free(real);
  return 0;
}

// lstat means a symbolic link, even one to a directory, ends in ENOTDIR. An EEXIST from mkdir,
// when the directory appeared meanwhile, falls through to the second lstat.
int ensure_real_directory(const std::string& path, unsigned mode) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return errno;
    if (::mkdir(path.c_str(), mode) == 0) {
      // The umask narrows what mkdir makes; only the directory just made
      // is widened, never one found there.
      int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) {
        ::fchmod(fd, mode);
        ::close(fd);
      }
    } else if (errno != EEXIST) {
      return errno;
    }
    if (::lstat(path.c_str(), &info) != 0) return errno;
  }
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// device and inode identify the file for a later remove_same_file. Any failure after the open
// unlinks the path, so no partly written file is left behind.
int create_exclusive_file(const std::string& path, const std::string& bytes, unsigned mode, uint64_t& device,
                          uint64_t& inode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  UniqueFd out(fd);
  struct stat info {};
  int error = ::fstat(fd, &info) == 0 ? 0 : errno;
  // Exactly the mode, whatever the umask: others must be able to read a lock.
  if (!error && ::fchmod(fd, mode) != 0) error = errno;
  if (!error) error = write_fully(fd, bytes.data(), bytes.size());
  if (!error) error = out.close();
  if (error) {
    ::unlink(path.c_str());
    return error;
  }
  device = info.st_dev;
  inode = info.st_ino;
  return 0;
}

// At most limit bytes are read, and a longer file is cut there without an error. O_NOFOLLOW
// refuses a symbolic link, and anything but a regular file gives EINVAL.
int read_small_file(const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  UniqueFd in(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  bytes.resize(limit);
  size_t have = 0;
  while (have < limit) {
    size_t got = 0;
    if (int error = read_some(fd, bytes.data() + have, limit - have, got)) return error;
    if (got == 0) break;
    have += got;
  }
  bytes.resize(have);
  return 0;
}

// A symbolic link counts as not regular, whatever it points to.
bool is_regular_entry(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Unlinks only while device and inode still match those recorded; a file already gone counts as
// success.
int remove_same_file(const std::string& path, uint64_t device, uint64_t inode) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (info.st_dev != device || info.st_ino != inode) return 0;  // no longer ours
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// RENAME_NOREPLACE returns EEXIST when the target exists; EINVAL or ENOSYS mean it is unsupported
// here, so the link fallback is tried. After a successful link, a failure to unlink from is
// ignored.
int rename_to_new_name(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot refuse to replace in a rename: a second link,
  // which never replaces, then the first name goes.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  // Nor make links: look first, then rename.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace bp
