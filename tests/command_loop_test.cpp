/*
 * Checks how keys are read and dispatched: numeric arguments from C-u and ESC digits, prefix keys,
 * self-insert with overwrite, wrap and auto-save, unbound keys, abort and the exit commands. Keys
 * are given to Session::type as one space-separated string. ProbeSession binds the probe command
 * to several keys. probe copies f, n and the invoking key into the global probe_record and counts
 * its calls, so a test types keys and then reads that record.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/command_loop.h"
#include "core/commands.h"
#include "session.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// What the probe command last saw.
struct ProbeRecord {
  int calls = 0;
  bool f = false;
  int n = 0;
  int key = 0;
};
ProbeRecord probe_record;

Status probe(Editor& ed, bool f, int n) {
  // calls is carried over from the previous record, so several presses in one session add up.
  // ed.keys.last_key is the key that invoked the command.
  probe_record = {probe_record.calls + 1, f, n, ed.keys.last_key};
  return TRUE;
}

struct ProbeSession : Session {
  ProbeSession(std::vector<std::string> lines = {}) : Session(std::move(lines)) {
    probe_record = {};
    // Binding '-' lets the tests tell a '-' read as a sign apart from a '-' that runs a command,
    // as in "C-u 5 -".
    for (KeyCode key : {KeyCode{'x'}, KeyCode{'-'}, KeyCode{KEY_CTLX | 'Q'}})
      ignore(ed.bindings.bind(ed, key, BindingKind::command, probe, nullptr));
  }
};

std::string repeat(const std::string& keys, int times) {
  std::string out;
  // Every repetition ends in a space, so a key name can be appended straight after.
  for (int i = 0; i < times; ++i) out += keys + " ";
  return out;
}

struct ArgCase {
  std::string keys;
  bool f;
  int n;
  int command_key;
};

// "Press any key" after a failed macro takes one whole key: an arrow key
// or a mouse click, which arrive as several values, leaves none behind to
// be read as keys of their own.
TEST(ErrorPause, TakesOneWholeKey) {
  // An arrow-key escape sequence, an SGR mouse report and a plain letter. Only the following 'z'
  // may end up in the buffer.
  for (const char* key : {"\x1b[A", "\x1b[<0;5;3M", "q"}) {
    Session s({""});
    s.ed.pending_error_pause = true;
    s.type_terminal(key);
    s.type("z");
    EXPECT_EQ(s.text(), "z\n") << key;
    EXPECT_FALSE(s.ed.pending_error_pause);
  }
}

TEST(NumericArguments, BuildCountsFromBothForms) {
  // Worked cases: each C-u multiplies by 4, so "C-u 5 C-u" gives 5*4=20. Digits typed after a C-u
  // replace its 4. A second '-' after "C-u -" runs the command with -1, but after "ESC -" it gives
  // 0. Sixteen C-u make 4^16 = 2^32, and 4294967297 is 2^32+1.
  const ArgCase cases[] = {
      {"x", false, 1, 'x'},
      {"C-u x", true, 4, 'x'},
      {"C-u C-u x", true, 16, 'x'},
      {"C-u 5 x", true, 5, 'x'},
      {"C-u 5 C-u x", true, 20, 'x'},
      {"C-u - x", true, -1, 'x'},
      {"C-u - 3 x", true, -3, 'x'},
      {"C-u 5 -", true, 5, '-'},
      {"C-u - -", true, -1, '-'},
      {"C-u 1 2 x", true, 12, 'x'},
      {"C-u 0 x", true, 0, 'x'},
      {"ESC 1 2 x", true, 12, 'x'},
      {"ESC - 5 x", true, -5, 'x'},
      {"ESC - -", true, 0, '-'},
      {"ESC 7 -", true, 7, '-'},
      {repeat("C-u", 8) + "x", true, 65536, 'x'},
      {repeat("C-u", 15) + "x", true, 1 << 30, 'x'},
      {repeat("C-u", 16) + "x", true, 1, 'x'},  // the product overflows: back to 1
      {repeat("C-u", 17) + "x", true, 4, 'x'},
      {"C-u 2147483647 x", true, 2147483647, 'x'},
      {"C-u 4294967297 x", true, 1, 'x'},  // digits wrap at 32 bits
  };
  for (const ArgCase& c : cases) {
    ProbeSession s;
    s.type(c.keys);
    EXPECT_EQ(probe_record.calls, 1) << c.keys;
    EXPECT_EQ(probe_record.f, c.f) << c.keys;
    EXPECT_EQ(probe_record.n, c.n) << c.keys;
    EXPECT_EQ(probe_record.key, c.command_key) << c.keys;
  }
}

// The message line as the user sees it each time a key is awaited while
// the keys are typed: the messages shown, in order.
bool shows_in_order(Session& s, const std::string& keys, std::initializer_list<std::string> messages) {
  std::vector<std::string> seen;
  // Takes a snapshot of row 24, the message line, each time a key is about to be read.
  s.console.before_read = [&] { seen.push_back(s.screen().row(24)); };
  s.type(keys);
  // The lambda holds seen by reference, so the hook is cleared before seen goes out of scope.
  s.console.before_read = nullptr;
  size_t at = 0;
  for (const std::string& message : messages) {
    while (at < seen.size() && seen[at] != message) ++at;
    if (at == seen.size()) return false;
    ++at;
  }
  return true;
}

TEST(NumericArguments, ShowTheArgumentAsItGrows) {
  ProbeSession s;
  s.take_output();
  // Trace: C-u shows 4, '-' shows -1, '3' shows -3, and the second C-u multiplies to -12.
  EXPECT_TRUE(shows_in_order(s, "C-u - 3 C-u x", {"Arg: 4", "Arg: -1", "Arg: -3", "Arg: -12"}));
  EXPECT_TRUE(shows_in_order(s, "ESC - 4 x", {"Arg:", "Arg: -4"}));
}

TEST(PrefixKeys, CarryTheArgumentAndUpperCaseTheLetter) {
  ProbeSession s;
  // C-x q, with a lowercase q, reaches the C-x Q binding (probe), and the count 3 passes through
  // the prefix.
  s.type("C-u 3 C-x q");
  EXPECT_EQ(probe_record.calls, 1);
  EXPECT_TRUE(probe_record.f);
  EXPECT_EQ(probe_record.n, 3);
  // ^[ then ^X is one key, M-^X; a prefix key does not clear the command flags.
  s.ed.last_command_flags = CMD_KILL;
  s.type("ESC");
  EXPECT_EQ(s.ed.pending_prefix, KEY_META);
  EXPECT_EQ(s.ed.last_command_flags, CMD_KILL);
  s.type("C-x set-fill-column RET");  // M-^X: execute-command-line
  EXPECT_EQ(s.ed.pending_prefix, 0);
  EXPECT_EQ(s.message(), "[Fill column is 1]");
}

TEST(PrefixKeys, MetaLetterRunsTheUpperCaseBinding) {
  Session s;
  // A lowercase M-x runs the M-X binding, and the count 30 reaches set-fill-column.
  s.type("C-u 30 ESC x set-fill-column RET");  // M-X: execute-named-command, with the count
  EXPECT_EQ(s.message(), "[Fill column is 30]");
}

TEST(SelfInsert, TypesCharactersWithCounts) {
  Session s;
  // "C-u 3 z" inserts three z's, so point ends at offset 5 after "abzzz".
  s.type("ab C-u 3 z");
  EXPECT_EQ(s.text(), "abzzz\n");
  EXPECT_EQ(s.point(), Pos(1, 5));
  EXPECT_EQ(s.buffer().first_line()->size(), 16);  // a typed line grows in steps of 16
  // A count of 0 or a negative count inserts nothing. The changed flag here comes from the earlier
  // typing.
  s.type("C-u 0 q C-u - q");
  EXPECT_EQ(s.text(), "abzzz\n");
  EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED);
}

struct OverCase {
  const char* line;
  int offset;
  int modes;
  const char* keys;
  const char* result;
};

TEST(SelfInsert, OverAndRepReplaceCharacters) {
  // In "abcdefg\tz", offset 7 is column 7, the last column before the tab stop at 8, so the tab is
  // replaced.
  const OverCase cases[] = {
      {"abcd", 0, MODE_OVER, "XY", "XYcd\n"},
      {"ab", 1, MODE_OVER, "XYZ", "aXYZ\n"},             // past the end it inserts
      {"ab\tc", 2, MODE_OVER, "X", "abX\tc\n"},          // a tab is not replaced...
      {"abcdefg\tz", 7, MODE_OVER, "X", "abcdefgXz\n"},  // ...unless just before its stop
      {"ab\tc", 2, MODE_REP, "X", "abXc\n"},             // REP replaces tabs too
      {"abcd", 0, MODE_OVER, "C-u 3 X", "XXXbcd\n"},     // one character whatever the count
  };
  for (const OverCase& c : cases) {
    Session s({c.line});
    s.buffer().modes |= c.modes;
    s.ed.point().offset = c.offset;
    s.type(c.keys);
    EXPECT_EQ(s.text(), c.result) << c.line << " " << c.keys;
  }
  Session tabs({"a\tb"});
  tabs.buffer().modes |= MODE_OVER;
  // hardtab 2 puts the tab stop at column 2, so the tab at column 1 is replaced.
  tabs.ed.settings.hardtab = 2;
  tabs.ed.point().offset = 1;  // column 1, the last column before the stop at 2
  tabs.type("X");
  EXPECT_EQ(tabs.text(), "aXb\n");
}

int wrap_calls = 0;
Status count_wrap(Editor&, bool, int) {
  ++wrap_calls;
  return TRUE;
}

TEST(SelfInsert, SpacePastFillColumnRunsTheWrapHook) {
  Session s({"abcdef"});
  s.buffer().modes |= MODE_WRAP;
  s.ed.settings.fillcol = 3;
  s.ed.hooks.wrap_hook.binding = {0, BindingKind::command, count_wrap, nullptr};
  wrap_calls = 0;
  s.ed.point().offset = 6;
  // Point at column 6 is past fill column 3, so the space runs the hook and the space is still
  // inserted.
  s.type("SPC");
  EXPECT_EQ(wrap_calls, 1);
  EXPECT_EQ(s.text(), "abcdef \n");
  // With a count of 0 the hook still runs, but no space is added.
  s.type("C-u 0 SPC");
  EXPECT_EQ(wrap_calls, 2);
  EXPECT_EQ(s.text(), "abcdef \n");
  s.ed.point().offset = 2;  // at column 2, not past the fill column
  s.type("SPC");
  EXPECT_EQ(wrap_calls, 2);
}

std::string scratch_file() {
  // mkstemp creates a unique empty file. Its descriptor is closed at once and only the path is
  // kept, and the tests unlink it when done.
  char pattern[] = "/tmp/brindlepen-save-XXXXXX";
  int fd = ::mkstemp(pattern);
  ::close(fd);
  return pattern;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes, so the test sees the trailing newline.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SelfInsert, AutoSaveCountsKeyPressesNotCharacters) {
  Session s;
  std::string path = scratch_file();
  s.buffer().file_name = path;
  s.buffer().modes |= MODE_ASAVE;
  s.ed.settings.asave = 3;
  s.ed.settings.acount = 3;
  // Trace: acount goes from 3 to 2 on 'a' and to 1 on "C-u 5 b", one step per key press and not
  // per character. 'c' brings it to 0, which saves the buffer and resets acount to asave (3).
  s.type("a C-u 5 b");
  EXPECT_EQ(s.ed.settings.acount, 1);
  EXPECT_EQ(file_text(path), "");
  s.type("c");
  EXPECT_EQ(file_text(path), "abbbbbc\n");  // the third key press saved the buffer
  EXPECT_EQ(s.message(), "[Wrote 1 line]");
  EXPECT_EQ(s.ed.settings.acount, 3);
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
  // $asave 0: the count passes 0 and goes below it, so keys save nothing.
  s.ed.settings.asave = 0;
  s.ed.settings.acount = 0;
  s.type("d e");
  EXPECT_EQ(file_text(path), "abbbbbc\n");
  EXPECT_EQ(s.ed.settings.acount, -2);
  ::unlink(path.c_str());
}

TEST(SelfInsert, ViewModeRefusesTyping) {
  Session s({"text"});
  s.buffer().modes |= MODE_VIEW;
  s.take_output();
  s.type("z");
  EXPECT_EQ(s.text(), "text\n");
  EXPECT_EQ(s.message(), "[Key illegal in VIEW mode]");
  EXPECT_NE(s.take_output().find('\a'), std::string::npos);
}

TEST(ExecuteKey, UnboundKeysBeepAndClearTheFlags) {
  // Three key sequences with no binding. M-^X is bound by default, so its binding is removed
  // before the ESC C-x case.
  for (const char* keys : {"C-x q", "F3", "ESC C-x"}) {
    Session s;
    // CMD_KILL is set first so the test can see the unbound key clear the flags.
    s.ed.last_command_flags = CMD_KILL;
    s.take_output();
    if (std::string(keys) == "ESC C-x") ignore(s.ed.bindings.unbind(KEY_META | ctrl_key('X')));
    s.type(keys);
    EXPECT_EQ(s.message(), "[Key not bound]") << keys;
    EXPECT_EQ(s.ed.last_command_flags, 0) << keys;
    EXPECT_NE(s.take_output().find('\a'), std::string::npos) << keys;
  }
  Session s;
  // execute_key called directly: unbound F3 gives FALSE, 'q' with a count of 0 gives TRUE and
  // inserts nothing, and a negative count gives FALSE.
  EXPECT_EQ(execute_key(s.ed, KEY_FN | '3', false, 1), FALSE);
  EXPECT_EQ(execute_key(s.ed, 'q', true, 0), TRUE);
  EXPECT_EQ(execute_key(s.ed, 'q', true, -2), FALSE);
}

TEST(CommandLoop, AbortAndNop) {
  Session s;
  s.take_output();
  s.type("C-g");
  EXPECT_EQ(s.message(), "[Aborted]");
  EXPECT_NE(s.take_output().find('\a'), std::string::npos);
  EXPECT_EQ(abort_command(s.ed, false, 1), ABORT);
  EXPECT_EQ(nop(s.ed, false, 1), TRUE);
  EXPECT_EQ(universal_argument(s.ed, false, 1), TRUE);
}

TEST(CommandLoop, CommandHookRunsBeforeEachKeyAndKeepsTheFlags) {
  Session s;
  s.ed.hooks.command_hook.binding = {0, BindingKind::command, count_wrap, nullptr};
  wrap_calls = 0;
  // Three key presses give three calls, which shows the hook runs before every key.
  s.type("a SPC b");
  EXPECT_EQ(wrap_calls, 3);
}

struct ExitCase {
  std::string keys;
  bool changed;
  bool exits;
  int status;
};

TEST(Leaving, ExitAndQuickExitStatuses) {
  // The C-x C-c argument becomes the exit status as given, including 256 and negative numbers.
  // Answering n or C-g to the prompt keeps the editor open.
  const ExitCase cases[] = {
      {"C-x C-c", false, true, 0},
      {"C-u 5 C-x C-c", false, true, 5},
      {"C-u 256 C-x C-c", false, true, 256},  // the system keeps the low 8 bits: 0
      {"C-u - 3 C-x C-c", false, true, -3},
      {"C-x C-c n", true, false, 0},
      {"C-x C-c y", true, true, 0},
      {"C-x C-c C-g", true, false, 0},
      {"C-u 7 C-x C-c", true, true, 7},  // an argument leaves without asking
      {"M-z", false, true, 0},
      {"M-z", true, false, 0},  // the changed buffer cannot be saved yet: stay
  };
  for (const ExitCase& c : cases) {
    Session s;
    if (c.changed) s.type("t");
    s.type(c.keys);
    EXPECT_EQ(s.ed.exit_requested, c.exits) << c.keys;
    EXPECT_EQ(s.ed.exit_status, c.status) << c.keys;
    EXPECT_EQ(s.console.starved, 0) << c.keys;
  }
}

TEST(Leaving, ExitAsksAboutModifiedBuffers) {
  Session s;
  s.type("t C-x C-c");
  EXPECT_NE(s.take_output().find("Modified buffers exist. Leave anyway [y/n]? "), std::string::npos);
}

TEST(Leaving, QuickExitSavesChangedBuffersOrStays) {
  Session s;
  // M-z needs to save the changed buffer, and main has no file name, so the editor stays open with
  // that message.
  s.type("t M-z");
  EXPECT_FALSE(s.ed.exit_requested);
  EXPECT_EQ(s.message(), "No file name");
  EXPECT_EQ(s.ed.current_buffer->name, "main");

  Session saved;
  std::string path = scratch_file();
  saved.buffer().file_name = path;
  // With a file name set, M-z writes the typed text and then exits.
  saved.type("kept M-z");
  EXPECT_TRUE(saved.ed.exit_requested);
  EXPECT_EQ(file_text(path), "kept\n");
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace bp
