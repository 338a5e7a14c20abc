// CRYPT buffers: the cipher's bytes on disk, keys, and every way text goes
// to and from an encrypted file.
#include <gtest/gtest.h>

#include <string>

#include "files/encryption.h"
#include "files/hangup_save.h"
#include "scratch.h"
#include "session.h"

namespace bp {
namespace {

using test::Session;
using Scratch = test::ScratchDir;

// The key typed at the prompt, then the rest of the keys.
void with_key(Session& s, const std::string& keys, const std::string& key) {
  s.type_text(test::key_bytes(keys) + key + "\r");
}

// Puts the current buffer in CRYPT mode, with the key when one is given.
void make_crypt(Session& s, const std::string& key = "") {
  s.buffer().modes |= MODE_CRYPT;
  if (!key.empty()) s.buffer().crypt_key = stored_key_form(key);
}

// Worked out from the cipher's definition (start 0x2F4D, counter limit
// 0x7A69), by a separate program, for two short keys: the key's stored form
// and the file written from the lines. Bytes outside 32-126 (the tab, 0x80,
// the line ends) stay as they are; the stream runs on from line to line.
struct KnownAnswer {
  std::string key;
  std::string stored;
  std::vector<std::string> lines;
  std::string file;
};

TEST(Encryption, WritesTheKnownBytesAndReadsThemBack) {
  const KnownAnswer answers[] = {
      {"ab",
       "jn",
       {"Hello, World!", "\tx\x80y~ "},
       "5C<gv.+?]2V6B\n\tc\x80"
       "7(y\n"},
      {"Key!", "!ke*", {"abc", "abc"}, "0DC\n@7[\n"},
  };
  for (const KnownAnswer& a : answers) {
    EXPECT_EQ(stored_key_form(a.key), a.stored) << a.key;
    Scratch d;
    Session s(a.lines);
    make_crypt(s);
    with_key(s, "C-x C-w " + d.path("f") + " RET", a.key);
    EXPECT_EQ(s.buffer().crypt_key, a.stored) << a.key;  // never the key as typed
    ASSERT_EQ(d.read("f"), a.file) << a.key;

    Session back;
    back.ed.global_modes |= MODE_CRYPT;
    with_key(back, "C-x C-f " + d.path("f") + " RET", a.key);
    std::string expected;
    for (const std::string& line : a.lines) expected += line + "\n";
    EXPECT_EQ(back.text(), expected) << a.key;
  }
}

TEST(Encryption, TheKeyPromptDoesNotEchoAndAbortStopsTheWrite) {
  Scratch d;
  Session s({"secret text"});
  make_crypt(s);
  s.take_output();
  test::RowHistory message_line(s, 24);
  s.type_text(test::key_bytes("C-x C-w " + d.path("f") + " RET") + "hunter2" + test::key_bytes("C-g"));
  std::string shown = s.take_output();
  EXPECT_TRUE(message_line.showed("Encryption String: "));
  EXPECT_EQ(shown.find("hunter2"), std::string::npos);
  EXPECT_EQ(shown.find("*******"), std::string::npos);  // not even its length
  EXPECT_TRUE(d.entries().empty());                     // nothing written, plain or not
  EXPECT_TRUE(s.buffer().crypt_key.empty());
}

TEST(Encryption, AKeyOutsideCryptModeChangesNothing) {
  Scratch d;
  Session s({"plain"});
  with_key(s, "M-e", "k");
  EXPECT_EQ(s.buffer().crypt_key, stored_key_form("k"));
  s.type_text(test::key_bytes("C-x C-w " + d.path("f") + " RET"));
  EXPECT_EQ(d.read("f"), "plain\n");
}

TEST(Encryption, InsertAndAppendKeepOneStream) {
  Scratch d;
  Session s({"first line", "second"});
  make_crypt(s);
  with_key(s, "C-x C-w " + d.path("f") + " RET", "pw");
  // Appended text continues the file's cipher: the whole file reads back.
  Session more({"third, appended"});
  make_crypt(more, "pw");
  more.type_text(test::key_bytes("C-x C-a " + d.path("f") + " RET"));
  EXPECT_EQ(more.message(), "[Wrote 1 line]");

  Session back({"before"});
  make_crypt(back, "pw");
  back.type_text(test::key_bytes("C-x C-i " + d.path("f") + " RET"));
  EXPECT_EQ(back.text(), "first line\nsecond\nthird, appended\nbefore\n");

  // Read with another key, every line keeps its length but not its text.
  Session wrong;
  make_crypt(wrong, "px");
  wrong.type_text(test::key_bytes("C-x C-i " + d.path("f") + " RET"));
  std::string text = wrong.text();
  EXPECT_EQ(text.size(), std::string("first line\nsecond\nthird, appended\n").size());
  EXPECT_NE(text, "first line\nsecond\nthird, appended\n");
}

TEST(Encryption, HangUpSaveIsEncipheredOrNotWritten) {
  Scratch d;
  Session s({"the plan"});
  make_crypt(s);
  with_key(s, "C-x C-w " + d.path("plan") + " RET", "k9");
  s.type("!");  // changed since the save
  std::vector<SavedText> saved = save_changed_buffers(s.ed);
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_EQ(saved[0].path, d.path("plan.save"));
  std::string bytes = d.read("plan.save");
  EXPECT_EQ(bytes.find("plan"), std::string::npos);
  Session back;
  make_crypt(back, "k9");
  back.type_text(test::key_bytes("C-x C-i " + d.path("plan.save") + " RET"));
  EXPECT_EQ(back.text(), "!the plan\n");

  Session keyless({"no key yet"});
  make_crypt(keyless);
  keyless.buffer().file_name = d.path("keyless");
  keyless.buffer().flags |= BUFFER_CHANGED;
  saved = save_changed_buffers(keyless.ed);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].path, "");
  EXPECT_EQ(saved[0].why, "it is encrypted and has no key");
  EXPECT_FALSE(std::filesystem::exists(d.path("keyless.save")));
}

}  // namespace
}  // namespace bp
