// Bracketed paste: pasted text is data, inserted as it is in one change,
// never keys that run commands; the terminal's paste mode is on while the
// editor has the terminal and off whenever it gives it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "pty_editor.h"
#include "session.h"

namespace bp {
namespace {

using test::PtyEditor;
using test::Session;

std::string bracketed(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

std::string decode(KeyDecoder& decoder, const std::string& bytes) {
  std::deque<InputEvent> out;
  decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
  return test::event_bytes(out);
}

const std::string paste_key("\0\x80p", 3);

// Keys, a paste and keys again, typed in one go (a prompt reads on past
// what a single call types).
void type_around(Session& s, const std::string& before, const std::string& paste, const std::string& after) {
  std::deque<InputEvent> decoded;
  std::string bytes = bracketed(paste);
  s.console.decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded);
  s.type_text(test::key_bytes(before) + test::event_bytes(decoded) + test::key_bytes(after));
}

// Everything a paste has brought so far, taken piece by piece.
std::string take_all(KeyDecoder& decoder, KeyDecoder::PastePiece& last) {
  std::string text;
  std::string piece;
  while ((last = decoder.take_paste(piece)) == KeyDecoder::PastePiece::text) text += piece;
  return text;
}

TEST(Paste, DecoderGivesTheKeyAtOnceAndTheTextAsItComes) {
  KeyDecoder decoder;
  KeyDecoder::PastePiece last;
  // ESC, control bytes and a false end marker inside are text.
  std::string inside =
      "a\x1b"
      "b\x18!x\r\n\t\x1b[201\x1b[A\x03";
  EXPECT_EQ(decode(decoder, "k" + bracketed(inside) + "z"), "k" + paste_key + "z");
  EXPECT_EQ(take_all(decoder, last), inside);
  EXPECT_EQ(last, KeyDecoder::PastePiece::done);

  // The key comes with the start marker; what may begin the end marker is
  // held back until it is known, here across reads.
  EXPECT_EQ(decode(decoder, "\x1b[200~" + std::string(10000, 'q') + "\x1b[2"), paste_key);
  EXPECT_EQ(take_all(decoder, last), std::string(10000, 'q'));
  EXPECT_EQ(last, KeyDecoder::PastePiece::more_to_come);
  EXPECT_EQ(decode(decoder, "01~\x1b[A"), std::string("\0\x08"
                                                      "b",
                                                      3));
  EXPECT_EQ(take_all(decoder, last), "");
  EXPECT_EQ(last, KeyDecoder::PastePiece::done);

  // Two pastes read in one go stay apart, each ending with done.
  EXPECT_EQ(decode(decoder, bracketed("one") + bracketed("two")), paste_key + paste_key);
  EXPECT_EQ(take_all(decoder, last), "one");
  EXPECT_EQ(take_all(decoder, last), "two");
  EXPECT_EQ(take_all(decoder, last), "");
}

// A paste of many times a piece, read as a terminal hands it over (4 KB at
// a time, the end marker split between reads) and taken after each read,
// comes back byte for byte, with the ESCs and false markers inside it. A
// piece waits until it is as long as asked for, unless the paste has ended.
TEST(Paste, ALongPasteReadInPiecesComesBackWhole) {
  std::string inside;
  for (int i = 0; inside.size() < 300000; ++i)
    inside += "row " + std::to_string(i) + (i % 100 == 0 ? "\x1b[201\x1b" : "") + "\r\n";
  std::string bytes = bracketed(inside) + "z";
  KeyDecoder decoder;
  std::string keys;
  std::string text;
  std::string piece;
  size_t split = bytes.size() - 4;  // "01~z" comes in a read of its own
  for (size_t at = 0; at < split; at += 4096) {
    keys += decode(decoder, bytes.substr(at, std::min<size_t>(4096, split - at)));
    if (decoder.take_paste(piece, 20000) == KeyDecoder::PastePiece::text) {
      EXPECT_GE(piece.size(), 20000u);
      text += piece;
    }
  }
  keys += decode(decoder, bytes.substr(split));
  EXPECT_EQ(keys, paste_key + "z");
  KeyDecoder::PastePiece last;
  text += take_all(decoder, last);
  EXPECT_EQ(last, KeyDecoder::PastePiece::done);
  EXPECT_EQ(text, inside);
}

TEST(Paste, AMissingEndMarkerEndsThePasteAfterTheLongWait) {
  KeyDecoder decoder;
  KeyDecoder::PastePiece last;
  EXPECT_EQ(decode(decoder, "\x1b[200~abc\x1b[20"), paste_key);
  EXPECT_EQ(take_all(decoder, last), "abc");
  EXPECT_EQ(last, KeyDecoder::PastePiece::more_to_come);
  ASSERT_TRUE(decoder.waiting());
  EXPECT_EQ(decoder.wait_ms(), 1000);  // not the 50 ms of a key's sequence
  std::deque<InputEvent> out;
  decoder.timeout(out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(take_all(decoder, last), "\x1b[20");  // what came of a marker is text
  EXPECT_EQ(last, KeyDecoder::PastePiece::done);
  EXPECT_FALSE(decoder.waiting());
  EXPECT_EQ(decode(decoder, "x\x1b[201~y"), "xy");  // a late end marker is dropped
}

TEST(Paste, InsertedAsItIsWhateverTheModes) {
  struct Case {
    const char* name;
    int modes;
    std::vector<std::string> lines;
    std::string paste;
    std::string expected;
  };
  const Case cases[] = {
      {"CMODE: no indenting, no fence display", MODE_CMODE, {""}, "f() {\n  x(a[1]);\n}\n", "f() {\n  x(a[1]);\n}\n\n"},
      {"WRAP: no wrap", MODE_WRAP, {""}, "aaa bbb ccc ddd eee fff ggg", "aaa bbb ccc ddd eee fff ggg\n"},
      {"OVER: inserted, not overwriting", MODE_OVER, {"abc"}, "XY", "XYabc\n"},
      {"line breaks: CR, LF, CR LF", 0, {""}, "1\r\n2\n3\r4", "1\n2\n3\n4\n"},
      {"a break at the very end", 0, {"x"}, "1\n\r2\r", "1\n\n2\nx\n"},
      {"control bytes and ESC are bytes",
       0,
       {""},
       "a\tb\x1b"
       "c\x18!touch PWNED\rd\x7f",
       "a\tb\x1b"
       "c\x18!touch PWNED\nd\x7f\n"},
  };
  for (const Case& c : cases) {
    Session s(c.lines);
    s.ed.current_buffer->modes |= c.modes;
    s.ed.settings.fillcol = 10;
    s.type_terminal(bracketed(c.paste));
    EXPECT_EQ(s.text(), c.expected) << c.name;
    EXPECT_EQ(s.console.handed_over, 0) << c.name;  // no program ran
    EXPECT_FALSE(s.ed.exit_requested) << c.name;
  }
}

// A paste read in bursts, as a terminal sends a long one, is one text and
// one undo step: a CR LF split between bursts is one line break, and a CR
// ending a burst before a CR LF is a line break of its own.
TEST(Paste, ArrivingInBurstsIsOneTextAndOneUndoStep) {
  Session s({"<>"});
  s.type("C-f");
  s.console.paste_bursts = {"\ntwo\r", "\r\nthree\x1b[2", "01~"};
  s.type_terminal("\x1b[200~one\r");
  EXPECT_EQ(s.text(), "<one\ntwo\n\nthree>\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "<>\n");
}

TEST(Paste, CountsAsNoTypingForAutoSave) {
  Session s({""});
  s.ed.current_buffer->modes |= MODE_ASAVE;
  s.ed.settings.asave = 5;
  s.ed.settings.acount = 5;
  s.type_terminal(bracketed("abcdefg"));  // typed, 5 keys would save and 2 more count on
  EXPECT_EQ(s.text(), "abcdefg\n");
  EXPECT_EQ(s.ed.settings.acount, 5);
}

TEST(Paste, ViewBuffersRefuseIt) {
  Session s({"kept"});
  s.ed.current_buffer->modes |= MODE_VIEW;
  s.type_terminal(bracketed("new\ntext"));
  EXPECT_EQ(s.text(), "kept\n");
  EXPECT_EQ(s.message(), "[Key illegal in VIEW mode]");
}

TEST(Paste, IsOneUndoStep) {
  Session s({"start"});
  s.type("C-e");
  s.type_terminal(bracketed(" one\ntwo\nthree"));
  s.type("x");
  EXPECT_EQ(s.text(), "start one\ntwo\nthreex\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "start one\ntwo\nthree\n");
  s.type("C-_");
  EXPECT_EQ(s.text(), "start\n");
  s.type("M-C-_");  // redone whole
  EXPECT_EQ(s.text(), "start one\ntwo\nthree\n");
}

// A paste of a megabyte, its lines ending each way, in a line's middle and
// at the end of the buffer: undo gives the text before it back and redo the
// paste, byte for byte, and the undo log keeps no second copy of it.
TEST(Paste, ALargePasteIsUndoneAndRedoneExactlyAndNotCopiedIntoTheLog) {
  std::string paste;
  std::string as_lines;  // the paste as the buffer holds it
  const char* breaks[] = {"\r\n", "\n", "\r"};
  for (int i = 0; paste.size() < (1 << 20); ++i) {
    std::string line = "line " + std::to_string(i) + " \t{x[i] = y;}";
    paste += line + breaks[i % 3];
    as_lines += line + "\n";
  }
  paste += "last";
  as_lines += "last";
  const struct {
    const char* where;
    const char* keys;
    std::string pasted;
  } cases[] = {
      {"in a line", "C-f C-f C-f C-f C-f", "head " + as_lines + "tail\n"},
      {"at the end", "M->", "head tail\n" + as_lines + "\n"},
  };
  for (const auto& c : cases) {
    Session s({"head tail"});
    s.type(c.keys);
    s.type_terminal(bracketed(paste));
    ASSERT_EQ(s.text(), c.pasted) << c.where;
    size_t held = 0;
    for (const UndoStep& step : s.buffer().undo.done)
      for (const UndoRecord& record : step.records) {
        held += record.text.capacity();
        for (const std::string& piece : record.front) held += piece.capacity();
      }
    EXPECT_LT(held, 1000u) << c.where;
    s.type("C-_");
    EXPECT_EQ(s.text(), "head tail\n") << c.where;
    EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED) << c.where;
    s.type("M-C-_");
    EXPECT_EQ(s.text(), c.pasted) << c.where;
    s.type("C-_ M-C-_ C-_");
    EXPECT_EQ(s.text(), "head tail\n") << c.where;
  }
}

TEST(Paste, APromptTakesTheFirstLineAndRunsNothing) {
  std::filesystem::remove("PWNED");
  {
    Session s({"xx abc def"});
    type_around(s, "C-s", "abc\rdef\x18!touch PWNED\r", "ESC");
    EXPECT_EQ(s.ed.search.pattern, "abc");
    EXPECT_EQ(s.point(), test::Pos(1, 6));
    EXPECT_EQ(s.console.handed_over, 0);
  }
  {
    Session s({""});
    type_around(s, "C-x !", "x\r\x18!touch PWNED\r", "C-g");
    EXPECT_EQ(s.console.handed_over, 0);
    EXPECT_EQ(s.text(), "\n");
  }
  {
    // A prompt with completion: a buffer name.
    Session s({""});
    type_around(s, "C-x b", "other\r\x18!touch PWNED\r", "RET");
    EXPECT_EQ(s.ed.current_buffer->name, "other");
    EXPECT_EQ(s.console.handed_over, 0);
  }
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

// In an incremental search a paste adds its first line to the search
// string as typed characters, none of them a command, each taken back by
// itself; after the quote key it goes in as it is, not as a character.
TEST(Paste, InASearchOrAfterTheQuoteKeyItIsText) {
  {
    Session s({"xx abc def"});
    type_around(s, "C-x s", "abc\r\x13junk", "ESC z");
    EXPECT_EQ(s.text(), "xx abcz def\n");
  }
  {
    Session s({"xx abc def"});
    type_around(s, "C-x s", "ab\x13", "DEL ESC z");  // no such text, until the ^S goes
    EXPECT_EQ(s.text(), "xx abzc def\n");
  }
  {
    // A character of several bytes is taken back whole.
    Session s({"xx ab a\xC3\xA9"});
    s.ed.settings.utf8 = true;
    type_around(s, "C-x s", "a\xC3\xA9", "DEL b ESC z");
    EXPECT_EQ(s.text(), "xx abz a\xC3\xA9\n");
    EXPECT_EQ(s.ed.search.pattern, "ab");
  }
  {
    Session s({""});
    type_around(s, "C-q", "a\tb\r\nc", "z");
    EXPECT_EQ(s.text(), "a\tb\ncz\n");
  }
}

// A paste is no key: the commands that bind, unbind or describe a key
// refuse it, and its text is dropped.
TEST(Paste, IsNoKeyToBind) {
  Session s({""});
  std::deque<InputEvent> decoded;
  std::string bytes = bracketed("text");
  s.console.decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded);
  s.type_text(test::key_bytes("M-k") + "abort-command\r" + test::event_bytes(decoded));
  EXPECT_EQ(s.message(), "[Pasted text is not a key]");
  EXPECT_EQ(s.ed.abort_key, ctrl_key('G'));
  EXPECT_EQ(s.ed.bindings.find(KEY_PASTE), nullptr);
  s.type("x");
  EXPECT_EQ(s.text(), "x\n");
}

// A paste read where no text is wanted (a yes-or-no question) answers
// nothing, and its text is dropped, not left for the next paste.
TEST(Paste, ATextNoReaderWantsIsDropped) {
  Session s({""});
  s.type("a");
  type_around(s, "C-x C-c", "y\ry", "");
  EXPECT_FALSE(s.ed.exit_requested);
  s.type_terminal(bracketed("next"));
  EXPECT_EQ(s.text(), "anext\n");
}

TEST(Paste, AKeyboardMacroKeepsAPasteAsOneEntry) {
  Session s({""});
  std::string text =
      "a\x1b"
      "b\n" +
      std::string(5000, 'z') + "\n";
  s.type("C-x (");
  s.type_terminal(bracketed(text));
  s.type("C-x )");
  ASSERT_EQ(s.ed.keys.macro_pastes.size(), 1u);
  EXPECT_EQ(s.ed.keys.macro_pastes[0], text);
  EXPECT_LT(s.ed.keys.macro_keys.size(), 20u);  // one group, not 5000 keys
  s.type("C-u 2 C-x e");
  std::string once =
      "a\x1b"
      "b\n" +
      std::string(5000, 'z') + "\n";
  EXPECT_EQ(s.text(), once + once + once + "\n");
  EXPECT_EQ(s.console.handed_over, 0);
}

TEST(Paste, APrefixDoesNotMakeAPasteACommand) {
  Session s({""});
  s.type("C-x");
  s.type_terminal(bracketed("p"));
  EXPECT_EQ(s.text(), "p\n");
}

bool has(const std::string& output, const char* text, size_t from = 0) {
  return output.find(text, from) != std::string::npos;
}

TEST(Paste, TheTerminalsPasteModeIsOnWhileTheEditorHasIt) {
  {
    PtyEditor e;
    ASSERT_TRUE(e.wait_for([&] { return has(e.output, "\x1b[?2004h"); }));
    e.send(bracketed("text \x18!touch PWNED\r"));
    ASSERT_TRUE(e.row_is(0, "text ^X!touch PWNED"));
    // A program run: the mode goes off with the screen and comes back.
    e.send("\x18!true\r");
    ASSERT_TRUE(e.wait_for([&] { return has(e.output, "--- Press any key to Continue ---"); }));
    size_t lent = e.output.rfind("\x1b[?1049l");
    ASSERT_NE(lent, std::string::npos);
    size_t off = e.output.rfind("\x1b[?2004l", lent);
    ASSERT_NE(off, std::string::npos);
    EXPECT_GT(off, e.output.find("\x1b[?2004h"));
    e.send("k");
    ASSERT_TRUE(e.wait_for([&] { return has(e.output, "\x1b[?2004h", lent); }));
    e.send("\x18\x03y");
    EXPECT_EQ(e.wait_exit(), 0);
    size_t end = e.output.rfind("\x1b[0m\x1b[?1049l");
    ASSERT_NE(end, std::string::npos);
    size_t last_off = e.output.rfind("\x1b[?2004l");
    EXPECT_LT(last_off, end);
    EXPECT_GT(last_off, e.output.rfind("\x1b[?2004h"));
    EXPECT_FALSE(std::filesystem::exists(e.home() + "/PWNED"));
  }
}

TEST(Paste, SuspendTurnsThePasteModeOffAndContinueOn) {
  PtyEditor e(25, 80, {}, true);
  ASSERT_TRUE(e.wait_for([&] { return has(e.output, "\x1b[?2004h"); }));
  size_t before = e.output.size();
  e.kill_with(SIGTSTP);
  ASSERT_TRUE(e.wait_stopped()) << e.output;
  EXPECT_TRUE(e.wait_for([&] { return has(e.output, "\x1b[?2004l", before); }));
  size_t given_back = e.output.size();
  e.kill_with(SIGCONT);
  EXPECT_TRUE(e.wait_for([&] { return has(e.output, "\x1b[?2004h", given_back); }));
}

// Through a terminal: a long paste arrives in bursts and goes in piece by
// piece, a CR LF split between two bursts is one line break, a key typed
// right after the paste is a key, and a paste whose end marker never comes
// ends after the long wait, so that the next key runs its command.
TEST(Paste, ThroughATerminalALongPasteGoesInAsItArrives) {
  PtyEditor e(25, 80, {"pasted.txt"});
  ASSERT_TRUE(e.wait_for([&] { return has(e.output, "\x1b[?2004h"); }));
  auto shows_row = [&](const std::string& text) {
    for (int row = 0; row < 23; ++row)
      if (e.model.row(row) == text) return true;
    return false;
  };
  std::string first;
  std::string second;
  std::string expected;
  for (int i = 0; first.size() < 200000; ++i) {
    std::string line = "line " + std::to_string(i) + (i % 7 == 0 ? "\t\x1b[201" : " {}");
    first += line + (i % 2 ? "\r\n" : "\n");
    expected += line + "\n";
  }
  expected += "split\n";
  for (int i = 0; second.size() < 100000; ++i) {
    std::string line = "second " + std::to_string(i);
    second += line + "\r\n";
    expected += line + "\n";
  }
  e.send("\x1b[200~" + first + "split\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // most likely taken by now
  e.send("\n" + second + "\x1b[201~X");
  ASSERT_TRUE(e.wait_for([&] { return shows_row("X"); }));
  e.send("\x1b[200~tail");
  ASSERT_TRUE(e.wait_for([&] { return shows_row("Xtail"); }));
  e.send("\x18\x13");
  ASSERT_TRUE(e.wait_for([&] { return has(e.model.row(24), "[Wrote"); })) << e.model.row(24);
  std::string saved = e.read_file("pasted.txt");
  EXPECT_TRUE(saved == expected + "Xtail\n") << saved.size() << " bytes saved, " << expected.size() + 6 << " expected";
}

TEST(Paste, BpasteFalseSendsNoPasteMode) {
  PtyEditor e(25, 80, {"-i$bpaste", "FALSE"});
  ASSERT_TRUE(e.wait_for([&] { return has(e.output, "\x1b[?1006h"); }));  // waiting for a key
  e.send("\x1b\x18write-message $bpaste\r");
  ASSERT_TRUE(e.row_is(24, "FALSE")) << e.model.row(24);
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_FALSE(has(e.output, "2004")) << e.output;
}

}  // namespace
}  // namespace bp
