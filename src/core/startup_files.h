// Finding files along the editor's search path and running start-up files.
#pragma once

#include <optional>
#include <string>

#include "core/status.h"

namespace bp {

constexpr const char* default_startup_file = "brind.rc";
constexpr const char* help_file = "brind.hlp";

// Runs a file of command lines found along the path; a missing file is TRUE.
// An empty name runs "brind.rc"; a name without "." gets ".cmd".
int run_startup_file(Editor& ed, const std::string& name);

}  // namespace bp
