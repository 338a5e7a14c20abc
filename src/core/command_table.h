// The sorted table of command names.
#pragma once

#include <span>
#include <string_view>

#include "input/command_function.h"

namespace bp {

constexpr int COMMAND_COUNT = 202;

std::span<const CommandEntry> command_table();
// The command of that exact name, or null.
CommandFunction command_by_name(std::string_view name);
const char* command_name_at(int index);

}  // namespace bp
