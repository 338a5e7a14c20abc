// Keys as text: "^X", "M-C", "FN^A", "A-X" and the like, both ways.
#pragma once

#include <string>

#include "input/command_function.h"

namespace bp {

std::string key_to_text(KeyCode key);
KeyCode text_to_key(const std::string& text);

}  // namespace bp
