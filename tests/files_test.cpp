#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/buffer_commands.h"
#include "core/startup.h"
#include "files/file_commands.h"
#include "files/hangup_save.h"
#include "files/locking.h"
#include "macro/command_lines.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;
namespace fs = std::filesystem;

using Scratch = test::ScratchDir;

void script(Session& s, const std::string& keys) {
  for (char c : test::key_bytes(keys)) s.console.input.push_back(static_cast<unsigned char>(c));
}

struct RoundTrip {
  const char* name;
  std::string bytes;
  std::string lines;    // the buffer, each line followed by "\n"
  std::string written;  // the file after saving
  const char* message;
};

TEST(Files, ReadThenSaveKeepsTheBytes) {
  const std::string long_line(1 << 20, 'L');
  const RoundTrip cases[] = {
      {"empty", "", "", "", "[Read 0 line]"},
      // A last line without a line end is written back without one.
      {"no final LF", "a\nb", "a\nb\n", "a\nb", "[Read 2 lines]"},
      {"one line, no LF", "x", "x\n", "x", "[Read 1 line]"},
      {"an empty last line kept", "a\n\n", "a\n\n", "a\n\n", "[Read 2 lines]"},
      {"CR LF", "a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n", "[Read 2 lines]"},
      {"CR LF, no final line end", "a\r\nb", "a\nb\n", "a\r\nb", "[Read 2 lines]"},
      // Only a file whose every line ends in CR LF is a CR LF file; in any
      // other, each CR is a byte of its line and is written back.
      {"mixed", "a\r\nb\nc\r\n", "a\r\nb\nc\r\n", "a\r\nb\nc\r\n", "[Read 3 lines]"},
      {"CR CR LF", "x\r\r\n", "x\r\n", "x\r\r\n", "[Read 1 line]"},
      {"CR LF, last line without LF ends in CR", "a\r\nb\r", "a\nb\r\n", "a\r\nb\r", "[Read 2 lines]"},
      {"a lone CR before the end", "a\nb\r", "a\nb\r\n", "a\nb\r", "[Read 2 lines]"},
      {"NUL bytes", std::string("a\0b\n\0\n", 6), std::string("a\0b\n\0\n", 6), std::string("a\0b\n\0\n", 6),
       "[Read 2 lines]"},
      {"high bytes", "\x80\xff\xe9t\xc3\xa9\n", "\x80\xff\xe9t\xc3\xa9\n", "\x80\xff\xe9t\xc3\xa9\n", "[Read 1 line]"},
      {"inner CR and ^Z",
       "a\rb\x1a"
       "c\n",
       "a\rb\x1a"
       "c\n",
       "a\rb\x1a"
       "c\n",
       "[Read 1 line]"},
      {"a 1 MB line", long_line + "\n", long_line + "\n", long_line + "\n", "[Read 1 line]"},
  };
  for (const RoundTrip& c : cases) {
    Scratch d;
    std::string file = d.write("f.txt", c.bytes);
    Session s;
    EXPECT_EQ(find_file_buffer(s.ed, file, true), TRUE) << c.name;
    EXPECT_EQ(s.message(), c.message) << c.name;
    EXPECT_EQ(s.text(), c.lines) << c.name;
    EXPECT_EQ(s.buffer().name, "f.txt");
    s.buffer().flags |= BUFFER_CHANGED;
    EXPECT_EQ(save_file(s.ed, false, 1), TRUE) << c.name;
    EXPECT_EQ(d.read("f.txt"), c.written) << c.name;
    EXPECT_EQ(release_all_locks(s.ed), TRUE);
    EXPECT_EQ(d.entries(), std::vector<std::string>{"f.txt"}) << c.name;  // no temporary or lock left behind
  }
}

