// The system services the journal of unsaved edits needs: a private
// directory, files made only where nothing stood, advisory locks that end
// with the process, and writes made durable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system/disk_files.h"

namespace bp {

// Makes the directory and any missing parent with mode 0700. Then true
// only when the directory itself (not a link to one) is the user's own and
// nobody else may enter it.
bool make_private_directory(const std::string& path, std::string& why);
// What a path names, a symbolic link itself rather than what it points at.
FileFacts link_facts(const std::string& path);
// Creates a file that must not exist yet, mode 0600, never through a
// symbolic link, for reading and writing; the descriptor or -errno.
int create_private_file(const std::string& path);
// Opens an existing file for reading and writing without following a
// symbolic link or waiting; the descriptor or -errno.
int open_not_following(const std::string& path);
// Takes the advisory lock on an open file without waiting; false when
// another process holds it.
bool try_lock_file(int fd);
// Writes all the bytes at a place in the file, going on after
// interruptions; false on failure.
bool write_fully_at(int fd, std::string_view bytes, int64_t offset);
// Reserves the file's blocks up to size, which reads as zeros; false where
// the filesystem does not reserve (nothing is then emulated by writing).
bool reserve_file_space(int fd, int64_t size);
// Maps the file's first size bytes shared and writable, or grows a mapping
// of old_size bytes at old to that (it may move); null on failure, when
// the old mapping stays as it was.
char* map_file_shared(int fd, int64_t size, char* old = nullptr, int64_t old_size = 0);
void unmap_file(char* start, int64_t size);
// Reads at most limit bytes from the start of an open file.
bool read_from_start(int fd, std::string& bytes, int64_t limit);
// Makes what was written to the file durable (its data, not its times).
int sync_file_data(int fd);
// The current directory joined to a relative path; an absolute one as it is.
std::string absolute_path(const std::string& path);
// Seconds since the epoch, and a steady clock in nanoseconds.
int64_t wall_seconds();
int64_t steady_nanoseconds();
// A moment as the local "HH:MM", or "Mon DD HH:MM" when not today.
std::string local_time_text(int64_t seconds);

}  // namespace bp
