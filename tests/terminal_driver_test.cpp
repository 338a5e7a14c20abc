/*
 * Tests the terminal driver against a scripted console that records every byte written to it. Each
 * table case acts on a fresh driver, flushes it and compares the recorded bytes, so the expected
 * strings show which sequences are sent and which are dropped as repeats. The other tests check
 * four things: output waits for a flush or a key read, closing leaves grey on black and closes the
 * console, the margin follows the width, and smooth scrolling places point.
 */
#include <gtest/gtest.h>

#include <functional>

#include "display/terminal_driver.h"
#include "input/key_reading.h"
#include "session.h"

namespace bp {
namespace {

// One table row: a label for failure messages, the driver calls to make, and the exact bytes the
// console must then hold.
struct DriverCase {
  const char* what;
  std::function<void(TerminalDriver&)> act;
  std::string bytes;
};

TEST(TerminalDriver, SendsTheDesignedSequences) {
  const DriverCase cases[] = {
      {"move home", [](TerminalDriver& t) { t.move(0, 0); }, "\x1b[1;1H"},
      {"move far", [](TerminalDriver& t) { t.move(24, 79); }, "\x1b[25;80H"},
      {"move wide", [](TerminalDriver& t) { t.move(9, 99); }, "\x1b[10;100H"},
      {"erase line", [](TerminalDriver& t) { t.erase_to_eol(); }, "\x1b[K"},
      {"erase page", [](TerminalDriver& t) { t.erase_to_eop(7, 0); }, "\x1b[0;47;37m\x1b[40m\x1b[0J"},
      {"first grey", [](TerminalDriver& t) { t.set_foreground(7); }, "\x1b[0;47;37m"},
      {"bright fg", [](TerminalDriver& t) { t.set_foreground(12); }, "\x1b[1;34m"},
      {"bright bg", [](TerminalDriver& t) { t.set_background(12); }, "\x1b[44m"},
      {"twice",
       [](TerminalDriver& t) {
         // The second identical call adds nothing to the expected bytes, so an unchanged colour is
         // not sent again.
         t.set_foreground(3);
         t.set_foreground(3);
       },
       "\x1b[0;47;33m"},
      {"bright bg then fg",
       [](TerminalDriver& t) {
         t.set_background(12);
         t.set_foreground(2);
       },
       "\x1b[44m\x1b[0;44;32m"},  // the background goes again as its dark form
      {"reverse",
       [](TerminalDriver& t) {
         // After grey on black, reverse sends black on grey (30 on 47); the second
         // reverse_video(1) adds no bytes.
         t.set_foreground(7);
         t.set_background(0);
         t.reverse_video(1);
         t.reverse_video(1);
       },
       "\x1b[0;47;37m\x1b[40m\x1b[0;47;30m\x1b[47m"},
      {"reverse and back",
       [](TerminalDriver& t) {
         t.set_foreground(7);
         t.set_background(0);
         t.reverse_video(1);
         t.reverse_video(0);
       },
       "\x1b[0;47;37m\x1b[40m\x1b[0;47;30m\x1b[47m\x1b[0;47;37m\x1b[40m"},
      {"beep", [](TerminalDriver& t) { t.beep(); }, "\a"},
      {"text",
       [](TerminalDriver& t) {
         // 0xE9 comes out as its two-byte UTF-8 form, while 0x9B and ESC each come out as '?'.
         for (unsigned char c : std::string("a\xe9\x9b\x1b")) t.put_char(c);
       },
       "a\xc3\xa9??"},
      // The clipboard's text in base64, padded to whole groups of four.
      {"clipboard, one left", [](TerminalDriver& t) { t.send_to_clipboard("a\n\xff\x1b"); }, "\x1b]52;c;YQr/Gw==\a"},
      {"clipboard, two left", [](TerminalDriver& t) { t.send_to_clipboard("ab"); }, "\x1b]52;c;YWI=\a"},
      {"clipboard, none left", [](TerminalDriver& t) { t.send_to_clipboard("\xe2\x82\xac"); }, "\x1b]52;c;4oKs\a"},
      {"clipboard, too long",
       [](TerminalDriver& t) { t.send_to_clipboard(std::string(TerminalDriver::clipboard_limit + 1, 'x')); }, ""},
  };
  // A new console and driver for each case, so no case inherits colour state from an earlier one.
  for (const DriverCase& c : cases) {
    test::ScriptedConsole console;
    TerminalDriver term(console);
    c.act(term);
    // Without this flush the console would still be empty, as the next test shows.
    term.flush();
    EXPECT_EQ(console.output, c.bytes) << c.what;
  }
}

TEST(TerminalDriver, BuffersUntilFlushAndFlushesBeforeReading) {
  // Keys are read by the editor, which shows what the driver holds first.
  test::Session s(std::vector<std::string>{});
  // Drops what the session drew on start, so only the bytes from this test are compared.
  s.ed.term.flush();
  s.console.output.clear();
  test::ScriptedConsole& console = s.console;
  TerminalDriver& term = s.ed.term;
  term.move(1, 1);
  term.put_char('x');
  // Still held in the driver after both calls.
  EXPECT_EQ(console.output, "");
  console.input.push_back('k');
  EXPECT_EQ(read_key(s.ed), 'k');
  EXPECT_EQ(console.output, "\x1b[2;2Hx");
}

TEST(TerminalDriver, CloseLeavesGreyOnBlack) {
  test::ScriptedConsole console;
  TerminalDriver term(console);
  ASSERT_TRUE(term.open());
  term.set_foreground(12);
  term.set_background(4);
  term.close();
  EXPECT_EQ(console.output, "\x1b[1;34m\x1b[44m\x1b[0;44;37m\x1b[40m");
  EXPECT_TRUE(console.closed);
}

TEST(TerminalDriver, MarginFollowsTheWidth) {
  test::ScriptedConsole console;
  TerminalDriver term(console);
  // At 200 columns the margin is 20 and scroll_size 160, the width less twice the margin; at 80
  // columns they are 8 and 64.
  term.apply_size(60, 200);
  EXPECT_EQ(term.rows, 59);
  EXPECT_EQ(term.max_cols, 200);
  EXPECT_EQ(term.margin, 20);
  EXPECT_EQ(term.scroll_size, 160);
  term.set_columns(80);
  EXPECT_EQ(term.margin, 8);
  EXPECT_EQ(term.scroll_size, 64);
}

TEST(SmoothScrolling, PointLandsOnTheFirstOrLastRow) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 100; ++i) lines.push_back("row " + std::to_string(i));
  test::Session s(lines);
  s.ed.settings.sscroll = true;
  s.show();
  // Twenty-three lines down from row 1 is row 24, one past the window, which moves by a single
  // line so that row 2 is at the top.
  s.type("ESC 2 3 C-n");  // one below the window
  EXPECT_EQ(s.show().row(22), "row 24");
  EXPECT_EQ(s.screen().row(0), "row 2");
  s.type("ESC 2 3 C-p");  // one above it
  EXPECT_EQ(s.show().row(0), "row 1");
  // After M-> and C-p the end of the buffer stays on the last text row instead of the window
  // jumping.
  s.type("M->");  // the end of the buffer, then back: no complaint
  s.show();
  EXPECT_EQ(s.screen().row(21), "row 100");  // the end of the buffer on the last row
  s.type("C-p");
  EXPECT_EQ(s.show().row(21), "row 100");
  EXPECT_EQ(s.screen().cursor_row(), 21);
  EXPECT_EQ(s.screen().row(24), "");
}

}  // namespace
}  // namespace bp