TEST(Files, TypedChangesAreSavedAndTheLineEndSetting) {
  Scratch d;
  std::string file = d.write("t.txt", "one\ntwo\n");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
  s.type("C-e ! C-x C-s");
  EXPECT_EQ(d.read("t.txt"), "one!\ntwo\n");
  EXPECT_EQ(s.message(), "[Wrote 2 lines]");
  s.ed.settings.lterm = "\r";
  s.type("? C-x C-s");
  EXPECT_EQ(d.read("t.txt"), "one!?\rtwo\r");
  s.type("C-x C-s");  // unchanged: nothing written, nothing said
  EXPECT_EQ(s.message(), "[Wrote 2 lines]");
}

TEST(Files, MissingAndUnreadableFiles) {
  Scratch d;
  Session s;
  EXPECT_EQ(find_file_buffer(s.ed, d.path("new.txt"), true), FALSE);
  EXPECT_EQ(s.message(), "[New file]");
  EXPECT_EQ(s.buffer().file_name, d.path("new.txt"));
  EXPECT_EQ(s.text(), "");

  fs::create_directory(d.dir / "sub");
  Session dir;
  EXPECT_EQ(find_file_buffer(dir.ed, d.path("sub"), true), FALSE);
  EXPECT_EQ(dir.message(), "[Cannot read " + d.path("sub") + ": Is a directory]");
  EXPECT_TRUE(dir.buffer().flags & BUFFER_TRUNCATED);

  ASSERT_EQ(::mkfifo(d.path("fifo").c_str(), 0600), 0);
  Session fifo;
  EXPECT_EQ(find_file_buffer(fifo.ed, d.path("fifo"), true), FALSE);  // does not hang
  EXPECT_EQ(fifo.message(), "[Cannot read " + d.path("fifo") + ": not a regular file]");
  // A save of what could not be read asks first.
  fifo.type("x");
  script(fifo, "n");
  EXPECT_EQ(save_file(fifo.ed, false, 1), FALSE);
  EXPECT_EQ(fifo.message(), "[Aborted]");
}

TEST(Files, FindFileReusesAndNamesBuffers) {
  Scratch d;
  fs::create_directory(d.dir / "a");
  fs::create_directory(d.dir / "b");
  fs::create_directory(d.dir / "c");
  std::string first = d.write("a/main.c", "1\n");
  std::string second = d.write("b/main.c", "2\n");
  std::string third = d.write("c/main.c", "3\n");
  std::string other_case = d.write("a/Main.c", "M\n");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, first, true), TRUE);
  EXPECT_EQ(find_file_buffer(s.ed, first, true), TRUE);
  EXPECT_EQ(s.message(), "[Old buffer]");
  script(s, "RET");
  ASSERT_EQ(find_file_buffer(s.ed, second, true), TRUE);
  EXPECT_EQ(s.buffer().name, "main.c0");
  script(s, "RET");
  ASSERT_EQ(find_file_buffer(s.ed, third, true), TRUE);
  EXPECT_EQ(s.buffer().name, "main.c1");
  fs::create_directory(d.dir / "d");
  script(s, "mine RET");  // a name typed at the buffer-name question is used
  ASSERT_EQ(find_file_buffer(s.ed, d.write("d/main.c", "4\n"), true), TRUE);
  EXPECT_EQ(s.buffer().name, "mine");
  ASSERT_EQ(find_file_buffer(s.ed, other_case, true), TRUE);  // names are case-sensitive: another file
  EXPECT_EQ(s.buffer().name, "Main.c");
  EXPECT_EQ(s.text(), "M\n");
  s.buffer().flags |= BUFFER_INVISIBLE;
  script(s, "RET");
  ASSERT_EQ(find_file_buffer(s.ed, other_case, true), TRUE);  // held only by an invisible buffer: read anew
  EXPECT_EQ(s.buffer().name, "Main.c0");
}

