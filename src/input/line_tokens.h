// Cutting tokens from a command line: what a command run from a line
// takes as the replies to its prompts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bp {

// A token, and so every reply taken from a command line, keeps at most this
// many characters; the rest of it is consumed and dropped.
constexpr size_t TOKEN_LIMIT = 127;

// Cuts the token at cursor in line: blanks are skipped; "~" escapes the
// next character (~b ~f ~l ~n ~r ~t, any other stands for itself); a
// double quote opens a stretch in which blanks belong to the token, and the
// token keeps its opening quote but not its closing one. At most
// capacity - 1 characters are kept.
std::string next_token(std::string_view line, size_t& cursor, size_t capacity = TOKEN_LIMIT + 1);

}  // namespace bp
