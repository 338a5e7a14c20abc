#include <clocale>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/startup.h"
#include "input/editor_record.h"
#include "system/posix_console.h"

namespace {

// The key of -k is copied, then overwritten where the system shows the
// process's arguments (ps, /proc), so other users never see it.
void hide_keys(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* argument = argv[i];
    if (argument[0] == '-' && (argument[1] == 'k' || argument[1] == 'K'))
      std::memset(argument + 2, 0, std::strlen(argument + 2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  bp::PosixConsole console;
  bp::Editor editor(console);
  editor.term.utf8 = bp::locale_is_utf8();
  editor.settings.utf8 = editor.term.utf8;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  hide_keys(argc, argv);
  return bp::run_editor(editor, std::move(arguments));
}