TEST(Files, CommandLineFilesAreReadWhenFirstShown) {
  Scratch d;
  std::string one = d.write("one.txt", "first file\n");
  std::string two = d.write("two.txt", "second file\n");
  Session s;
  s.start({one, two});
  EXPECT_EQ(s.text(), "first file\n");
  EXPECT_EQ(s.message(), "[Read 1 line]");
  Buffer* second = find_buffer(s.ed, "two.txt", false, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->active);
  EXPECT_EQ(second->line_count(), 0);
  ignore(build_buffer_list(s.ed, false));
  std::string listing = find_buffer(s.ed, "[Buffers]", false, 0)->text();
  EXPECT_NE(listing.find("@    .......... "
                         "     11 one.txt "),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("     ..........       0 two.txt "), std::string::npos) << listing;
  s.type("C-x x");
  EXPECT_EQ(s.text(), "second file\n");
  EXPECT_TRUE(second->active);
}

TEST(Files, InsertFileGoesBeforeTheCurrentLine) {
  Scratch d;
  std::string file = d.write("ins.txt", "x\ny\nz\n");
  Session s({"first", "middle line", "last"});
  s.type("C-n C-f C-f C-f");
  script(s, file + " RET");
  EXPECT_EQ(insert_file(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.text(), "first\nx\ny\nz\nmiddle line\nlast\n");
  EXPECT_EQ(s.point(), Pos(5, 0));
  EXPECT_EQ(s.position(s.ed.current_window->marks[0]), Pos(2, 0));
  EXPECT_EQ(s.message(), "[Inserted 3 lines]");
  script(s, d.path("none") + " RET");
  EXPECT_EQ(insert_file(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.message(), "[No such file]");
}

TEST(Files, WriteAppendAndRename) {
  Scratch d;
  Session s({"alpha", "beta"});
  script(s, d.path("out.txt") + " RET");
  EXPECT_EQ(write_file(s.ed, false, 1), TRUE);
  EXPECT_EQ(d.read("out.txt"), "alpha\nbeta\n");
  EXPECT_EQ(s.buffer().file_name, d.path("out.txt"));
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
  script(s, d.path("log.txt") + " RET");
  EXPECT_EQ(append_file(s.ed, false, 1), TRUE);  // creates it
  script(s, d.path("log.txt") + " RET");
  EXPECT_EQ(append_file(s.ed, false, 1), TRUE);
  EXPECT_EQ(d.read("log.txt"), "alpha\nbeta\nalpha\nbeta\n");
  EXPECT_EQ(s.buffer().file_name, d.path("out.txt"));
  script(s, "RET");  // an empty name
  s.buffer().modes |= MODE_VIEW;
  EXPECT_EQ(change_file_name(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.buffer().file_name, "");
  EXPECT_FALSE(s.buffer().modes & MODE_VIEW);
  s.type("x");
  EXPECT_EQ(save_file(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.message(), "No file name");
}

// Appending the buffer somewhere else does not make its own file current:
// leaving still asks, and a save still writes.
TEST(Files, AppendingElsewhereLeavesTheBufferChanged) {
  Scratch d;
  std::string file = d.write("own.txt", "old\n");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, false), TRUE);
  s.type("new SPC");
  s.type_text(test::key_bytes("C-x C-a") + d.path("log.txt") + "\r");
  EXPECT_EQ(d.read("log.txt"), "new old\n");
  EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED);
  s.type("C-x C-c n");
  EXPECT_FALSE(s.ed.exit_requested);
  EXPECT_EQ(s.message(), "Modified buffers exist. Leave anyway [y/n]? ");
  s.type("C-x C-s");
  EXPECT_EQ(d.read("own.txt"), "new old\n");
}

// write-file onto another file that exists asks first when typed; a
// command line (a macro, a start-up file) says what it wants by itself.
TEST(Files, WriteFileAsksBeforeReplacingAnotherFile) {
  Scratch d;
  std::string other = d.write("other.txt", "precious\n");
  Session s({"draft"});
  s.buffer().flags |= BUFFER_CHANGED;
  {
    test::RowHistory message_line(s, 24);
    s.type_text(test::key_bytes("C-x C-w") + other + "\rn");
    EXPECT_TRUE(message_line.showed("File exists..overwrite [y/n]?"));
  }
  EXPECT_EQ(s.message(), "[Aborted]");
  EXPECT_EQ(d.read("other.txt"), "precious\n");
  EXPECT_EQ(s.buffer().file_name, "");
  EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED);

  s.type_text(test::key_bytes("C-x C-w") + other + "\ry");
  EXPECT_EQ(d.read("other.txt"), "draft\n");
  EXPECT_EQ(s.buffer().file_name, other);
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);

  // Its own file, and a file that is not there yet, ask nothing.
  {
    test::RowHistory message_line(s, 24);
    s.type("C-a ! ");
    s.type_text(test::key_bytes("C-x C-w") + other + "\r");
    EXPECT_EQ(d.read("other.txt"), "!draft\n");
    s.type_text(test::key_bytes("C-x C-w") + d.path("new.txt") + "\r");
    EXPECT_EQ(d.read("new.txt"), "!draft\n");
    EXPECT_FALSE(message_line.showed("overwrite"));
  }

  Session macro({"from a macro"});
  EXPECT_EQ(run_command_line(macro.ed, "write-file \"" + other + "\""), TRUE);
  EXPECT_EQ(d.read("other.txt"), "from a macro\n");
}

