// Conversions between the macro language's texts and numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bp {

// Spaces and tabs, an optional "-" then "+", decimal digits; wraps at 32 bits.
int text_to_integer(std::string_view text);
std::string integer_to_text(int64_t value);
// "F..." is FALSE, "T..." TRUE, anything else TRUE when its number is not 0.
bool text_to_boolean(std::string_view text);

}  // namespace bp
