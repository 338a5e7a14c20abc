// Questions on the message line.
#pragma once

#include <string>

#include "core/status.h"

namespace bp {

// Asks "text [y/n]? ": TRUE for y, ABORT for the abort key, FALSE otherwise.
int prompt_yes_no(Editor& ed, const std::string& text);

}  // namespace bp

namespace bp {

// Asks for a reply of at most size - 1 characters, ended by Return.
// TRUE with a reply, FALSE for an empty one, ABORT for the abort key.
int prompt_reply(Editor& ed, const std::string& prompt, std::string& reply, int size);

}  // namespace bp