// The buffer remembers that its file ended without a line end; the last
// line is written so whatever it holds now, and a line end typed at the
// end of the last line is written as typed.
TEST(Files, AFileWithoutAFinalLineEndStaysSo) {
  struct Case {
    const char* keys;
    std::string written;
  };
  const Case cases[] = {
      {"C-n C-e !", "one\ntwo!"},
      {"C-n C-e RET", "one\ntwo\n"},
      {"C-n C-e RET three", "one\ntwo\nthree"},
      {"M-< C-k C-k C-k C-k", ""},
  };
  for (const Case& c : cases) {
    Scratch d;
    std::string file = d.write("f.txt", "one\ntwo");
    fs::create_hard_link(file, d.dir / "link.txt");  // rewritten in place: the length must come out right
    Session s;
    ASSERT_EQ(find_file_buffer(s.ed, file, false), TRUE);
    s.type(std::string(c.keys) + " C-x C-s");
    EXPECT_EQ(d.read("f.txt"), c.written) << c.keys;
    EXPECT_EQ(d.read("link.txt"), c.written) << c.keys;
  }
  // Appending and a new file of the same buffer give the same bytes.
  Scratch d;
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, d.write("f.txt", "x\ny"), false), TRUE);
  s.type_text(test::key_bytes("C-x C-a") + d.write("log.txt", "log\n") + "\r");
  EXPECT_EQ(d.read("log.txt"), "log\nx\ny");
  s.type_text(test::key_bytes("C-x C-w") + d.path("copy.txt") + "\r");
  EXPECT_EQ(d.read("copy.txt"), "x\ny");
  // A file inserted into an empty buffer is written back as it was; into
  // text, its lines are followed by the text's.
  Session empty;
  empty.type_text(test::key_bytes("C-x C-i") + d.path("f.txt") + "\r");
  empty.type_text(test::key_bytes("C-x C-w") + d.path("whole.txt") + "\r");
  EXPECT_EQ(d.read("whole.txt"), "x\ny");
  Session text({"after"});
  text.type_text(test::key_bytes("C-x C-i") + d.path("f.txt") + "\r");
  text.type_text(test::key_bytes("C-x C-w") + d.path("before.txt") + "\r");
  EXPECT_EQ(d.read("before.txt"), "x\ny\nafter\n");
  // The save made when the editor is ended from outside, and what a filter
  // is given, are the same bytes.
  Session hung;
  ASSERT_EQ(find_file_buffer(hung.ed, d.write("h.txt", "p\nq"), false), TRUE);
  hung.type("C-n C-e r");
  std::vector<SavedText> saved = save_changed_buffers(hung.ed);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(d.read("h.txt.save"), "p\nqr");
  hung.type_text(test::key_bytes("C-x #") + "wc -c\r");
  EXPECT_EQ(hung.text(), "4\n");
  // A file that ends with its line end does not lose it.
  Session ended;
  ASSERT_EQ(find_file_buffer(ended.ed, d.write("e.txt", "x\n"), false), TRUE);
  ended.type("C-e y C-x C-s");
  EXPECT_EQ(d.read("e.txt"), "xy\n");
}

