#include "files/buffer_names.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "input/editor_record.h"
#include "text/buffers.h"

namespace bp {

std::string buffer_name_from_file(const std::string& file_name) {
  size_t slash = file_name.rfind('/');
  std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  if (name.size() > BUFFER_NAME_LIMIT) name.resize(BUFFER_NAME_LIMIT);
  return name;
}

namespace {

// The name with number after it, cut so that both fit within the limit.
std::string numbered(const std::string& name, size_t number) {
  std::string digits = std::to_string(number);
  return name.substr(0, BUFFER_NAME_LIMIT - digits.size()) + digits;
}

}  // namespace

std::string make_buffer_name_unique(Editor& ed, std::string name) {
  if (!find_buffer(ed, name, false, 0)) return name;
  // Thousands of buffers may share a file name: one walk of the list notes
  // the numbers taken, instead of a walk for every number tried. With n
  // buffers one of the numbers 0 to n is free.
  size_t count = 0;
  for (const Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) ++count;
  std::vector<bool> taken(count + 1);
  for (const Buffer* buffer = ed.buffer_list; buffer; buffer = buffer->next) {
    std::string_view other = buffer->name;
    size_t number = 0;
    size_t scale = 1;
    // Each run of final digits that could be the number: "ab12" is ab with
    // 12 or ab1 with 2; a number never starts with 0 unless it is 0.
    for (size_t digits = 1; digits <= other.size() && scale <= count; ++digits) {
      char c = other[other.size() - digits];
      if (c < '0' || c > '9') break;
      number += static_cast<size_t>(c - '0') * scale;
      scale *= 10;
      if (number > count || (digits > 1 && c == '0')) continue;
      std::string_view stem = other.substr(0, other.size() - digits);
      if (stem == std::string_view(name).substr(0, BUFFER_NAME_LIMIT - digits)) taken[number] = true;
    }
  }
  size_t number = 0;
  while (taken[number]) ++number;
  return numbered(name, number);
}

}  // namespace bp
