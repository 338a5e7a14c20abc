// Any bytes as a file: read into a buffer and written out again through the
// one writer, they come back byte for byte, with $utf8 off and on (the
// first input byte chooses), whatever the line ends, NULs, CRs or broken
// UTF-8 in them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/file_commands.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  bp::fuzz::ScratchRun scratch;
  bp::fuzz::write_scratch_file("in", bytes);
  bp::fuzz::FuzzEditor editor;
  bp::Editor& ed = editor.session.ed;
  ed.settings.utf8 = data[0] & 1;
  if (bp::read_into_buffer(ed, "in", false) != bp::TRUE) std::abort();
  if (!bp::test::records_whole(ed)) std::abort();
  if (bp::write_buffer_to_file(ed, "out", false) != bp::TRUE) std::abort();
  if (bp::fuzz::read_scratch_file("out") != bytes) std::abort();
  return 0;
}
