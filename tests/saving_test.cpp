// Saving as a careless or hostile world would have it: full disks, size
// limits, FIFOs, links, other owners, and files changed behind the editor's back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "files/file_commands.h"
#include "files/hangup_save.h"
#include "files/locking.h"
#include "scratch.h"
#include "session.h"
#include "text/buffers.h"

namespace bp {
namespace {

using test::Session;
using Scratch = test::ScratchDir;
namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

void script(Session& s, const std::string& keys) {
  for (char c : test::key_bytes(keys)) s.console.input.push_back(static_cast<unsigned char>(c));
}

// Runs body in a child process, as an ordinary user when the tests run as
// root (root may write any file), with an optional file-size limit. The
// child's exit status: 0 when body returned true.
int in_child(const std::function<bool()>& body, bool ordinary_user, rlim_t size_limit = RLIM_INFINITY) {
  pid_t child = ::fork();
  if (child == 0) {
    if (ordinary_user && ::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) ::_exit(90);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{size_limit, size_limit};
    if (size_limit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(body() ? 0 : 91);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Saving a 40,500-byte file, grown by a line, under a 10,000-byte size limit:
// the save fails with the reason, the buffer stays changed, and the file and
// its directory are exactly as they were.
bool save_fails_and_says_why(const std::string& file) {
  Session s;
  if (find_file_buffer(s.ed, file, false) != TRUE) return false;  // no lock: the directory must stay as it was
  s.type("extra RET");
  Status status = save_file(s.ed, false, 1);
  if (std::getenv("SAVING_DEBUG")) std::fprintf(stderr, "%d [%s]\n", static_cast<int>(status), s.message().c_str());
  return status == FALSE && (s.buffer().flags & BUFFER_CHANGED) &&
         s.message().rfind("Write I/O error: " + file + ": File too large", 0) == 0;
}

std::string forty_thousand_bytes() {
  std::string text;
  for (int i = 0; i < 500; ++i) text += std::string(80, static_cast<char>('a' + i % 26)) + "\n";
  return text;  // 40,500 bytes
}

TEST(Saving, AFailedInPlaceWriteLeavesTheOriginalWhole) {
  const std::string original = forty_thousand_bytes();
  struct Case {
    const char* why_in_place;
    std::function<void(Scratch&, const std::string&)> arrange;
  };
  const Case cases[] = {
      {"a directory that takes no new file", [](Scratch& d, const std::string&) { ::chmod(d.dir.c_str(), 0555); }},
      {"a second link",
       [](Scratch& d, const std::string& file) {
         ::chmod(d.dir.c_str(), 0777);
         fs::create_hard_link(file, d.dir / "other");
       }},
  };
  for (const Case& c : cases) {
    Scratch d;
    Scratch cache;  // where the copy of the original is kept meanwhile
    ::chmod(cache.dir.c_str(), 0777);
    ::setenv("XDG_CACHE_HOME", cache.dir.c_str(), 1);
    std::string file = d.write("big.txt", original);
    ::chmod(file.c_str(), 0666);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(file.c_str(), NOBODY, NOBODY), 0);
    }
    c.arrange(d, file);
    auto before = d.entries();
    EXPECT_EQ(in_child([&] { return save_fails_and_says_why(file); }, true, 10000), 0) << c.why_in_place;
    ::chmod(d.dir.c_str(), 0700);
    EXPECT_EQ(d.read("big.txt"), original) << c.why_in_place;
    EXPECT_EQ(d.entries(), before) << c.why_in_place;
    for (auto& entry : fs::recursive_directory_iterator(cache.dir))
      EXPECT_TRUE(entry.is_directory()) << c.why_in_place << ": left behind " << entry.path();
    ::unsetenv("XDG_CACHE_HOME");
  }
}

TEST(Saving, InPlaceWritesKeepLinksAndShrinkOrGrowTheFile) {
  Scratch d;
  std::string file = d.write("f.txt", "one\ntwo\nthree\n");
  fs::create_hard_link(file, d.dir / "g.txt");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
  s.type("C-k C-k C-x C-s");  // shorter
  EXPECT_EQ(d.read("g.txt"), "two\nthree\n");
  s.type("C-e long-enough-to-grow C-x C-s");  // longer
  EXPECT_EQ(d.read("g.txt"), "twolong-enough-to-grow\nthree\n");
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  EXPECT_EQ(s.message(), "[Wrote 2 lines]");
}

TEST(Saving, ALongNameStillGetsASafeSave) {
  Scratch d;
  std::string name(250, 'n');
  std::string file = d.write(name, "old\n");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
  s.type("new C-x C-s");
  EXPECT_EQ(s.message(), "[Wrote 1 line]");
  EXPECT_EQ(d.read(name), "newold\n");
  EXPECT_EQ(release_all_locks(s.ed), TRUE);
  EXPECT_EQ(d.entries(), std::vector<std::string>{name});
}

TEST(Saving, FifosAreWrittenIntoAndOtherKindsRefused) {
  Scratch d;
  std::string fifo = d.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Session s({"to the pipe"});
  script(s, fifo + " RET");
  EXPECT_EQ(write_file(s.ed, false, 1), FALSE);  // nobody reads: at once, not a hang
  EXPECT_EQ(s.message(), "Cannot open file for writing: " + fifo + ": no process is reading it");
  script(s, fifo + " RET");
  EXPECT_EQ(append_file(s.ed, false, 1), FALSE);

  // With a reader, the text goes into the FIFO.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  script(s, fifo + " RET");
  EXPECT_EQ(write_file(s.ed, false, 1), TRUE);
  std::string received(64, '\0');
  ssize_t got = ::read(reader, received.data(), received.size());
  received.resize(got > 0 ? static_cast<size_t>(got) : 0);
  ::close(reader);
  EXPECT_EQ(received, "to the pipe\n");
  EXPECT_TRUE(fs::is_fifo(fifo));

  fs::create_directory(d.dir / "somedir");
  script(s, d.path("somedir") + "/ RET");
  EXPECT_EQ(write_file(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.message(), "Cannot open file for writing: " + d.path("somedir") + "/: Is a directory");
  EXPECT_TRUE(fs::is_empty(d.dir / "somedir"));

  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = d.path("sock");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  script(s, socket_path + " RET");
  EXPECT_EQ(write_file(s.ed, false, 1), FALSE);
  EXPECT_EQ(s.message(), "Cannot open file for writing: " + socket_path + ": a socket is not a file");
  EXPECT_TRUE(fs::is_socket(socket_path));
  ::close(sock);
  EXPECT_EQ(d.entries(), (std::vector<std::string>{"fifo", "sock", "somedir"}));
}

TEST(Saving, AReadOnlyFileIsRefusedByName) {
  Scratch d;
  std::string file = d.write("ro.txt", "keep\n");
  ::chmod(file.c_str(), 0444);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), NOBODY, NOBODY), 0);
  }
  ::chmod(d.dir.c_str(), 0777);
  EXPECT_EQ(in_child(
                [&] {
                  Session s;
                  if (find_file_buffer(s.ed, file, true) != TRUE) return false;
                  s.type("x C-x C-s");
                  return s.message() == "Cannot open file for writing: " + file + ": Permission denied" &&
                         (s.buffer().flags & BUFFER_CHANGED);
                },
                true),
            0);
  ::chmod(d.dir.c_str(), 0700);
  EXPECT_EQ(d.read("ro.txt"), "keep\n");
}

TEST(Saving, AFileOfSomeoneElseKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  Scratch d;
  std::string file = d.write("shared.txt", "theirs\n");
  ASSERT_EQ(::chown(file.c_str(), NOBODY - 1, NOBODY), 0);  // another user; group writable
  ::chmod(file.c_str(), 0664);
  ::chmod(d.dir.c_str(), 0777);
  EXPECT_EQ(in_child(
                [&] {
                  Session s;
                  if (find_file_buffer(s.ed, file, true) != TRUE) return false;
                  s.type("mine, C-x C-s");
                  return s.message() == "[Wrote 1 line]";
                },
                true),
            0);
  ::chmod(d.dir.c_str(), 0700);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, NOBODY - 1);
  EXPECT_EQ(info.st_gid, NOBODY);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(d.read("shared.txt"), "mine,theirs\n");
}

TEST(Saving, AFileChangedOnDiskIsOverwrittenOnlyOnYes) {
  Scratch d;
  std::string file = d.write("f.txt", "first\n");
  Session s({}, 25, 200);
  ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
  s.type("mine");
  d.write("f.txt", "another program's text\n");
  {
    test::RowHistory message_line(s, 24);
    s.type("C-x C-s n");
    EXPECT_TRUE(message_line.showed("File " + file + " changed on disk since it was read..write it out [y/n]? "));
  }
  EXPECT_EQ(s.screen().row(24), "[Aborted]");
  EXPECT_EQ(d.read("f.txt"), "another program's text\n");
  EXPECT_TRUE(s.buffer().flags & BUFFER_CHANGED);
  s.type("C-x C-s y");
  EXPECT_EQ(d.read("f.txt"), "minefirst\n");
  s.type("more C-x C-s");  // what it wrote itself is no change on disk
  EXPECT_EQ(s.message(), "[Wrote 1 line]");

  // Two editors' buffers on one file: the second save asks.
  Session other;
  ASSERT_EQ(find_file_buffer(other.ed, file, false), TRUE);  // not locked: s holds the lock
  s.type("A C-x C-s");
  other.type("B C-x C-s n");
  EXPECT_EQ(d.read("f.txt"), "minemoreAfirst\n");

  // A file that was new when read and has appeared since.
  Session fresh;
  EXPECT_EQ(find_file_buffer(fresh.ed, d.path("new.txt"), true), FALSE);
  d.write("new.txt", "made meanwhile\n");
  fresh.type("mine C-x C-s n");
  EXPECT_EQ(d.read("new.txt"), "made meanwhile\n");
}

