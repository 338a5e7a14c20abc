#include <string>
#include <vector>

#include "core/editor.h"
#include "core/startup.h"
#include "system/posix_console.h"

int main(int argc, char** argv) {
  bp::PosixConsole console;
  bp::Editor editor(console);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return bp::run_editor(editor, arguments);
}
