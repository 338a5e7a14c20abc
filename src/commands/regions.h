// The region between point and mark 0, narrowing to it, and the commands on
// ranges of lines.
#pragma once

#include <cstdint>
#include <string>

#include "input/command_function.h"

namespace bp {

struct Buffer;
struct Line;

struct Region {
  Line* line = nullptr;  // where the region starts: the earlier of point and mark 0
  int offset = 0;
  int64_t size = 0;  // characters, each line end inside counting one
};

// The region of the current window; FALSE (with a message) without mark 0.
Status compute_region(Editor& ed, Region& region);
// The lines the region touches; point goes to the region's start. 0 without a region.
int64_t region_line_count(Editor& ed);
// The region's characters, a line end as a carriage return.
std::string region_to_text(const Region& region);
// Puts a narrowed buffer's hidden lines back in their places.
void widen_buffer(Editor& ed, Buffer& buffer);

// Gives the character at offset of a line of the current buffer its upper
// or lower case form; the offset after it. A change flags the windows on
// the buffer with flag (0: the caller has marked the change already).
int change_character_case(Editor& ed, Line& line, int offset, bool upper, int flag);

Status kill_region(Editor& ed, bool f, int n);
Status copy_region(Editor& ed, bool f, int n);
Status case_region_lower(Editor& ed, bool f, int n);
Status case_region_upper(Editor& ed, bool f, int n);
Status indent_region(Editor& ed, bool f, int n);
Status undent_region(Editor& ed, bool f, int n);
Status detab_region(Editor& ed, bool f, int n);
Status entab_region(Editor& ed, bool f, int n);
Status trim_region(Editor& ed, bool f, int n);
Status narrow_to_region(Editor& ed, bool f, int n);
Status widen_from_region(Editor& ed, bool f, int n);

}  // namespace bp
