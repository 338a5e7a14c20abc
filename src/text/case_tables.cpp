/*
 * Zeroes both tables, then links each ASCII lowercase letter to its uppercase partner in both
 * directions.
 */
#include "text/case_tables.h"

namespace bp {

void CaseTables::build() {
  lower_to_upper.fill(0);
  upper_to_lower.fill(0);
  for (int c = 'a'; c <= 'z'; ++c) {
    lower_to_upper[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 0x20);
    upper_to_lower[static_cast<std::size_t>(c - 0x20)] = static_cast<unsigned char>(c);
  }
}

}  // namespace bp
