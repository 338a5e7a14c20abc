// The real program in a pseudo-terminal: killed text on the terminal's
// clipboard, and terminals other than xterm as their terminfo entries
// describe them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pty_editor.h"
#include "scratch.h"
#include "text/syntax.h"

// The terminfo library's header defines many short macros; it comes last.
#include <term.h>

namespace bp {
namespace {

using test::PtyEditor;
using test::ScratchDir;

constexpr char clipboard_start[] = "\x1b]52;c;";

std::string from_base64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned int group = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    size_t value = digits.find(c);
    if (value == std::string::npos) return "<not base64>";
    group = (group << 6) | static_cast<unsigned int>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

// The texts of every clipboard sequence the editor has sent, decoded.
std::vector<std::string> clipboard_texts(const std::string& output) {
  std::vector<std::string> texts;
  for (size_t at = output.find(clipboard_start); at != std::string::npos; at = output.find(clipboard_start, at + 1)) {
    size_t from = at + sizeof clipboard_start - 1;
    size_t end = output.find('\a', from);
    if (end == std::string::npos) break;
    texts.push_back(from_base64(output.substr(from, end - from)));
  }
  return texts;
}

bool started(PtyEditor& e) {
  return e.wait_for([&] { return e.model.row(23).find("Brindlepen 3.12") != std::string::npos; });
}

// Typed, killed, and the next command run so its result is surely sent.
TEST(Clipboard, KilledAndCopiedTextGoesToTheTerminalWhole) {
  struct Case {
    const char* what;
    std::string keys;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a line killed", "plain words\x01\x0b", "plain words"},
      {"UTF-8 text", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80\x01\x0b",
       "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // Two kills in a row fill one slot: the whole of it goes, with the
      // line end as a line feed.
      {"consecutive kills", "one\rtwo\x1b<\x0b\x0b", "one\n"},
      {"a region copied", "first\rsecond\x1b<\x1b \x1b>\x1bw", "first\nsecond\n"},
  };
  for (const Case& c : cases) {
    PtyEditor e;
    ASSERT_TRUE(started(e)) << c.what;
    e.send(c.keys);
    e.send("\x06");  // forward-character: one more command
    ASSERT_TRUE(e.wait_for([&] {
      std::vector<std::string> texts = clipboard_texts(e.output);
      return !texts.empty() && texts.back() == c.text;
    })) << c.what
        << ": " << testing::PrintToString(clipboard_texts(e.output));
  }
}

TEST(Clipboard, ConsecutiveKillsSendTheSlotOncePerCommand) {
  PtyEditor e;
  ASSERT_TRUE(started(e));
  e.send("a\rb\rc\x1b<");
  e.send("\x0b\x0b\x0b");
  e.send("\x06");
  ASSERT_TRUE(e.wait_for([&] {
    std::vector<std::string> texts = clipboard_texts(e.output);
    return !texts.empty() && texts.back() == "a\nb";
  }));
  EXPECT_EQ(clipboard_texts(e.output), (std::vector<std::string>{"a", "a\n", "a\nb"}));
}

TEST(Clipboard, NothingGoesFromACryptBufferOrWithClipboardFalse) {
  {
    PtyEditor e(25, 80, {"-kopen sesame", "secret"});
    ASSERT_TRUE(started(e));
    e.send(
        "the code is 1234\x01\x0b"
        "done");
    ASSERT_TRUE(e.row_is(0, "done"));
    e.send("\x1b\x18write-message $kill\r");
    ASSERT_TRUE(e.row_is(24, "the code is 1234"));  // killed into the ring all the same
    EXPECT_EQ(e.output.find(clipboard_start), std::string::npos);
  }
  {
    PtyEditor e;
    ASSERT_TRUE(started(e));
    e.send("\x1b\x18set $clipboard FALSE\r");
    e.send("\x1b\x18write-message $clipboard\r");
    ASSERT_TRUE(e.row_is(24, "FALSE"));
    e.send(
        "not for others\x01\x0b"
        "done");
    ASSERT_TRUE(e.row_is(0, "done"));
    e.send("\x1b\x18write-message $kill\r");
    ASSERT_TRUE(e.row_is(24, "not for others"));
    EXPECT_EQ(e.output.find(clipboard_start), std::string::npos);
  }
}

TEST(Clipboard, TextOverTheLimitIsNotSent) {
  for (size_t size : {size_t{74994}, size_t{74995}}) {
    PtyEditor e;
    ASSERT_TRUE(started(e));
    std::string text(size, 'x');
    for (size_t i = 99; i < size; i += 100) text[i] = '\n';  // lines of 99 characters
    text.back() = '\n';
    {
      std::ofstream file(e.home() + "/big");
      file << text;
    }
    // insert-file, then the whole buffer copied.
    e.send(
        "\x18\x09"
        "big\r");
    ASSERT_TRUE(e.wait_for([&] { return e.model.row(24).find("Inserted") != std::string::npos; }));
    e.send("\x1b<\x1b \x1b>\x1bw\x06");
    e.send("\x1b\x18write-message \"copied\"\r");
    ASSERT_TRUE(e.row_is(24, "copied"));
    std::vector<std::string> texts = clipboard_texts(e.output);
    if (size == 74994) {
      ASSERT_EQ(texts.size(), 1u) << e.model.row(24);
      EXPECT_EQ(texts[0], text);
    } else {
      EXPECT_TRUE(texts.empty());
    }
  }
}

// describe-key names the key the editor made of what the terminal sent.
bool key_decodes_as(PtyEditor& e, const std::string& sequence, const std::string& name) {
  e.send("\x18?");
  if (!e.wait_for([&] { return e.model.row(24).find("describe-key") != std::string::npos; })) return false;
  e.send(sequence);
  return e.wait_for([&] { return e.model.row(24).find("describe-key " + name + " ") != std::string::npos; });
}

TEST(Terminals, TheLinuxConsoleGetsItsKeysAndNoAlternateScreen) {
  PtyEditor e(25, 80, {}, false, BRINDLEPEN_BINARY, "C.UTF-8", "linux");
  ASSERT_TRUE(started(e));
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"\x1b[[A", "FN1"}, {"\x1b[[B", "FN2"}, {"\x1b[[C", "FN3"}, {"\x1b[[D", "FN4"},
      {"\x1b[[E", "FN5"}, {"\x1b[1~", "FNa"}, {"\x1b[4~", "FNg"}, {"\x1b[6~", "FNi"},
  };
  for (const auto& [sequence, name] : keys)
    EXPECT_TRUE(key_decodes_as(e, sequence, name)) << name << " " << e.model.row(24);
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.output.find("\x1b[?1049"), std::string::npos);
  // Its entry has a mouse: reports are switched on, and off at the end.
  EXPECT_NE(e.output.find("\x1b[?1003h"), std::string::npos);
  EXPECT_NE(e.output.rfind("\x1b[?1000l"), std::string::npos);
  EXPECT_NE(e.output.rfind("\x1b[0m"), std::string::npos);
}