// A POSIX access ACL as the system stores it: the owner, one more user
// and the group may read and write; the mask allows that; others nothing.
std::string acl_granting_read_write_to(uid_t user) {
  std::string acl;
  auto put16 = [&](unsigned v) {
    acl += static_cast<char>(v & 0xff);
    acl += static_cast<char>(v >> 8);
  };
  auto put32 = [&](unsigned v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  auto entry = [&](unsigned tag, unsigned perm, unsigned id) {
    put16(tag);
    put16(perm);
    put32(id);
  };
  put32(2);                    // version
  entry(0x01, 6, 0xffffffff);  // owner
  entry(0x02, 6, user);        // the other user
  entry(0x04, 6, 0xffffffff);  // group
  entry(0x10, 6, 0xffffffff);  // mask
  entry(0x20, 0, 0xffffffff);  // others
  return acl;
}

std::string attribute(const std::string& file, const char* name) {
  std::string value(256, '\0');
  ssize_t got = ::getxattr(file.c_str(), name, value.data(), value.size());
  value.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return got < 0 ? "<none>" : value;
}

// Extended attributes, ACLs among them, stay with the file through a save
// (a new file renamed over the old one takes them along), and the
// directory's default ACL does not slip onto it.
TEST(Saving, ExtendedAttributesAndAclsSurviveASave) {
  Scratch d;
  std::string file = d.write("f.txt", "old\n");
  const std::string comment = "keep me";
  if (::setxattr(file.c_str(), "user.comment", comment.data(), comment.size(), 0) != 0)
    GTEST_SKIP() << "the file system takes no user attributes: " << std::strerror(errno);
  std::string acl = acl_granting_read_write_to(NOBODY);
  bool acls = ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, false), TRUE);
  s.type("new C-x C-s");
  EXPECT_EQ(s.message(), "[Wrote 1 line]");
  EXPECT_EQ(d.read("f.txt"), "newold\n");
  EXPECT_EQ(attribute(file, "user.comment"), comment);
  if (acls) {
    EXPECT_EQ(attribute(file, "system.posix_acl_access"), acl);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0660u);
  }
  EXPECT_EQ(d.entries(), std::vector<std::string>{"f.txt"});

  // An attribute the old file did not have is not added by the save.
  if (acls) {
    std::string plain = d.write("plain.txt", "p\n");
    ASSERT_EQ(::setxattr(d.dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(find_file_buffer(s.ed, plain, false), TRUE);
    s.type("q C-x C-s");
    EXPECT_EQ(d.read("plain.txt"), "qp\n");
    EXPECT_EQ(attribute(plain, "system.posix_acl_access"), "<none>");
  }
}

// Attributes the user may not read cannot go to a new file: the file is
// rewritten in place and keeps them.
TEST(Saving, AttributesThatCannotBeCopiedKeepTheFileInPlace) {
  Scratch d;
  std::string file = d.write("w.txt", "old\n");
  const std::string comment = "unreadable";
  if (::setxattr(file.c_str(), "user.comment", comment.data(), comment.size(), 0) != 0)
    GTEST_SKIP() << "the file system takes no user attributes: " << std::strerror(errno);
  ::chmod(file.c_str(), 0200);  // written, never read, by its owner
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), NOBODY, NOBODY), 0);
  }
  ::chmod(d.dir.c_str(), 0777);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  EXPECT_EQ(in_child(
                [&] {
                  Session s;
                  ignore(find_file_buffer(s.ed, file, false));  // cannot be read
                  s.type("new C-x C-s y");                      // a save of what was not read asks
                  return s.message() == "[Wrote 1 line]";
                },
                true),
            0);
  ::chmod(d.dir.c_str(), 0700);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
  EXPECT_EQ(attribute(file, "user.comment"), comment);
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(d.read("w.txt"), "new\n");
}

TEST(Saving, ABufferNameCannotPlaceASaveFileElsewhere) {
  Scratch d;
  fs::create_directory(d.dir / "work");
  fs::path before = fs::current_path();
  fs::current_path(d.dir / "work");
  Session s;
  Buffer* up = find_buffer(s.ed, "../up", true, 0);
  ASSERT_NE(up, nullptr);
  up->flags |= BUFFER_CHANGED;
  std::vector<SavedText> saved = save_changed_buffers(s.ed);
  fs::current_path(before);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].path, ".._up.save");
  EXPECT_EQ(d.entries(), std::vector<std::string>{"work"});
  EXPECT_TRUE(fs::exists(d.dir / "work" / ".._up.save"));
}

}  // namespace
}  // namespace bp
