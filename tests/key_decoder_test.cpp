#include <gtest/gtest.h>

#include "input/command_function.h"
#include "session.h"
#include "system/key_decoder.h"

namespace bp {
namespace {

std::string decode(const std::string& input, bool then_timeout = true) {
  KeyDecoder decoder;
  std::deque<InputEvent> out;
  decoder.feed(reinterpret_cast<const unsigned char*>(input.data()), input.size(), out);
  if (then_timeout) decoder.timeout(out);
  return test::event_bytes(out);
}

std::string key(int code) {
  return std::string{'\0', static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
}

struct SequenceCase {
  const char* sequence;
  int code;
};

TEST(KeyDecoder, TerminalSequencesBecomeKeyCodes) {
  const SequenceCase cases[] = {
      {"\x1b[A", 0x0862},      {"\x1bOA", 0x0862},         {"\x1b[B", 0x0868},    {"\x1b[C", 0x0866},
      {"\x1b[D", 0x0864},      {"\x1b[H", 0x0861},         {"\x1b[F", 0x0867},    {"\x1bOH", 0x0861},
      {"\x1b[1~", 0x0861},     {"\x1b[7~", 0x0861},        {"\x1b[4~", 0x0867},   {"\x1b[8~", 0x0867},
      {"\x1b[2~", 0x086A},     {"\x1b[3~", 0x086B},        {"\x1b[5~", 0x0863},   {"\x1b[6~", 0x0869},
      {"\x1b[E", 0x0865},      {"\x1bOP", 0x0831},         {"\x1bOS", 0x0834},    {"\x1b[11~", 0x0831},
      {"\x1b[15~", 0x0835},    {"\x1b[21~", 0x0830},       {"\x1b[23~", 0x082D},  {"\x1b[24~", 0x083D},
      {"\x1b[[A", 0x0831},     {"\x1b[[E", 0x0835},                                // the Linux console's F1, F5
      {"\x1b[1;5C", 0x0966},   {"\x1b[1;5D", 0x0964},                              // Ctrl+Right FN^f, Ctrl+Left FN^d
      {"\x1b[1;2A", 0x2862},   {"\x1b[1;3A", 0x4862},                              // Shift+Up, Alt+Up A-FNb
      {"\x1b[1;6B", 0x2968},   {"\x1b[1;7B", 0x4968},                              // Ctrl+Shift, Ctrl+Alt
      {"\x1b[1;2P", 0x2831},   {"\x1b[15;2~", 0x2835},     {"\x1b[3;5~", 0x096B},  // S-F1, S-F5, ^Del
      {"\x1b[25~", 0x2833},    {"\x1b[34~", 0x2830},                               // shifted F3, F10 as F13, F20
      {"\x1b[2$", 0x286A},     {"\x1b[3^", 0x096B},        {"\x1b[a", 0x2862},    {"\x1bOd", 0x0964},  // rxvt
      {"\x1b[Z", 0x2149},                                   // Shift+Tab: S-^I
      {"\x1b[120;3u", 0x4058}, {"\x1b[27;3;120~", 0x4058},  // Alt+x reported distinctly: A-X
      {"\x1b[49;3u", 0x4031},
  };
  for (const SequenceCase& c : cases) EXPECT_EQ(decode(c.sequence), key(c.code)) << &c.sequence[1];
}

TEST(KeyDecoder, EscapeAloneAndWithAKey) {
  EXPECT_EQ(decode("\x1b"), "\x1b");     // a lone ESC after the pause
  EXPECT_EQ(decode("\x1b", false), "");  // still waiting before it
  EXPECT_EQ(decode("\x1bx"), "\x1bx");   // Alt+x: ESC x, two keys
  std::string escape_then_up(1, '\x1b');
  escape_then_up += key(0x0862);
  EXPECT_EQ(decode("\x1b\x1b[A"), escape_then_up);
  EXPECT_EQ(decode("\x1b["), "\x1b[");                           // Alt+[ alone
  EXPECT_EQ(decode("\x1b[1;"), "");                              // a broken sequence is dropped whole
  EXPECT_EQ(decode("\x1b[99~x"), "x");                           // an unknown one too
  EXPECT_EQ(decode("\x1b[I\x1b[O"), "");                         // focus reports
  EXPECT_EQ(decode("\x1b[2;7R"), "");                            // a cursor position report come late
  EXPECT_EQ(decode("\x1b[1;5R"), key(KEY_FN | KEY_CTRL | '3'));  // Ctrl+F3 is a key all the same
  EXPECT_EQ(decode("\x1b[1;5Xq"), "q");
  EXPECT_EQ(decode("\x1b[120;5u"), "\x18");  // Ctrl+x reported distinctly is ^X
}

TEST(KeyDecoder, SequencesAndStringsOfAnyLengthAreDroppedWhole) {
  const std::string long_csi = "\x1b[" + std::string(40, '1') + ";" + std::string(40, '2') + "x";
  const std::string long_osc = "\x1b]11;rgb:" + std::string(5000, 'f') + "\x07";
  const struct {
    const char* what;
    std::string input;
    std::string keys;
  } cases[] = {
      {"a CSI longer than 32 bytes", long_csi + "a", "a"},
      {"OSC ended by BEL, which is not ^G", long_osc + "b", "b"},
      {"OSC ended by ST", "\x1b]0;title\x1b\\c", "c"},
      {"DCS", "\x1bP1$r0m\x1b\\d", "d"},
      {"APC", "\x1b_Gi=1;OK\x1b\\e", "e"},
      {"PM",
       "\x1b^private\x07"
       "f",
       "f"},
      {"SOS", "\x1bXstring\x1b\\g", "g"},
      {"SS3 with parameters", "\x1bO1;5Ph", key(0x0931) + "h"},  // Ctrl+F1
      {"SS3 with a modifier", "\x1bO2Q", key(0x2832)},
      {"a string cut off by a new sequence", "\x1b]0;title\x1b[A", key(0x0862)},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.input), c.keys) << c.what;
  // A string arriving in pieces is still one string.
  KeyDecoder decoder;
  std::deque<InputEvent> out;
  for (const std::string piece : {"\x1b]11;rgb:ff", "ff/0000", "/0000\x1b", "\\z"})
    decoder.feed(reinterpret_cast<const unsigned char*>(piece.data()), piece.size(), out);
  EXPECT_EQ(test::event_bytes(out), "z");
  EXPECT_EQ(decoder.wait_ms(), 50);
}

TEST(KeyDecoder, PlainBytesPass) {
  EXPECT_EQ(decode("ab\r\x7f\xe0\xc3\xa9"), "ab\r\x7f\xe0\xc3\xa9");  // 0xE0 is an ordinary byte
  EXPECT_EQ(decode(std::string(1, '\0')), key(0));                    // Ctrl-Space
}

TEST(KeyDecoder, MouseReportsBecomeEvents) {
  auto event = [](int flags, int column, int row, char letter) {
    return std::string{'\0', static_cast<char>(flags), static_cast<char>(column), static_cast<char>(row), letter};
  };
  EXPECT_EQ(decode("\x1b[<0;13;6M"), event(0x10, 12, 5, 'a'));
  EXPECT_EQ(decode("\x1b[<0;13;6m"), event(0x10, 12, 5, 'b'));
  EXPECT_EQ(decode("\x1b[<4;13;6M"), event(0x30, 12, 5, 'a'));  // with Shift
  EXPECT_EQ(decode("\x1b[<16;1;1M"), event(0x11, 0, 0, 'a'));   // with Ctrl
  EXPECT_EQ(decode("\x1b[<1;2;3M"), event(0x10, 1, 2, 'c'));
  EXPECT_EQ(decode("\x1b[<2;2;3m"), event(0x10, 1, 2, 'f'));
  // Coordinates from 255 on: 255, then the value in two bytes; they stop at 65535.
  EXPECT_EQ(decode("\x1b[<35;300;400M"), std::string("\0\x10\xFF\x01\x2B\xFF\x01\x8F"
                                                     "m",
                                                     9));  // moves
  EXPECT_EQ(decode("\x1b[<0;255;256M"), std::string("\0\x10\xFE\xFF\x00\xFF"
                                                    "a",
                                                    7));
  EXPECT_EQ(decode("\x1b[<0;99999;1M"), std::string("\0\x10\xFF\xFF\xFF\x00"
                                                    "a",
                                                    7));
  EXPECT_EQ(decode("\x1b[<64;5;5M\x1b[<65;5;5M"), event(0x10, 4, 4, 'w') + event(0x10, 4, 4, 'x'));  // the wheel
  EXPECT_EQ(decode("\x1b[<64;5;5m\x1b[<66;5;5M"), "");      // no wheel release; sideways wheels are dropped
  EXPECT_EQ(decode("\x1b[M !\""), event(0x10, 0, 1, 'a'));  // the legacy form
}

// Keys a terminal's description adds: taken where the known sequences give
// nothing, never in place of them, and only whole.
TEST(KeyDecoder, DescribedKeysAddToTheKnownOnes) {
  auto decode_with = [](const std::string& input) {
    KeyDecoder decoder;
    decoder.add_key("\x1b[224z", KEY_FN | '1');  // a Sun console's F1
    decoder.add_key("\x1bOw", KEY_FN | 'g');     // an SS3 key
    decoder.add_key("\x1b[[F", KEY_FN | '6');    // in the Linux console's form
    decoder.add_key(
        "\x1b"
        "A",
        KEY_FN | 'b');                        // a VT52's Up
    decoder.add_key("\x1b[A", KEY_FN | 'h');  // known already as Up
    std::deque<InputEvent> out;
    decoder.feed(reinterpret_cast<const unsigned char*>(input.data()), input.size(), out);
    decoder.timeout(out);
    return test::event_bytes(out);
  };
  const SequenceCase cases[] = {
      {"\x1b[224z", KEY_FN | '1'},
      {"\x1bOw", KEY_FN | 'g'},
      {"\x1b[[F", KEY_FN | '6'},
      {"\x1b"
       "A",
       KEY_FN | 'b'},
      {"\x1b[A", KEY_FN | 'b'},
      {"\x1b[[A", KEY_FN | '1'},
  };
  for (const SequenceCase& c : cases) EXPECT_EQ(decode_with(c.sequence), key(c.code)) << &c.sequence[1];
  EXPECT_EQ(decode_with("\x1b[225z"
                        "a"),
            "a");  // unknown still dropped whole
  EXPECT_EQ(decode_with("\x1b"
                        "B"),
            "\x1b"
            "B");  // ESC and a letter no key sends: M-B as before
  EXPECT_EQ(decode("\x1b[224z"
                   "a"),
            "a");  // without the description: nothing
}

}  // namespace
}  // namespace bp