TEST(Terminals, KeysOnlyTheEntryKnowsAreDecodedAndWhatItLacksIsNotSent) {
  // The Sun console's function keys end in "z", which no other terminal sends.
  PtyEditor e(25, 80, {}, false, BRINDLEPEN_BINARY, "C.UTF-8", "sun");
  ASSERT_TRUE(started(e));
  EXPECT_TRUE(key_decodes_as(e, "\x1b[224z", "FN1"));
  EXPECT_TRUE(key_decodes_as(e, "\x1b[233z", "FN0"));
  EXPECT_TRUE(key_decodes_as(e, "\x1b[A", "FNb"));  // and what was known goes on
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.output.find("\x1b[?1049"), std::string::npos);
  EXPECT_EQ(e.output.find("\x1b[?100"), std::string::npos);  // no mouse reporting, not even switched off
}

TEST(Terminals, TerminalsThatCannotMoveTheCursorAreRefused) {
  struct Case {
    const char* term;
    const char* message;
  };
  for (const Case& c : {Case{"dumb", "brindlepen: the terminal TERM=dumb cannot move the cursor"},
                        Case{nullptr, "brindlepen: TERM is not set"}, Case{"", "brindlepen: TERM is not set"}}) {
    PtyEditor e(25, 80, {}, false, BRINDLEPEN_BINARY, "C.UTF-8", c.term);
    EXPECT_EQ(e.wait_exit(), 1) << c.message;
    EXPECT_NE(e.output.find(c.message), std::string::npos) << e.output;
    EXPECT_EQ(e.output.find('\x1b'), std::string::npos) << e.output;  // the screen untouched
    EXPECT_EQ(e.output.find("Brindlepen 3.12"), std::string::npos) << e.output;
  }
}

