// The macro language's functions: &add, &cat, &sin and the rest.
#pragma once

#include <cstdint>
#include <string>

#include "input/command_function.h"

namespace bp {

// The value of the function named by a token after its "&" (only the first
// three letters count, in any case); its arguments are the next tokens of
// the running command line. "ERROR" when it cannot be computed.
std::string evaluate_function(Editor& ed, const std::string& name);
// The next state of the random-number generator (minimal standard, by
// Schrage's method).
int32_t next_random(Editor& ed);

Status describe_functions(Editor& ed, bool f, int n);

}  // namespace bp