TEST(Files, RestrictedAndViewRefusals) {
  Session s;
  s.ed.restricted = true;
  for (CommandFunction c : {read_file, insert_file, find_file, view_file, write_file, append_file, change_file_name}) {
    EXPECT_EQ(c(s.ed, false, 1), FALSE);
    EXPECT_EQ(s.message(), "[That command is RESTRICTED]");
  }
  Session v;
  v.buffer().modes |= MODE_VIEW;
  EXPECT_EQ(save_file(v.ed, false, 1), FALSE);
  EXPECT_EQ(v.message(), "[Key illegal in VIEW mode]");
}

TEST(Files, ViewFileAndShowFiles) {
  Scratch d;
  std::string file = d.write("look.txt", "see\n");
  d.write("lock.txt", "");
  Session s;
  script(s, file + " RET");
  EXPECT_EQ(view_file(s.ed, false, 1), TRUE);
  EXPECT_TRUE(s.buffer().modes & MODE_VIEW);
  s.type("x");
  EXPECT_EQ(s.text(), "see\n");
  s.show();
  s.console.typed_ahead = false;
  script(s, d.path("lo") + " RET SPC");
  EXPECT_EQ(show_files(s.ed, false, 1), TRUE);
  EXPECT_EQ(find_buffer(s.ed, "File List", false, 0)->text(), d.path("lock.txt") + "\n" + d.path("look.txt") + "\n");
}

