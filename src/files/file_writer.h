// The one way a buffer's text reaches a file.
//
// Every write leaves either the new text or the old file whole: a regular
// file is replaced by a new one renamed over it, or rewritten in place with
// its space reserved first and a copy of its bytes kept aside until the new
// text is durable. FIFOs and terminals are written into; directories,
// sockets and block devices are refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_io.h"
#include "system/disk_files.h"
#include "text/records.h"

namespace bp {

struct Editor;

// The line end the buffer is written with.
std::string_view line_end_for(const Editor& ed, const Buffer& buffer);
// True when the buffer's last line is written without a line end (its file
// had none there).
bool ends_without_line_end(const Buffer& buffer);
// Writes every line of the buffer to fd; counts the lines written. The
// system's error number, or 0.
int write_buffer_lines(Editor& ed, const Buffer& buffer, int fd, int64_t& lines);

// Remembers what the file is on disk now, as the buffer's last view of it.
void stamp_buffer(Buffer& buffer, const std::string& file_name, const FileFacts& facts);
// True when the file is not what the buffer last read or wrote.
bool changed_on_disk(const Buffer& buffer, const std::string& file_name, const FileFacts& facts);

// Writes (or appends) the buffer to the file, showing the outcome: TRUE,
// FALSE after the reason, or ABORT when the user declined.
Status write_buffer(Editor& ed, Buffer& buffer, const std::string& file_name, bool append);

}  // namespace bp
