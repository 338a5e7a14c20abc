// Any bytes as another editor's lock file: claiming the file reads the
// lock, names its holder on the message line without letting a control
// character reach the terminal, and asks; both answers leave the records
// whole and the foreign lock where it was.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/locking.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);
  bp::fuzz::ScratchRun scratch;
  bp::fuzz::write_scratch_file("edited", "text\n");
  if (::mkdir("_xlk", 01777) != 0) std::abort();
  bp::fuzz::write_scratch_file("_xlk/edited", contents);
  bp::fuzz::FuzzEditor editor;
  bp::Editor& ed = editor.session.ed;
  editor.session.console.input.push_back(data[0] & 1 ? 'y' : 'n');
  editor.session.take_output();
  bp::Status status = bp::lock_file(ed, "edited");
  if (status != bp::TRUE && status != bp::ABORT && status != bp::FALSE) std::abort();
  if (!bp::test::records_whole(ed)) std::abort();
  if (bp::fuzz::read_scratch_file("_xlk/edited") != contents) std::abort();
  // What reached the terminal: the driver's own sequences and text sent as
  // UTF-8; a C1 control from the lock, raw or as a character, would drive
  // the terminal.
  std::string output = editor.session.take_output();
  for (size_t i = 0; i < output.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(output[i]);
    if (c < 0x80) continue;
    if (c >= 0x80 && c < 0xC0) std::abort();  // a continuation byte with no lead
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (i + length > output.size()) std::abort();
    if (c == 0xC2 && static_cast<unsigned char>(output[i + 1]) < 0xA0) std::abort();  // U+0080..U+009F
    i += length - 1;
  }
  bp::ignore(bp::release_all_locks(ed));
  return 0;
}
