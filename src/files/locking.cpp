#include "files/locking.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "system/disk_files.h"
#include "system/os.h"

namespace bp {

namespace {

constexpr const char* LOCK_DIRECTORY = "_xlk";
// Every user who may edit in the directory must be able to lock there, and
// none may remove another's lock: open to all and sticky, as /tmp is.
constexpr unsigned LOCK_DIRECTORY_MODE = 01777;
// What is read of another editor's lock, and shown of each of its lines:
// enough for any sane holder, and the question still fits the message line.
constexpr size_t LOCK_READ_LIMIT = 1024;
constexpr size_t USER_SHOWN = 24;
constexpr size_t HOST_SHOWN = 32;
constexpr size_t TIME_SHOWN = 24;

// The line of a lock file, without trailing blanks, cut to at most limit bytes.
std::string lock_line(const std::string& text, int number, size_t limit) {
  size_t start = 0;
  for (int i = 1; i < number; ++i) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return {};
    start = end + 1;
  }
  size_t end = text.find('\n', start);
  std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  while (!line.empty() && std::strchr("\r\n \t", line.back())) line.pop_back();
  if (line.size() > limit) line.resize(limit);
  return line;
}

// "user@host at time", and whether that editor has ended.
std::string holder_of(const std::string& text) {
  std::string user = lock_line(text, 2, USER_SHOWN);
  std::string host = lock_line(text, 3, HOST_SHOWN);
  std::string holder = user + "@" + host + " at " + lock_line(text, 4, TIME_SHOWN);
  std::string pid = lock_line(text, 1, 12);
  char* end = nullptr;
  long id = std::strtol(pid.c_str(), &end, 10);
  bool numeric = !pid.empty() && end && *end == '\0';
  if (numeric && id > 0 && host == host_name() && !process_exists(id)) holder += " (stale)";
  return holder;
}

std::string lock_contents() {
  return std::to_string(process_id()) + "\n" + user_name() + "\n" + host_name() + "\n" + local_clock_text() + "\n";
}

}  // namespace

Status lock_file(Editor& ed, const std::string& file_name) {
  LockTable& locks = ed.locks;
  locks.warning.clear();
  std::string directory;
  if (int error = real_directory_of(file_name, directory)) {
    locks.warning = "cannot find the directory of " + file_name + ": " + std::strerror(error);
    return TRUE;
  }
  HeldLock lock;
  lock.directory = directory + (directory.back() == '/' ? "" : "/") + LOCK_DIRECTORY;
  lock.path = lock.directory + "/" + last_component(resolve_links(file_name));
  auto same = [&](const HeldLock& held) { return held.path == lock.path; };
  if (std::any_of(locks.held.begin(), locks.held.end(), same)) return TRUE;
  if (locks.held.size() >= LOCK_TABLE_LIMIT) {
    message_write(ed, "LOCK ERROR: Lock table full");
    return ABORT;
  }
  // Where no lock can be made (a directory that takes no new file, an
  // "_xlk" that is not a real directory), the file is edited unlocked.
  if (int error = ensure_real_directory(lock.directory, LOCK_DIRECTORY_MODE)) {
    locks.warning = "cannot use " + lock.directory + ": " + std::strerror(error);
    return TRUE;
  }
  int error = create_exclusive_file(lock.path, lock_contents(), 0644, lock.device, lock.inode);
  if (error == 0) {
    locks.held.push_back(lock);
    return TRUE;
  }
  if (error != EEXIST) {
    locks.warning = "cannot create " + lock.path + ": " + std::strerror(error);
    remove_directory(lock.directory);  // only when nothing else is in it
    return TRUE;
  }
  // Anyone who may write the directory can put something in the lock's
  // place; whatever it is, it must not keep the file from being edited. A
  // link, a directory or a FIFO is no editor's lock; a lock file that
  // cannot be read may be one, so the user decides.
  std::string holder;
  std::string text;
  if (int failure = read_small_file(lock.path, LOCK_READ_LIMIT, text)) {
    if (!is_regular_entry(lock.path)) {
      locks.warning = lock.path + " is not a lock file";
      return TRUE;
    }
    holder = std::string("<unreadable lock: ") + std::strerror(failure) + ">";
  } else {
    holder = holder_of(text);
  }
  // Going on records nothing: the other editor's lock stays, and only it
  // removes it.
  return prompt_yes_no(ed, "File in use by " + holder + ", overide?") == TRUE ? TRUE : ABORT;
}

namespace {

// Removes every lock in the table; a lock that cannot be removed is said
// on the message line when there is an editor to say it. False when one
// could not be removed.
bool remove_locks(LockTable& locks, Editor* saying) {
  bool all = true;
  while (!locks.held.empty()) {
    const HeldLock& lock = locks.held.back();
    if (int error = remove_same_file(lock.path, lock.device, lock.inode)) {
      if (saying) message_write(*saying, "could not remove lock file - Error # %d", error);
      all = false;
    } else {
      remove_directory(lock.directory);  // only when no other lock is in it
    }
    locks.held.pop_back();
  }
  return all;
}

}  // namespace

bool remove_held_locks(LockTable& locks) { return remove_locks(locks, nullptr); }

Status release_all_locks(Editor& ed) { return remove_locks(ed.locks, &ed) ? TRUE : FALSE; }

}  // namespace bp
