// Status values every command returns, the command signature and key codes.
#pragma once

#include "system/key_codes.h"
#include "text/status.h"

namespace bp {

struct Editor;

// A command: f tells whether a numeric argument was given, n is the count.
using CommandFunction = Status (*)(Editor& ed, bool f, int n);

// A command by name, as the command-name table holds it.
struct CommandEntry {
  const char* name;
  CommandFunction function;
};

}  // namespace bp
