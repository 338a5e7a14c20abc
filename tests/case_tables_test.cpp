/*
 * Checks CaseTables after build(). Only ASCII letters change case. Bytes 0x80 to 0xFF keep their
 * value but count as letters. The set_ methods add case pairs, and mapping a letter to 0 removes
 * that pairing.
 */
#include <gtest/gtest.h>

#include "text/case_tables.h"

namespace bp {
namespace {

TEST(CaseTables, AsciiLettersOnly) {
  CaseTables t;
  t.build();
  EXPECT_EQ(t.to_upper('a'), 'A');
  EXPECT_EQ(t.to_lower('Z'), 'z');
  EXPECT_EQ(t.toggle_case('q'), 'Q');
  EXPECT_EQ(t.toggle_case('7'), '7');
  // Bytes of other scripts never change case, but count as letters so words hold together.
  for (int c = 0x80; c <= 0xFF; ++c) {
    EXPECT_EQ(t.to_upper(static_cast<unsigned char>(c)), c);
    EXPECT_EQ(t.to_lower(static_cast<unsigned char>(c)), c);
    EXPECT_TRUE(t.is_letter(static_cast<unsigned char>(c)));
  }
  EXPECT_FALSE(t.is_letter('_'));
  EXPECT_FALSE(t.is_letter('@'));
}

TEST(CaseTables, MacrosCanTeachNewPairs) {
  CaseTables t;
  t.build();
  t.set_lower_to_upper(0xE9, 0xC9);
  t.set_upper_to_lower(0xC9, 0xE9);
  EXPECT_EQ(t.to_upper(0xE9), 0xC9);
  EXPECT_EQ(t.to_lower(0xC9), 0xE9);
  EXPECT_TRUE(t.is_lower(0xE9));
  // Mapping 'a' to 0 makes 'a' no longer lowercase, and to_upper then leaves it unchanged.
  t.set_lower_to_upper('a', 0);
  EXPECT_FALSE(t.is_lower('a'));
  EXPECT_EQ(t.to_upper('a'), 'a');
}

}  // namespace
}  // namespace bp
