// Letter case. The built-in tables know the ASCII letters only; bytes
// 0x80-0xFF belong to characters of other scripts and have no partners
// unless a macro teaches them.
#pragma once

#include <array>
#include <cstddef>

namespace bp {

struct CaseTables {
  std::array<unsigned char, 256> lower_to_upper{};
  std::array<unsigned char, 256> upper_to_lower{};

  void build();
  bool is_lower(unsigned char c) const { return lower_to_upper[c] != 0; }
  bool is_upper(unsigned char c) const { return upper_to_lower[c] != 0; }
  // Bytes 0x80-0xFF count as letters so words are not split inside them.
  bool is_letter(unsigned char c) const { return is_lower(c) || is_upper(c) || c >= 0x80; }
  unsigned char to_upper(unsigned char c) const { return is_lower(c) ? lower_to_upper[c] : c; }
  unsigned char to_lower(unsigned char c) const { return is_upper(c) ? upper_to_lower[c] : c; }
  unsigned char toggle_case(unsigned char c) const { return is_lower(c) ? to_upper(c) : is_upper(c) ? to_lower(c) : c; }
  void set_lower_to_upper(unsigned char c, unsigned char v) { lower_to_upper[c] = v; }
  void set_upper_to_lower(unsigned char c, unsigned char v) { upper_to_lower[c] = v; }
};

}  // namespace bp
