// The journal of unsaved edits, as a user meets it: the real program killed
// with SIGKILL at awkward moments, started again, and the text it showed
// offered back.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "pty_editor.h"
#include "scratch.h"
#include "text/journal_log.h"

namespace bp {
namespace {

using test::PtyEditor;

constexpr int MESSAGE_ROW = 24;

// Files in a scratch directory, and the state directory the journals go under.
struct JournalPlace {
  test::ScratchDir d;
  std::string state() const { return d.path("state"); }
  std::string directory() const { return state() + "/brindlepen/journal"; }
  std::unique_ptr<PtyEditor> start(std::vector<std::string> arguments, int columns = 80) const {
    return std::make_unique<PtyEditor>(25, columns, std::move(arguments), false, BRINDLEPEN_BINARY, "C.UTF-8",
                                       "xterm-256color", state());
  }
  // Run under a limit on the size of the files it writes, in blocks of
  // 512 bytes, as a shell's ulimit -f sets it.
  std::unique_ptr<PtyEditor> start_limited(int blocks, std::vector<std::string> arguments) const {
    std::vector<std::string> shell{"-c", "ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"",
                                   BRINDLEPEN_BINARY};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return std::make_unique<PtyEditor>(25, 80, std::move(shell), false, "/bin/sh", "C.UTF-8", "xterm-256color",
                                       state());
  }
  std::vector<std::string> journals() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto& entry : std::filesystem::directory_iterator(directory(), ignored))
      names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // One journal, holding that text, in a single look at the directory: a
  // journal started again exists beside the old one until the old goes.
  bool only_journal_holds(const std::string& text) const {
    std::vector<std::string> names = journals();
    if (names.size() != 1) return false;
    std::ifstream in(names[0], std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}).find(text) != std::string::npos;
  }
  std::string journal_bytes() const {
    std::string all;
    for (const std::string& name : journals()) {
      std::ifstream in(name, std::ios::binary);
      all += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  }
};

// Whether some row shows the text within the wait; the screen is printed when none does.
bool shows(PtyEditor& e, const std::string& text) {
  bool shown = e.wait_for([&] {
    for (int row = 0; row < 25; ++row)
      if (e.model.row(row).find(text) != std::string::npos) return true;
    return false;
  });
  if (!shown)
    for (int row = 0; row < 25; ++row) std::cerr << "| " << e.model.row(row) << "\n";
  return shown;
}

// A killed editor leaves its lock file, and a running one holds it: the
// next editor asks about it. False when it did not.
bool take_stale_lock(PtyEditor& e) {
  if (!shows(e, "overide? [y/n]?")) return false;
  e.send("y");
  return true;
}

void kill_hard(std::unique_ptr<PtyEditor>& e) {
  e->kill_with(SIGKILL);
  EXPECT_EQ(e->wait_signal(), SIGKILL);
  e.reset();
}

// A new editor on the file a killed one had open, past the lock it left.
bool reopen(const JournalPlace& p, std::unique_ptr<PtyEditor>& e, const std::string& file) {
  e = p.start({file});
  return take_stale_lock(*e);
}

bool kill_and_reopen(const JournalPlace& p, std::unique_ptr<PtyEditor>& e, const std::string& file) {
  kill_hard(e);
  return reopen(p, e, file);
}

// An editor on a file holding "one", "a" typed: its journal is made. None
// when the screen did not show that.
std::unique_ptr<PtyEditor> start_with_a_change(const JournalPlace& p, const std::string& file) {
  auto e = p.start({file});
  if (!e->row_is(0, "one")) return nullptr;
  e->send("a");
  if (!e->row_is(0, "aone")) return nullptr;
  return e;
}

// An editor on a file holding "one", "a" typed: its journal is made.
class JournalAfterAChange : public ::testing::Test {
 protected:
  void SetUp() override {
    file = p.d.write("f.txt", "one\n");
    e = start_with_a_change(p, file);
    ASSERT_TRUE(e);
  }
  JournalPlace p;
  std::string file;
  std::unique_ptr<PtyEditor> e;
};

// Answers yes to the offer of an ended editor's changes; false when none came.
bool apply_recovered(PtyEditor& e) {
  if (!shows(e, "were recovered..apply them [y/n]?")) return false;
  e.send("y");
  return true;
}

// Typing in a file and in a buffer with no file, killed mid-typing: the
// file's changes come back when it is read, the other buffer's with
// --recover, each as the screen showed it; the journals go once recovered.
TEST(Journal, KilledWhileTypingLosesNoShownKey) {
  JournalPlace p;
  std::string file = p.d.write("f.txt", "one\ntwo\n");
  auto e = start_with_a_change(p, file);
  ASSERT_TRUE(e);
  e->send(
      "\x18"
      "bscratch\r");  // C-x b: a buffer with no file
  ASSERT_TRUE(shows(*e, "scratch"));
  e->send("hello\r");
  ASSERT_TRUE(e->row_is(1, ""));
  ASSERT_TRUE(e->row_is(0, "hello"));
  e->send(
      "\x18"
      "bf.txt\r");
  ASSERT_TRUE(e->row_is(0, "aone"));
  e->send("bc");
  ASSERT_TRUE(e->row_is(0, "abcone"));
  e->send("d");  // and killed as it arrives
  e->read_some(0);
  std::string shown = e->model.row(0);
  kill_hard(e);
  EXPECT_EQ(p.d.read("f.txt"), "one\ntwo\n");

  e = p.start({"--recover"});
  ASSERT_TRUE(shows(*e, "recovered into buffer scratch: buffer scratch, no file"));
  EXPECT_TRUE(shows(*e, "read the file to recover it: buffer f.txt, file " + p.d.dir.string()));
  e->send(
      "\x18"
      "bscratch\r");
  EXPECT_TRUE(e->row_is(0, "hello"));
  EXPECT_TRUE(e->row_is(1, ""));
  // Killed again: the recovered buffer is in this editor's journal now.
  ASSERT_TRUE(kill_and_reopen(p, e, file));
  ASSERT_TRUE(e->wait_for([&] {
    return e->model.row(MESSAGE_ROW).rfind("Unsaved changes to f.txt from ", 0) == 0 &&
           e->model.row(MESSAGE_ROW).find(" were recovered..apply them [y/n]?") != std::string::npos;
  })) << e->model.row(MESSAGE_ROW);
  e->send("y");
  ASSERT_TRUE(shows(*e, "[Unsaved changes recovered]"));
  EXPECT_TRUE(e->wait_for([&] { return e->model.row(0) != "one"; }));
  std::string recovered = e->model.row(0);
  EXPECT_TRUE(recovered == "abcone" || recovered == "abcdone") << recovered;
  if (shown == "abcdone") {
    EXPECT_EQ(recovered, "abcdone");
  }
  EXPECT_EQ(e->model.row(1), "two");
  EXPECT_EQ(p.d.read("f.txt"), "one\ntwo\n");  // recovered, not saved
  e->send("\x18\x13");
  ASSERT_TRUE(shows(*e, "[Wrote 2 lines]"));
  EXPECT_EQ(p.d.read("f.txt"), recovered + "\ntwo\n");
  kill_hard(e);

  // Saved: nothing is offered again; scratch's journal is still there.
  e = p.start({"--recover"});
  ASSERT_TRUE(shows(*e, "recovered into buffer scratch"));
  EXPECT_FALSE(shows(*e, "read the file"));
  // Leaving on purpose removes every journal.
  e->send(
      "\x18\x03"
      "y");
  EXPECT_EQ(e->wait_exit(), 0);
  EXPECT_EQ(p.journals(), std::vector<std::string>{});
}

// A kill of 100,000 lines is one command: killed while it runs, the
// editor's journal has all of it or none, never part; what the screen
// showed is what comes back.
TEST(Journal, KilledDuringALongCommandKeepsItWholeOrNotAtAll) {
  JournalPlace p;
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + "\n";
  std::string file = p.d.write("big.txt", text);
  for (int run = 0; run < 2; ++run) {
    std::filesystem::remove_all(p.state());
    std::filesystem::remove_all(p.d.path("_xlk"));  // the lock the run before left
    auto e = p.start({file});
    ASSERT_TRUE(e->row_is(0, "line 0"));
    e->send("x");  // a change already journalled
    ASSERT_TRUE(e->row_is(0, "xline 0"));
    e->send(
        "\x01"
        "\x1b"
        " "
        "\x1b"
        ">");
    ASSERT_TRUE(shows(*e, "line 99999"));
    e->send("\x17");
    if (run == 1) {
      ASSERT_TRUE(e->row_is(0, ""));  // killed once the screen shows it
    }
    e->read_some(0);
    std::string shown = e->model.row(0);
    ASSERT_TRUE(kill_and_reopen(p, e, file));
    ASSERT_TRUE(apply_recovered(*e));
    ASSERT_TRUE(shows(*e, "[Unsaved changes recovered]"));
    // The message comes before the text is drawn again.
    EXPECT_TRUE(e->wait_for([&] { return e->model.row(0) != "line 0"; }));
    std::string first = e->model.row(0);
    EXPECT_TRUE(first == "xline 0" || first == "") << first;
    if (shown == "") {
      EXPECT_EQ(first, "");
    }
    e->send("\x18\x13");
    ASSERT_TRUE(shows(*e, "[Wrote"));
    EXPECT_TRUE(p.d.read("big.txt") == (first == "" ? "" : "x" + text)) << run;
    e->send("\x18\x03");
    EXPECT_EQ(e->wait_exit(), 0);
    p.d.write("big.txt", text);
  }
}

// Killed while saving: whichever way the save went, the text shown comes
// back, from the file or from the journal.
TEST(Journal, KilledDuringASaveLosesNothing) {
  JournalPlace p;
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + " of a file that takes a while to save\n";
  std::string file = p.d.write("big.txt", text);
  auto e = p.start({file});
  ASSERT_TRUE(e->row_is(0, "line 0 of a file that takes a while to save"));
  e->send("!");
  ASSERT_TRUE(e->row_is(0, "!line 0 of a file that takes a while to save"));
  e->send("\x18\x13");
  ASSERT_TRUE(kill_and_reopen(p, e, file));
  ASSERT_TRUE(shows(*e, "line 0 of a file that takes a while to save"));
  apply_recovered(*e);  // none is offered when the save went through
  EXPECT_TRUE(e->row_is(0, "!line 0 of a file that takes a while to save"));
}

// A record torn by the kill, or damaged since, is dropped, never applied:
// the changes before it come back.
TEST_F(JournalAfterAChange, ADamagedLastRecordIsLeftOut) {
  e->send("b");
  ASSERT_TRUE(e->row_is(0, "abone"));
  kill_hard(e);
  std::vector<std::string> journals = p.journals();
  ASSERT_EQ(journals.size(), 1u);
  {
    // The last byte of the last record is its text, "b"; what follows is
    // space reserved ahead, zeros.
    std::string bytes = p.journal_bytes();
    size_t last = bytes.find_last_not_of('\0');
    ASSERT_EQ(bytes[last], 'b');
    std::fstream f(journals[0], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(last));
    f.put('z');
  }
  ASSERT_TRUE(reopen(p, e, file));
  ASSERT_TRUE(apply_recovered(*e));
  EXPECT_TRUE(shows(*e, "[Unsaved changes recovered; a damaged end was left out]"));
  EXPECT_TRUE(e->row_is(0, "aone"));
}

// The file changed on disk since the journal began: its changes are never
// applied to another text; the journal is kept aside, and said to be.
TEST_F(JournalAfterAChange, AFileChangedSinceKeepsItsJournalAside) {
  kill_hard(e);
  p.d.write("f.txt", "something else entirely\n");
  ASSERT_TRUE(reopen(p, e, file));
  ASSERT_TRUE(shows(*e, "[Changed on disk since: unsaved changes kept in "));
  EXPECT_TRUE(e->row_is(0, "something else entirely"));
  std::vector<std::string> journals = p.journals();
  ASSERT_EQ(journals.size(), 1u);
  EXPECT_TRUE(journals[0].ends_with(".journal.kept")) << journals[0];
}

// A journal that grew past its bound holds the whole text: when the file
// changed since, that text comes back in a buffer of its own.
TEST(Journal, ACompactedJournalGivesItsTextBackBesideAChangedFile) {
  JournalPlace p;
  std::string file = p.d.write("f.txt", "one\n");
  auto e = p.start({file});
  ASSERT_TRUE(e->row_is(0, "one"));
  // 2.1 MB of changes leave 0.1 MB of text: the journal is compacted.
  e->send(
      "\x15"
      "1100000"
      "b"
      "\x01");
  ASSERT_TRUE(e->row_is(0, std::string(79, 'b') + "$")) << e->model.row(0);
  e->send(
      "\x15"
      "1000000"
      "\x04");
  ASSERT_TRUE(e->wait_for([&] { return p.journal_bytes().size() < 200000; })) << p.journal_bytes().size();
  kill_hard(e);
  p.d.write("f.txt", "changed\n");
  ASSERT_TRUE(reopen(p, e, file));
  ASSERT_TRUE(shows(*e, "[Changed on disk since: the unsaved text is in buffer f.txt0]"));
  EXPECT_TRUE(e->row_is(0, "changed"));
  e->send(
      "\x18"
      "bf.txt0\r"
      "\x05");  // and to the end of its line
  EXPECT_TRUE(e->wait_for([&] { return e->model.row(0).ends_with("bbbbone"); })) << e->model.row(0);
  kill_hard(e);
}

// Two editors on one file: the second never touches the first's journal
// and says another editor has unsaved changes.
TEST(Journal, ARunningEditorsJournalIsNeverTaken) {
  JournalPlace p;
  std::string file = p.d.write("f.txt", "one\n");
  auto first = start_with_a_change(p, file);
  ASSERT_TRUE(first);
  auto second = p.start({file});
  ASSERT_TRUE(take_stale_lock(*second));
  ASSERT_TRUE(shows(*second, "[Another editor (process " + std::to_string(first->pid()) + " on "));
  EXPECT_TRUE(shows(*second, "has unsaved changes to f.txt]"));
  EXPECT_TRUE(second->row_is(0, "one"));
  second->send("\x18\x03");
  EXPECT_EQ(second->wait_exit(), 0);
  EXPECT_EQ(p.journals().size(), 1u);
  kill_hard(first);
}

// A CRYPT buffer keeps no journal: its text never reaches the disk in the clear.
TEST(Journal, ACryptBufferKeepsNoJournal) {
  JournalPlace p;
  std::string plain = p.d.write("plain.txt", "\n");
  std::string secret = p.d.path("secret.txt");
  auto e = p.start({plain, "-ksesame", secret});
  ASSERT_TRUE(shows(*e, "plain.txt"));
  // Pasted: one change, one record.
  e->send("\x1b[200~visible\x1b[201~");  // a buffer without CRYPT is journalled as ever
  ASSERT_TRUE(e->row_is(0, "visible"));
  ASSERT_TRUE(e->wait_for([&] { return p.journal_bytes().find("visible") != std::string::npos; }));
  e->send(
      "\x18"
      "bsecret.txt\r");
  ASSERT_TRUE(shows(*e, "[New file]"));
  e->send("\x1b[200~plaintext words\x1b[201~");
  ASSERT_TRUE(e->row_is(0, "plaintext words"));
  e->send(
      "\x18"
      "bplain.txt\r");  // a command more, written after the last
  ASSERT_TRUE(e->row_is(0, "visible"));
  EXPECT_EQ(p.journal_bytes().find("plaintext"), std::string::npos);
  kill_hard(e);
}

// The directory is the user's alone and each journal private; a journal
// that is a link, or far too large to be one, is refused, never followed
// nor read; a directory others may enter keeps no journal at all.
TEST_F(JournalAfterAChange, JournalFilesArePrivateAndHostileOnesRefused) {
  std::vector<std::string> journals = p.journals();
  ASSERT_EQ(journals.size(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(p.directory().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(journals[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  e->send(
      "\x18\x03"
      "y");
  EXPECT_EQ(e->wait_exit(), 0);
  EXPECT_EQ(p.journals(), std::vector<std::string>{});

  // A link where a journal would be, pointing at a journal-like file.
  std::string target = p.d.write("target", "BRINDLEPEN JOURNAL 1\n");
  ASSERT_EQ(::symlink(target.c_str(), (p.directory() + "/a.journal").c_str()), 0);
  e = p.start({file});
  EXPECT_TRUE(shows(*e, "%Journal a.journal refused: a symbolic link"));
  e->send("\x18\x03");
  EXPECT_EQ(e->wait_exit(), 0);
  std::filesystem::remove(p.directory() + "/a.journal");

  // A huge one (sparse): refused before a byte is read.
  {
    std::ofstream(p.directory() + "/b.journal") << "BRINDLEPEN JOURNAL 1\n";
    std::filesystem::resize_file(p.directory() + "/b.journal", std::uintmax_t{1} << 41);
  }
  e = p.start({file});
  EXPECT_TRUE(shows(*e, "%Journal b.journal refused: too large"));
  e->send("\x18\x03");
  EXPECT_EQ(e->wait_exit(), 0);
  std::filesystem::remove(p.directory() + "/b.journal");

  ASSERT_EQ(::chmod(p.directory().c_str(), 0755), 0);
  e = p.start({file});
  EXPECT_TRUE(shows(*e, "%No journal of unsaved edits (others may enter: "));
  e->send("b");
  ASSERT_TRUE(e->row_is(0, "bone"));
  EXPECT_EQ(p.journals(), std::vector<std::string>{});
  kill_hard(e);
}

// $journal FALSE keeps none, and removes those kept so far.
TEST_F(JournalAfterAChange, TurnedOffKeepsNone) {
  ASSERT_EQ(p.journals().size(), 1u);
  e->send(
      "\x18"
      "a$journal\rFALSE\r");
  ASSERT_TRUE(e->wait_for([&] { return p.journals().empty(); }));
  e->send("b");
  ASSERT_TRUE(e->row_is(0, "abone"));
  EXPECT_EQ(p.journals(), std::vector<std::string>{});
  kill_hard(e);
}

// Where the file's space cannot be reserved (here a limit on file sizes
// refuses it), records are written as they come; where they cannot be
// written either, the journal is refused, said to be, and the editor goes on.
TEST_F(JournalAfterAChange, WithoutReservedSpaceRecordsAreWrittenOrTheJournalRefused) {
  ASSERT_EQ(p.journals().size(), 1u);
  EXPECT_GE(std::filesystem::file_size(p.journals()[0]), 65536u);  // reserved ahead
  e->send(
      "\x18\x03"
      "y");
  EXPECT_EQ(e->wait_exit(), 0);

  e = p.start_limited(16, {file});
  ASSERT_TRUE(shows(*e, "one"));
  e->send("a");
  ASSERT_TRUE(e->row_is(0, "aone"));
  e->send("b");
  ASSERT_TRUE(e->row_is(0, "abone"));
  ASSERT_EQ(p.journals().size(), 1u);
  EXPECT_LT(std::filesystem::file_size(p.journals()[0]), 8192u);
  ASSERT_TRUE(kill_and_reopen(p, e, file));
  ASSERT_TRUE(apply_recovered(*e));
  ASSERT_TRUE(shows(*e, "[Unsaved changes recovered]"));
  EXPECT_TRUE(e->row_is(0, "abone"));
  e->send(
      "\x18\x03"
      "y");
  EXPECT_EQ(e->wait_exit(), 0);

  std::filesystem::remove_all(p.d.path("_xlk"));  // the lock the killed editor left
  e = p.start_limited(16, {file});
  ASSERT_TRUE(e->row_is(0, "one"));
  e->send("\x1b[200~" + std::string(20000, 'p') + "\x1b[201~");
  ASSERT_TRUE(shows(*e, "%No journal of unsaved edits for f.txt: it cannot be written"));
  EXPECT_EQ(p.journals(), std::vector<std::string>{});
  e->send("q");
  EXPECT_TRUE(e->wait_for([&] { return e->model.row(0).find("ppqo") != std::string::npos; })) << e->model.row(0);
  kill_hard(e);
}

// A long paste goes into the journal piece by piece as it goes into the
// buffer: killed once it shows, it all comes back, line breaks and all.
TEST_F(JournalAfterAChange, ALongPasteKilledOnceShownComesBackWhole) {
  std::string paste;
  std::string lines;
  for (int i = 0; paste.size() < 300000; ++i) {
    paste += "pasted " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    lines += "pasted " + std::to_string(i) + "\n";
  }
  e->send("\x1b[200~" + paste + "end\x1b[201~");
  ASSERT_TRUE(shows(*e, "endone"));
  ASSERT_TRUE(kill_and_reopen(p, e, file));
  ASSERT_TRUE(apply_recovered(*e));
  ASSERT_TRUE(shows(*e, "[Unsaved changes recovered]"));
  e->send("\x18\x13");
  ASSERT_TRUE(shows(*e, "[Wrote"));
  std::string saved = p.d.read("f.txt");
  EXPECT_TRUE(saved == "a" + lines + "endone\n") << saved.size() << " bytes saved";
  kill_hard(e);
}

// A page of the journal's mapping that the system cannot give (as a full
// disk can on a copy-on-write filesystem; here the file cut short under
// the editor) must not end the editor: the records go by write instead.
TEST_F(JournalAfterAChange, ARefusedPageOfTheJournalDoesNotEndTheEditor) {
  ASSERT_EQ(p.journals().size(), 1u);
  std::filesystem::resize_file(p.journals()[0], 0);
  e->send("\x1b[200~qxzqxz\x1b[201~");
  ASSERT_TRUE(e->row_is(0, "aqxzqxzone"));
  e->send("b");
  ASSERT_TRUE(e->row_is(0, "aqxzqxzbone"));
  EXPECT_NE(p.journal_bytes().find("qxzqxz"), std::string::npos);
  e->send(
      "\x18\x03"
      "y");
  EXPECT_EQ(e->wait_exit(), 0);
}

// A change of file name takes the journal along: killed after it, the
// edits are offered for the new name, with the whole text, and never for
// the old name's file, which they were not made to any more.
TEST(Journal, AChangedFileNameTakesTheJournalAlong) {
  JournalPlace p;
  std::string a = p.d.write("a.txt", "one\n");
  std::string b = p.d.path("b.txt");
  auto e = p.start({a});
  ASSERT_TRUE(e->row_is(0, "one"));
  e->send("x");
  ASSERT_TRUE(e->row_is(0, "xone"));
  e->send("\x18n" + b + "\r");
  // The old journal goes once the new one is durable.
  ASSERT_TRUE(e->wait_for([&] { return p.only_journal_holds("file=" + b); }));
  kill_hard(e);

  e = p.start({"--recover"}, 200);  // wide enough for the whole names
  ASSERT_TRUE(shows(*e, "read the file to recover it: buffer a.txt, file " + b + ","));
  for (int row = 0; row < 25; ++row) EXPECT_EQ(e->model.row(row).find("file " + a), std::string::npos) << row;
  e->send("\x18\x03");
  EXPECT_EQ(e->wait_exit(), 0);

  ASSERT_TRUE(reopen(p, e, a));
  ASSERT_TRUE(e->row_is(0, "one"));
  e->send("\x18\x06" + b + "\r");  // C-x C-f: b, never saved, is a new file
  ASSERT_TRUE(shows(*e, "Unsaved changes to b.txt from "));
  EXPECT_EQ(p.d.read("a.txt"), "one\n");
  e->send("y");
  ASSERT_TRUE(shows(*e, "[Unsaved changes recovered]"));
  EXPECT_TRUE(e->row_is(0, "xone"));
  e->send("\x18\x03y");
  EXPECT_EQ(e->wait_exit(), 0);
}

// Reading the old name's file offers nothing once the journal moved, here
// by setting $cfname.
TEST(Journal, TheOldNamesFileIsOfferedNothing) {
  JournalPlace p;
  std::string a = p.d.write("a.txt", "one\n");
  auto e = p.start({a});
  ASSERT_TRUE(e->row_is(0, "one"));
  e->send("x");
  ASSERT_TRUE(e->row_is(0, "xone"));
  e->send(
      "\x18"
      "a$cfname\r" +
      p.d.path("b.txt") + "\r");
  ASSERT_TRUE(e->wait_for([&] { return p.only_journal_holds("b.txt"); }));
  ASSERT_TRUE(kill_and_reopen(p, e, a));
  ASSERT_TRUE(e->row_is(0, "one"));
  e->send("\x18\x06" + p.d.path("c.txt") + "\r");  // a command more: any offer would have come first
  ASSERT_TRUE(shows(*e, "[New file]"));
  EXPECT_FALSE(e->wait_for([&] { return e->model.row(MESSAGE_ROW).find("recovered") != std::string::npos; }));
  e->send("\x18\x03");
  EXPECT_EQ(e->wait_exit(), 0);
}

// Reference CRC-32, a bit at a time.
uint32_t crc_by_bits(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    c ^= byte;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// The checksums and the records' layout are those journals were always
// written with, so a journal left by an earlier version still reads.
TEST(JournalRecords, KeepTheirChecksumsAndLayout) {
  EXPECT_EQ(crc32_of("123456789"), 0xCBF43926u);
  std::string text;
  for (int i = 0; i < 3000; ++i) text += static_cast<char>((i * 7919) >> 3);
  for (size_t length : {0, 1, 7, 8, 9, 16, 17, 1000, 2999})
    EXPECT_EQ(crc32_of(std::string_view(text).substr(0, length)), crc_by_bits(text.substr(0, length))) << length;

  std::string record;
  encode_journal_record(record, JournalKind::insertion, 0x0102, 3, "xy");
  std::string body("I\x02\x01\0\0\0\0\0\0\x03\0\0\0xy", 15);
  uint32_t crc = crc_by_bits(body);
  std::string expected("\x0f\0\0\0", 4);
  for (int i = 0; i < 4; ++i) expected += static_cast<char>((crc >> (8 * i)) & 0xFF);
  EXPECT_EQ(record, expected + body);
}

// Zeros after the last record are space reserved ahead; a record cut short
// or anything but zeros after it is damage.
TEST(JournalRecords, ReservedZerosAreNoDamage) {
  std::string start(JOURNAL_MAGIC);
  encode_journal_record(start, JournalKind::header, 0, 0, "file=/f\n");
  encode_journal_record(start, JournalKind::insertion, 1, 0, "ab");
  std::string next;
  encode_journal_record(next, JournalKind::insertion, 1, 2, "cd");
  std::string zeros(4096, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    size_t records;
    bool torn;
  };
  const Case cases[] = {
      {"whole records", start + next, 2, false},
      {"zeros reserved after them", start + next + zeros, 2, false},
      {"a record cut short, then zeros", start + next.substr(0, 10) + zeros, 1, true},
      {"a record whose end is zeros", start + next.substr(0, next.size() - 2) + zeros, 1, true},
      {"a byte after the zeros", start + zeros + "x", 1, true},
  };
  for (const Case& c : cases) {
    JournalContents contents = decode_journal(c.bytes);
    EXPECT_TRUE(contents.is_journal) << c.what;
    EXPECT_EQ(contents.records.size(), c.records) << c.what;
    EXPECT_EQ(contents.torn, c.torn) << c.what;
  }
}

}  // namespace
}  // namespace bp
