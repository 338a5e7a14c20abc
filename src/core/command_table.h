// The sorted table of command names.
#pragma once

#include <span>
#include <string>

#include "core/status.h"

namespace bp {

constexpr int COMMAND_COUNT = 201;

std::span<const CommandEntry> command_table();
CommandFunction command_by_name(const std::string& name);
const char* command_name_at(int index);

}  // namespace bp
