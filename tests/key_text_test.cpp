#include <gtest/gtest.h>

#include "core/bindings.h"
#include "input/key_reading.h"

namespace bp {
namespace {

struct KeyTextCase {
  KeyCode code;
  const char* text;
};

// Codes that print and parse back to themselves.
const KeyTextCase round_trips[] = {
    {0x0141, "^A"},  {0x0543, "^X^C"}, {0x306D, "S-MSm"}, {0x2831, "S-FN1"}, {0x0120, "^@"},   {0x0861, "FNa"},
    {0x0158, "^X"},  {0x0258, "M-X"},  {0x0443, "^XC"},   {0x4042, "A-B"},   {0x116D, "MS^m"}, {0x0D5A, "^XFN^Z"},
    {0x0420, "^X "}, {0x0220, "M- "},  {0x013F, "^?"},    {'x', "x"},        {0x045E, "^X^"},  {0x0B42, "M-FN^B"},
};

TEST(KeyText, PrintsAndParsesBack) {
  for (const KeyTextCase& c : round_trips) {
    EXPECT_EQ(key_to_text(c.code), c.text) << std::hex << c.code;
    EXPECT_EQ(text_to_key(c.text), c.code) << c.text;
  }
}

TEST(KeyText, ParsesTheLooserForms) {
  const KeyTextCase cases[] = {
      {0x0443, "^Xc"},                              // prefixed letters go upper case
      {0x0258, "M-x"},  {0x0861, "FNa"},            // not after FN
      {'^', "^"},                                   // a lone caret is the character
      {0x0140, ""},                                 // the empty text is ^@ as a raw NUL
      {0x0141, "\x01"},                             // a raw control character
      {0x0120, "^@"},   {KEY_META | 'X', "M-xyz"},  // text after the character is ignored
  };
  for (const KeyTextCase& c : cases) EXPECT_EQ(text_to_key(c.text), c.code) << c.text;
}

TEST(KeyText, PrefixesAreRecognisedOnlyInPrintedOrder) {
  EXPECT_EQ(text_to_key("S-MSm"), 0x306D);
  EXPECT_NE(text_to_key("MSS-m"), 0x306D);
}

TEST(KeyText, MetaWithControlSpacePrintsTheSpace) { EXPECT_EQ(key_to_text(0x0320), "M-^ "); }

TEST(KeyChar, ConvertsBetweenKeysAndCharacters) {
  EXPECT_EQ(key_to_char(0x0147), 7);
  EXPECT_EQ(key_to_char(0x0120), 0);
  EXPECT_EQ(key_to_char(0x0831), '1');
  EXPECT_EQ(key_to_char('a'), 'a');
  EXPECT_EQ(char_to_key(13), 0x014D);
  EXPECT_EQ(char_to_key(0), 0x0120);
  EXPECT_EQ(char_to_key(127), 0x013F);
  EXPECT_EQ(char_to_key('q'), 'q');
}

}  // namespace
}  // namespace bp
