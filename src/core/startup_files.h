// Finding files along the editor's search path and running start-up files.
#pragma once

#include <optional>
#include <string>

#include "input/command_function.h"

namespace bp {

constexpr const char* default_startup_file = "brind.rc";
constexpr const char* help_file = "brind.hlp";

// Runs a file of command lines the user named, found along the path; a
// missing file is TRUE. A name whose last component has no "." gets ".cmd";
// an empty name runs the default start-up file.
Status run_startup_file(Editor& ed, const std::string& name);
// Runs a file the editor reads of itself ("brind.rc", "error.cmd") from
// the first of its places that holds one it may trust: owned by the user
// or root and writable by nobody else (the others are skipped, saying why).
Status run_default_file(Editor& ed, const std::string& name);

}  // namespace bp
