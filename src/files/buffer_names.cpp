#include "files/buffer_names.h"

#include "core/editor.h"
#include "text/buffers.h"

namespace bp {

std::string buffer_name_from_file(const std::string& file_name) {
  size_t slash = file_name.rfind('/');
  std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  if (name.size() > BUFFER_NAME_LIMIT) name.resize(BUFFER_NAME_LIMIT);
  return name;
}

std::string make_buffer_name_unique(Editor& ed, std::string name) {
  while (find_buffer(ed, name, false, 0)) {
    if (name.empty() || name.back() < '0' || name.back() > '8') {
      // A name at the limit gives up its last character for the digit, so
      // the name looked up is the name made.
      if (name.size() >= BUFFER_NAME_LIMIT) name.pop_back();
      name += '0';
    } else {
      ++name.back();
    }
  }
  return name;
}

}  // namespace bp
