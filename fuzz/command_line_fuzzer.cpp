// The command line of a restricted editor: options, +line, -i assignments,
// @ startup files and file names. The arguments are the input's
// NUL-separated words (after a first part that becomes the file "m", for
// "@m" to run); a "/" or "~" in a word becomes "_", and a name of dots
// alone becomes underscores, so every name stays in the scratch directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/startup.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  bp::fuzz::ScratchRun scratch;
  size_t file_end = input.find(std::string("\0\0", 2));
  std::string startup = file_end == std::string::npos ? std::string() : input.substr(0, file_end);
  std::string words = file_end == std::string::npos ? input : input.substr(file_end + 2);
  bp::fuzz::write_scratch_file("m", startup);
  bp::fuzz::write_scratch_file("a", "alpha\nbeta\n\tgamma\n");

  std::vector<std::string> arguments{"-r"};
  size_t start = 0;
  while (start <= words.size()) {
    size_t end = words.find('\0', start);
    if (end == std::string::npos) end = words.size();
    std::string word = words.substr(start, end - start);
    for (char& c : word)
      if (c == '/' || c == '~') c = '_';
    // "." and ".." name directories outside the scratch one once links are resolved.
    size_t name_start = !word.empty() && word[0] == '@' ? 1 : 0;
    if (word.size() > name_start && word.find_first_not_of('.', name_start) == std::string::npos)
      word.replace(name_start, std::string::npos, word.size() - name_start, '_');
    arguments.push_back(word);
    start = end + 1;
  }
  bp::fuzz::FuzzEditor editor;
  editor.session.console.input.assign(64, 0x07);
  editor.session.start(arguments);
  if (!bp::test::records_whole(editor.session.ed)) std::abort();
  editor.session.show();
  return 0;
}
