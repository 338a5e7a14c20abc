// Macro text in a fresh, restricted editor: the first line run as a command
// line, then every line run as a macro buffer (directives, stored
// procedures, variables and functions), then the procedure "fz" when the
// text stored one. The records stay whole whatever the text did.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "macro/command_lines.h"
#include "text/buffers.h"
#include "text/line_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  bp::fuzz::ScratchRun scratch;
  bp::fuzz::FuzzEditor editor;
  bp::Editor& ed = editor.session.ed;
  // A loop that never ends is broken off with the abort key, as a user
  // would: the keys wait on the console.
  editor.session.console.input.assign(64, 0x07);

  size_t first_end = text.find('\n');
  bp::ignore(bp::run_command_line(ed, text.substr(0, first_end)));

  bp::Buffer* buffer = bp::find_buffer(ed, "fuzz-macro", true, bp::BUFFER_INVISIBLE);
  if (!buffer) std::abort();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    bp::ignore(bp::append_line(ed, *buffer, text.substr(start, end - start)));
    start = end + 1;
  }
  if (!ed.exit_requested) bp::ignore(bp::run_buffer(ed, *buffer));
  if (!ed.exit_requested) bp::ignore(bp::run_command_line(ed, "run fz"));
  if (!bp::test::records_whole(ed)) std::abort();
  return 0;
}
