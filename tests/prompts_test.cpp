/*
 * Tests of the editor's prompts, driven by keys queued into the test console before each prompt is
 * called. Covered are yes/no answers, the editing keys and echo of a typed reply, completion of
 * command, buffer and file names, and the line the search prompt draws. Each case makes its own
 * Session, so queued input and the message line never carry over from one case to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/command_table.h"
#include "display/message_line.h"
#include "input/prompts.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"

namespace bp {
namespace {

using test::Session;
namespace fs = std::filesystem;

// Turns key names into bytes and queues them all, so the prompt under test reads them as typed
// input; the cast makes each byte a value from 0 to 255.
void script(Session& s, const std::string& keys) {
  for (char c : test::key_bytes(keys)) s.console.input.push_back(static_cast<unsigned char>(c));
}

TEST(YesNo, Answers) {
  // Only y and Y answer yes and C-g aborts; every other key, a function key or M-y included,
  // counts as no.
  const std::pair<const char*, Status> cases[] = {{"y", TRUE},    {"Y", TRUE},   {"n", FALSE}, {"N", FALSE},
                                                  {"C-g", ABORT}, {"F1", FALSE}, {"x", FALSE}, {"M-y", FALSE}};
  for (auto [keys, answer] : cases) {
    Session s;
    script(s, keys);
    EXPECT_EQ(prompt_yes_no(s.ed, "Really"), answer) << keys;
    EXPECT_EQ(s.message(), "Really [y/n]? ");
  }
}

struct ReplyCase {
  const char* keys;
  Status status;
  std::string reply;
};

TEST(ReadReply, EditingKeys) {
  // An empty reply gives FALSE, even one typed and then erased. C-q quotes the next key, so
  // controls and even a function key (as "FN1") go into the reply.
  const ReplyCase cases[] = {
      {"abc RET", TRUE, "abc"},         {"RET", FALSE, ""},
      {"ab DEL c RET", TRUE, "ac"},     {"ab C-h C-h C-h RET", FALSE, ""},
      {"abc C-u xy RET", TRUE, "xy"},   {"abc C-k", TRUE, ""},
      {"ab C-g", ABORT, "ab"},          {"a C-q C-m b RET", TRUE, "a\rb"},
      {"a C-q C-g RET", TRUE, "a\x07"}, {"C-q F1 RET", TRUE, "FN1"},
      {"F1 z RET", TRUE, "z"},         // function keys are ignored unless quoted
      {"abcdefgh RET", TRUE, "abcd"},  // a reply of 5 bytes holds 4 characters
  };
  for (const ReplyCase& c : cases) {
    Session s;
    script(s, c.keys);
    std::string reply;
    // The 5 is the reply's size with its terminator, so at most 4 characters are kept and later
    // ones are dropped.
    EXPECT_EQ(prompt_reply(s.ed, "Say: ", reply, 5), c.status) << c.keys;
    EXPECT_EQ(reply, c.reply) << c.keys;
  }
}

TEST(ReadReply, EchoShowsControlsAndTakesThemBackWhole) {
  Session s;
  s.show();
  script(s, "a C-q C-m C-q C-a");
  std::string reply;
  s.console.input.push_back('\r');
  ignore(prompt_reply(s.ed, "Say: ", reply, 64));
  EXPECT_EQ(reply, "a\r\x01");
  Session t;
  t.show();
  // Quoted controls echo as <NL> and ^A; each DEL takes one of them back whole, leaving "a", then
  // b.
  script(t, "a C-q C-m C-q C-a DEL DEL b");
  // The abort key ends the reply before Return, to look at the echo.
  std::string partial;
  // 0x07 is C-g, queued last so the reply ends without the C-m terminator being typed.
  t.console.input.push_back(0x07);
  ignore(read_reply(t.ed, partial, 64, ctrl_key('M')));
  EXPECT_EQ(partial, "ab");
  EXPECT_EQ(t.screen().row(24), "[Aborted]");

  Session u;
  u.show();
  script(u, "a C-q C-m C-q C-a");
  message_write(u.ed, "Say: ");
  std::string more;
  u.console.input.push_back(0x07);
  ignore(read_reply(u.ed, more, 64, ctrl_key('M')));
  // The echo is looked for in the raw output, since this reply is never ended with Return.
  EXPECT_NE(u.take_output().find("a<NL>^A"), std::string::npos);
}

TEST(Completion, CommandNames) {
  Session s;
  script(s, "describe-k SPC");
  // Only one command starts this way, so SPC completes it and returns without waiting, which
  // leaves nothing queued.
  EXPECT_EQ(prompt_command_name(s.ed, ": "), command_by_name("describe-key"));
  EXPECT_EQ(s.console.input.size(), 0u);  // returned at once, without Return

  Session q;
  q.show();
  q.console.typed_ahead = false;
  // The first SPC completes to "qu", the prefix the three commands share; the second pops up the
  // list of all three.
  script(q, "q SPC SPC ick-exit RET");  // the list pops up; a blank closes it
  EXPECT_EQ(prompt_command_name(q.ed, ": "), command_by_name("quick-exit"));
  Buffer* list = find_buffer(q.ed, "[Completion list]", false, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->text(), "query-replace-string\nquick-exit\nquote-character\n");

  Session none;
  // With no match, TAB rings the bell and C-g then gives nullptr.
  script(none, "zz TAB C-g");
  none.take_output();
  EXPECT_EQ(prompt_command_name(none.ed, ": "), nullptr);
  EXPECT_NE(none.take_output().find('\a'), std::string::npos);
}

TEST(Completion, BufferNames) {
  struct BufferCase {
    std::vector<std::string> extra;
    const char* keys;
    std::string result;
  };
  const BufferCase cases[] = {
      {{}, "RET", "main"},                      // the default
      {{"makefile"}, "ma SPC in RET", "main"},  // ambiguous at once: nothing added
      {{"main2"}, "ma SPC RET", "main"},        // "in" added, then stops
      {{}, "ma SPC", "main"},                   // the only one: returned at once
      {{"other"}, "oth TAB", "other"},
  };
  for (const BufferCase& c : cases) {
    Session s;
    for (const std::string& name : c.extra) find_buffer(s.ed, name, true, 0);
    s.console.typed_ahead = false;
    // The extra SPC also ends any case whose keys leave the prompt still open.
    script(s, std::string(c.keys) + " SPC");  // a blank to close any list that pops up
    Buffer* chosen = prompt_buffer(s.ed, "Use buffer", "main", false);
    ASSERT_NE(chosen, nullptr) << c.keys;
    EXPECT_EQ(chosen->name, c.result) << c.keys;
  }
  Session s;
  script(s, "fresh RET");
  // Asked to make one, the prompt creates the buffer named in the reply.
  Buffer* made = prompt_buffer(s.ed, "Use buffer", "", true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name, "fresh");
  EXPECT_EQ(s.message(), "Use buffer: fresh");
}

struct FileTree {
  FileTree() : root(scratch.dir) {
    old = fs::current_path();
    fs::current_path(root);
    // Names that differ only in case, a dot name and a directory, to test each rule of completion.
    for (const char* name : {"alpha.txt", "Alpha.txt", "beta", ".hidden"}) std::ofstream(root / name) << "x";
    fs::create_directory(root / "alpine");
    std::ofstream(root / "alpine" / "inner.c") << "x";
    const char* home = std::getenv("HOME");
    old_home = home ? home : "";
    ::setenv("HOME", (root / "alpine").c_str(), 1);
    ::setenv("BRINDLEPEN_DIR", root.c_str(), 1);
  }
  ~FileTree() {
    fs::current_path(old);
    ::setenv("HOME", old_home.c_str(), 1);
    ::unsetenv("BRINDLEPEN_DIR");
  }
  test::ScratchDir scratch;
  fs::path root;
  fs::path old;
  std::string old_home;
};

TEST(Completion, FileNames) {
  FileTree tree;
  struct FileCase {
    const char* keys;
    std::string result;
  };
  const FileCase cases[] = {
      {"al TAB ha TAB", "alpha.txt"},         // "alp" then stops: alpha.txt and alpine/ differ
      {"alpi TAB in TAB", "alpine/inner.c"},  // a directory leaves the prompt open
      {". TAB", ".hidden"},                   // dot names only when asked for
      {"A TAB", "Alpha.txt"},                 // names keep their case
      {"~/ in TAB", (tree.root / "alpine/inner.c").string()},
      {"$BRINDLEPEN_DIR/ be TAB", (tree.root / "beta").string()},
      {"$brindlepen_dir/ be TAB", (tree.root / "beta").string()},  // then upper-cased
      {"new.txt RET", "new.txt"},
  };
  for (const FileCase& c : cases) {
    Session s;
    s.console.typed_ahead = false;
    script(s, std::string(c.keys) + " SPC RET");
    auto name = prompt_file_name(s.ed, "Find file");
    ASSERT_TRUE(name.has_value()) << c.keys;
    EXPECT_EQ(*name, c.result) << c.keys;
  }
  // The current directory sorted with capitals first, directories marked by a slash and dot names
  // left out.
  EXPECT_EQ(file_names_for(""), (std::vector<std::string>{"Alpha.txt", "alpha.txt", "alpine/", "beta"}));
  Session d;
  d.buffer().file_name = "notes.txt";
  script(d, "RET");
  // An empty reply takes the buffer's file name, which the prompt shows in brackets.
  EXPECT_EQ(prompt_file_name(d.ed, "Find file").value_or(""), "notes.txt");
  EXPECT_EQ(d.message(), "Find file[notes.txt]: ");
}

TEST(SearchPrompt, ShowsThePatternAndTerminator) {
  Session s;
  s.show();
  int column = search_prompt(s.ed, "Search", "a\rb", ctrl_key('['));
  EXPECT_EQ(s.screen().row(24), "Search[a<NL>b]<META>:");
  // The visible prompt is 21 characters long, and the column returned is 22.
  EXPECT_EQ(column, 22);
  search_prompt(s.ed, "Search", std::string(100, 'x'), ctrl_key('M'));
  // A long pattern is cut to 64 characters and ends in $; the terminator shows as <META> for ESC
  // and as <NL> for C-m.
  EXPECT_EQ(s.screen().row(24), "Search[" + std::string(64, 'x') + "$]<NL>:");
}

}  // namespace
}  // namespace bp