TEST(Terminals, ANameWithoutAnEntryIsTakenForAnXtermWithAWarning) {
  PtyEditor e(25, 80, {}, false, BRINDLEPEN_BINARY, "C.UTF-8", "brindle-future-term");
  ASSERT_TRUE(started(e));
  // Said again on the message line, where it is seen.
  EXPECT_TRUE(e.row_is(24, "[No terminfo entry for TERM=brindle-future-term; using xterm's sequences]"))
      << e.model.row(24);
  size_t warning = e.output.find("brindlepen: no terminfo entry for TERM=brindle-future-term; using xterm's sequences");
  ASSERT_NE(warning, std::string::npos) << e.output;
  EXPECT_LT(warning, e.output.find("\x1b[?1049h\x1b"));  // written before the screen is taken
  EXPECT_TRUE(e.wait_for([&] { return e.output.find("\x1b[?1003h\x1b[?1006h") != std::string::npos; }));
  EXPECT_TRUE(key_decodes_as(e, "\x1bOP", "FN1"));
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_NE(e.output.rfind("\x1b[0m\x1b[?1049l"), std::string::npos);
}

// A capability of the entry of term, as the terminfo library fills it in.
std::string entry_string(const char* term, const char* name, int first = 0, int second = 0) {
  int result = 0;
  if (::setupterm(const_cast<char*>(term), -1, &result) != 0) return "<no entry>";
  const char* value = ::tigetstr(const_cast<char*>(name));
  std::string text;
  if (value && value != reinterpret_cast<const char*>(-1)) text = ::tiparm(value, first, second);
  ::del_curterm(cur_term);
  return text;
}

// The cursor moves, erasing and colours are the entry's strings, as the
// screen that results is drawn.
TEST(Terminals, DrawingUsesTheEntrysStrings) {
  for (const char* term : {"linux", "xterm-256color"}) {
    PtyEditor e(25, 80, {}, false, BRINDLEPEN_BINARY, "C.UTF-8", term);
    ASSERT_TRUE(started(e)) << term;
    e.send("one\rtwo");
    ASSERT_TRUE(e.row_is(1, "two")) << term;
    e.send("\x18\x03y");
    ASSERT_EQ(e.wait_exit(), 0) << term;
    const std::string& out = e.output;
    // The mode line goes in reverse video, drawn from row 23.
    EXPECT_NE(out.find(entry_string(term, "cup", 23, 0)), std::string::npos) << term;
    EXPECT_NE(out.find(entry_string(term, "el")), std::string::npos) << term;
    // The whole screen cleared from the top corner.
    EXPECT_NE(out.find(entry_string(term, "cup", 0, 0) + entry_string(term, "ed")), std::string::npos) << term;
    // Grey on black, as at the start and when leaving: attributes reset,
    // then the colours, in the entry's words.
    EXPECT_NE(out.find(entry_string(term, "sgr0")), std::string::npos) << term;
    EXPECT_NE(out.find(entry_string(term, "setaf", 7) + entry_string(term, "setab", 0)), std::string::npos) << term;
    EXPECT_EQ(out.find("\x1b[0;4"), std::string::npos) << term;  // no ANSI colour of the driver's own
  }
}

// Syntax colours side by side, in the entry's words: between two dark
// ones the foreground alone, nothing reset.
TEST(Terminals, ADarkSyntaxColourAfterAnotherIsTheEntrysForegroundAlone) {
  if (!syntax_built_in()) GTEST_SKIP() << "built without the grammars";
  ScratchDir dir;
  std::string path = dir.write("plain.c", "  return \"hi\" == 0;\n");
  for (const char* term : {"linux", "xterm-256color"}) {
    PtyEditor e(25, 80, {path}, false, BRINDLEPEN_BINARY, "C.UTF-8", term);
    ASSERT_TRUE(started(e)) << term;
    ASSERT_TRUE(e.wait_for([&] { return e.model.cell(0, 9).foreground == 3; })) << term;  // the string, yellow
    EXPECT_EQ(e.model.cell(0, 2).foreground, 5) << term;                                  // return, magenta
    EXPECT_EQ(e.model.cell(0, 8).foreground, 7) << term;  // the window's grey between them
    EXPECT_EQ(e.model.cell(0, 8).background, 0) << term;
    EXPECT_FALSE(e.model.cell(0, 9).bold) << term;
    const std::string& out = e.output;
    std::string between = "return" + entry_string(term, "setaf", 7) + " " + entry_string(term, "setaf", 3) + "\"hi\"";
    EXPECT_NE(out.find(between), std::string::npos) << term;
    e.send("\x18\x03");
    ASSERT_EQ(e.wait_exit(), 0) << term;
  }
}

}  // namespace
}  // namespace bp