TEST(SafeSave, KeepsModeAndSymbolicLinks) {
  Scratch d;
  std::string file = d.write("real.txt", "old\n");
  ::chmod(file.c_str(), 0640);
  fs::create_symlink("real.txt", d.dir / "link.txt");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, d.path("link.txt"), true), TRUE);
  s.type("new C-x C-s");
  EXPECT_TRUE(fs::is_symlink(d.dir / "link.txt"));
  EXPECT_EQ(d.read("real.txt"), "newold\n");
  struct stat info {};
  ::stat(file.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(release_all_locks(s.ed), TRUE);
  EXPECT_EQ(d.entries(), (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST(SafeSave, ReadOnlyDirectoryWritesInPlace) {
  Scratch d;
  std::string file = d.write("f.txt", "a\n");
  // The directory takes no new file, the file itself is writable. As root,
  // the save runs as an ordinary user who owns the file but not the directory.
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ::chmod(d.dir.c_str(), 0755);
  } else {
    ::chmod(d.dir.c_str(), 0500);
  }
  pid_t child = ::fork();
  if (child == 0) {
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    Session s;
    if (find_file_buffer(s.ed, file, true) != TRUE) ::_exit(11);
    s.type("b C-x C-s");
    ::_exit(s.message() == "[Wrote 1 line]" ? 0 : 12);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(d.dir.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(d.read("f.txt"), "ba\n");
  EXPECT_EQ(d.entries(), std::vector<std::string>{"f.txt"});
}

TEST(SafeSave, DiskFullLeavesTheOriginalIntact) {
  Scratch d;
  std::string file = d.write("big.txt", "original\n");
  pid_t child = ::fork();
  if (child == 0) {
    // A file-size limit stands in for a full disk.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Session s;
    if (find_file_buffer(s.ed, file, false) != TRUE) ::_exit(10);
    for (int i = 0; i < 100; ++i) s.type_text(std::string(100, 'x') + "\r");
    Status status = save_file(s.ed, false, 1);
    bool still_changed = s.buffer().flags & BUFFER_CHANGED;
    ::_exit(status == FALSE && still_changed && s.message().find("File too large") != std::string::npos ? 0 : 11);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(d.read("big.txt"), "original\n");
  EXPECT_EQ(d.entries(), std::vector<std::string>{"big.txt"});
}

TEST(BufferCommands, SelectNextNameDeleteAndUnmark) {
  Session s;
  script(s, "RET");
  EXPECT_EQ(select_buffer(s.ed, false, 1), TRUE);  // no other visible buffer: the default is main
  EXPECT_EQ(s.buffer().name, "main");
  EXPECT_EQ(next_buffer(s.ed, false, 1), FALSE);  // only invisible buffers besides
  script(s, "zeta RET");
  ignore(select_buffer(s.ed, false, 1));
  EXPECT_EQ(s.buffer().name, "zeta");
  script(s, "alpha RET");
  ignore(select_buffer(s.ed, false, 1));
  EXPECT_EQ(next_buffer(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.buffer().name, "main");
  EXPECT_EQ(next_buffer(s.ed, true, 2), TRUE);
  EXPECT_EQ(s.buffer().name, "alpha");
  EXPECT_EQ(next_buffer(s.ed, true, 2147483647), TRUE);  // 3 visible buffers: one step on, at once
  EXPECT_EQ(s.buffer().name, "main");
  EXPECT_EQ(next_buffer(s.ed, true, 2), TRUE);
  EXPECT_EQ(s.buffer().name, "alpha");
  script(s, "zeta RET omega RET");  // a taken name is asked again
  EXPECT_EQ(name_buffer(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.buffer().name, "omega");
  EXPECT_EQ(s.ed.buffer_list->next->next->name, "omega");  // it keeps its place
  script(s, "omega RET");
  EXPECT_EQ(delete_buffer(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.message(), "Buffer is being displayed");
  script(s, "zeta RET");
  EXPECT_EQ(delete_buffer(s.ed, false, 1), TRUE);
  EXPECT_EQ(find_buffer(s.ed, "zeta", false, 0), nullptr);
  s.type("x M-~");
  EXPECT_FALSE(s.buffer().flags & BUFFER_CHANGED);
  // A changed buffer that no window shows goes only after "Discard changes".
  s.type("x");
  script(s, "main RET");
  ignore(select_buffer(s.ed, false, 1));
  script(s, "omega RET n");
  EXPECT_EQ(delete_buffer(s.ed, false, 1), FALSE);
  EXPECT_NE(find_buffer(s.ed, "omega", false, 0), nullptr);
  script(s, "omega RET y");
  EXPECT_EQ(delete_buffer(s.ed, false, 1), TRUE);
  EXPECT_EQ(find_buffer(s.ed, "omega", false, 0), nullptr);
}

TEST(BufferCommands, ListingColumnsAndInternalBuffersComeBack) {
  Session s({"abc", "def"});
  s.ed.global_modes = MODE_WRAP;
  s.buffer().modes = MODE_EXACT | MODE_MAGIC;
  s.buffer().file_name = "notes.txt";
  s.type("x");
  Buffer* list = find_buffer(s.ed, "[Buffers]", false, 0);
  ASSERT_EQ(delete_buffer_record(s.ed, *list), TRUE);  // a user deleted it
  ASSERT_EQ(build_buffer_list(s.ed, false), TRUE);
  list = find_buffer(s.ed, "[Buffers]", false, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->text(),
            "ACTN   Modes       Size Buffer          File\n"
            "---- ---------  ------- --------------- ----\n"
            "     W.........         Global Modes\n"
            "@*   ...E..M...       9 main            notes.txt\n");  // the file name at column 40
}

}  // namespace
}  // namespace bp