namespace bp {

void PrintTo(const InputEvent& event, std::ostream* os) {
  *os << "key 0x" << std::hex << event.key << std::dec << " at " << event.column << "," << event.row;
}

namespace {

// The decoder gives the keys the commands are bound to, and a mouse event
// its cell whole, however wide the terminal.
TEST(KeyDecoder, GivesWholeKeysAndPlaces) {
  const char bytes[] = "a\x01\x00\x7f\x1b[A\x1b[Z\x1b[97;7u\x1b[<0;280;3M\x1b[<36;300;70001M\x1b";
  const std::string input(bytes, sizeof bytes - 1);
  const std::deque<InputEvent> expected = {
      {'a', 0, 0},
      {KEY_CTRL | 'A', 0, 0},
      {KEY_CTRL | ' ', 0, 0},  // a NUL
      {KEY_CTRL | '?', 0, 0},
      {KEY_FN | 'b', 0, 0},
      {KEY_SHIFT | KEY_CTRL | 'I', 0, 0},
      {KEY_ALT | KEY_CTRL | 'A', 0, 0},  // Ctrl+Alt+a as CSI u
      {KEY_MOUSE | 'a', 279, 2},
      {KEY_MOUSE | KEY_SHIFT | 'm', 299, MOUSE_COORDINATE_LIMIT},
      {KEY_CTRL | '[', 0, 0},  // a lone ESC, once nothing more came
  };
  KeyDecoder decoder;
  std::deque<InputEvent> out;
  decoder.feed(reinterpret_cast<const unsigned char*>(input.data()), input.size(), out);
  decoder.timeout(out);
  EXPECT_EQ(out, expected);
}

// A keyboard macro keeps each event as values and plays back the same event.
TEST(KeyDecoder, EventsComeBackWholeFromTheirValues) {
  const InputEvent events[] = {
      {'x', 0, 0},       {KEY_CTRL | 'G', 0, 0},      {KEY_CTRL | ' ', 0, 0},      {KEY_FN | KEY_CTRL | 'b', 0, 0},
      {KEY_PASTE, 0, 0}, {KEY_MOUSE | 'a', 254, 255}, {KEY_MOUSE | 'x', 65535, 0}, {KEY_ALT | KEY_CTRL | 'A', 0, 0}};
  for (const InputEvent& event : events) {
    std::vector<int> values;
    append_event_values(event, values);
    size_t at = 0;
    InputEvent back = event_from_values([&] { return at < values.size() ? values[at++] : -1; });
    EXPECT_EQ(back, event) << event.key;
    EXPECT_EQ(at, values.size()) << event.key;
  }
}

}  // namespace
}  // namespace bp
