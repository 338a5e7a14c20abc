#include <clocale>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/startup.h"
#include "system/posix_console.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  bp::PosixConsole console;
  bp::Editor editor(console);
  editor.term.utf8 = bp::locale_is_utf8();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return bp::run_editor(editor, arguments);
}
