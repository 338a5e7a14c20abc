// Tokens of a command line: how one is cut, what class its first character
// gives it, and what value it stands for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "input/command_function.h"
#include "input/line_tokens.h"

namespace bp {

enum class TokenClass {
  nil,
  argument,
  buffer,
  variable,
  environment,
  function,
  directive,
  label,
  literal,
  string,
  command
};

TokenClass token_class(std::string_view token);
// Functions nested deeper than this fail, with "%Functions nested too
// deeply", instead of running out of stack.
constexpr int EVALUATION_DEPTH_LIMIT = 256;

// The value a token stands for; none for a directive, a label, a buffer
// that does not exist, an interactive argument the user aborted, or an
// evaluation nested past the limit (ed.macro.evaluation_too_deep then
// stays set until the next evaluation of a whole token begins, so that the
// command line around it fails).
std::optional<std::string> evaluate_token(Editor& ed, const std::string& token);
// Cuts the next token of the running command line and evaluates it into
// area: TRUE, or FALSE with the raw token left in area when it has no value.
Status next_argument(Editor& ed, std::string& area, size_t capacity = TOKEN_LIMIT + 1);
// Doubles every "%", so a message format shows the text as it is.
std::string escape_percent(std::string_view text);

}  // namespace bp
