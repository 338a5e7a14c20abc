// Lock files: claiming files for editing, the question when another editor
// holds one, and giving them back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "files/file_commands.h"
#include "files/locking.h"
#include "scratch.h"
#include "session.h"
#include "system/os.h"

namespace bp {
namespace {

using test::Session;
using Scratch = test::ScratchDir;
namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t ended_process() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::string lock_text(long pid, const std::string& user, const std::string& host) {
  return std::to_string(pid) + "\n" + user + "\n" + host + "\nSun Dec 13 04:21:10 2026\n";
}

TEST(Locking, FindingAFileLocksItOnceAndLeavingGivesItBack) {
  Scratch d;
  std::string a = d.write("a.txt", "A\n"), b = d.write("b.txt", "B\n");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, a, true), TRUE);
  std::string lock = d.read("_xlk/a.txt");
  std::string who = std::to_string(::getpid()) + "\n" + user_name() + "\n" + host_name() + "\n";
  EXPECT_EQ(lock.substr(0, who.size()), who);
  EXPECT_EQ(lock.size(), who.size() + 25);  // and the time: 24 characters and a line end

  s.type_text(test::key_bytes("C-x C-f") + b + "\r");
  s.type_text(test::key_bytes("C-x C-f") + a + "\r");  // its buffer again: no question, no second lock
  s.type_text(test::key_bytes("C-x C-v") + d.write("c.txt", "C\n") + "\r");  // viewing locks nothing
  EXPECT_EQ(s.ed.locks.held.size(), 2u);
  EXPECT_EQ(fs::exists(d.dir / "_xlk/b.txt"), true);
  EXPECT_EQ(fs::exists(d.dir / "_xlk/c.txt"), false);

  s.type("C-x C-c");
  EXPECT_TRUE(s.ed.exit_requested);
  EXPECT_EQ(d.entries(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));  // the shared directory too
}

TEST(Locking, AnotherEditorsLockAsksFirst) {
  Scratch d;
  std::string file = d.write("f.txt", "theirs\n");
  Session first;
  ASSERT_EQ(find_file_buffer(first.ed, file, true), TRUE);
  std::string question = "File in use by " + user_name() + "@" + host_name() + " at ";

  Session declines;
  declines.type_text(test::key_bytes("C-x C-f") + file + "\rn");
  EXPECT_EQ(declines.message().rfind(question, 0), 0u) << declines.message();
  EXPECT_NE(declines.message().find(", overide? [y/n]? "), std::string::npos);
  EXPECT_EQ(declines.text(), "");  // nothing read

  Session goes_on;
  goes_on.type_text(test::key_bytes("C-x C-f") + file + "\ry");
  EXPECT_EQ(goes_on.text(), "theirs\n");
  EXPECT_TRUE(goes_on.ed.locks.held.empty());  // the lock stays the first editor's
  EXPECT_EQ(release_all_locks(goes_on.ed), TRUE);
  EXPECT_TRUE(fs::exists(d.dir / "_xlk/f.txt"));
  EXPECT_EQ(release_all_locks(first.ed), TRUE);
  EXPECT_FALSE(fs::exists(d.dir / "_xlk"));
}

TEST(Locking, StaleAndStrangeLocksAreShownForWhatTheyAre) {
  Scratch d;
  std::string file = d.write("f.txt", "text\n");
  fs::create_directory(d.dir / "_xlk");
  struct Case {
    std::string lock;
    std::string shown;
  };
  const Case cases[] = {
      {lock_text(ended_process(), "ann", host_name()),
       "File in use by ann@" + host_name() + " at Sun Dec 13 04:21:10 2026 (stale)"},
      {lock_text(ended_process(), "ann", "elsewhere"), "File in use by ann@elsewhere at Sun Dec 13 04:21:10 2026,"},
      // Control bytes in someone's lock reach the terminal only as ^X.
      {lock_text(1, "x\x1b]0;owned\a", "h"), "File in use by x^[]0;owned^G@h at"},
  };
  for (const Case& c : cases) {
    d.write("_xlk/f.txt", c.lock);
    Session s;
    s.take_output();
    test::RowHistory message_line(s, 24);
    s.type_text(test::key_bytes("C-x C-f") + file + "\rn");
    std::string shown = s.take_output();
    EXPECT_TRUE(message_line.showed(c.shown)) << c.shown << "\n" << shown;
    EXPECT_EQ(shown.find("\x1b]0;"), std::string::npos);
  }
}

TEST(Locking, WhereNoLockCanBeMadeTheFileIsReadWithAWarning) {
  Scratch d, elsewhere;
  std::string file = d.write("f.txt", "text\n");
  fs::create_directory_symlink(elsewhere.dir, d.dir / "_xlk");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
  EXPECT_EQ(s.text(), "text\n");
  EXPECT_EQ(s.message(), "[Not locked: cannot use " + fs::canonical(d.dir).string() + "/_xlk: Not a directory]");
  EXPECT_TRUE(elsewhere.entries().empty());  // nothing written through the link
  EXPECT_TRUE(s.ed.locks.held.empty());
}

// Something that is not a lock file where a lock should be (planted by
// anyone who may write the shared directory) is no lock: the file is read,
// unlocked, and the message line says so. Nothing is followed or waited for.
TEST(Locking, AnEntryThatIsNotALockFileIsNoLock) {
  Scratch elsewhere;
  std::string target = elsewhere.write("target", "0\nmallory\nhost\nnow\n");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a symbolic link", [&](const fs::path& p) { fs::create_symlink(target, p); }},
      {"a dangling symbolic link", [](const fs::path& p) { fs::create_symlink("/nonexistent/x", p); }},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }},
  };
  for (const Case& c : cases) {
    Scratch d;
    std::string file = d.write("f.txt", "text\n");
    fs::create_directory(d.dir / "_xlk");
    c.plant(d.dir / "_xlk/f.txt");
    Session s;
    s.type_text(test::key_bytes("C-x C-f") + file + "\r");
    EXPECT_EQ(s.text(), "text\n") << c.what;
    EXPECT_FALSE(s.buffer().flags & BUFFER_TRUNCATED) << c.what;
    EXPECT_EQ(s.message(), "[Not locked: " + fs::canonical(d.dir).string() + "/_xlk/f.txt is not a lock file]")
        << c.what;
    EXPECT_TRUE(s.ed.locks.held.empty()) << c.what;
    EXPECT_EQ(elsewhere.read("target"), "0\nmallory\nhost\nnow\n");
  }
}

// The lock directory is open to every user, so a lock file no one else can
// read may be anyone's doing: it asks, as a lock does, and does not keep
// the file from being edited.
TEST(Locking, ALockFileThatCannotBeReadAsksInstead) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a lock file another user cannot read";
  Scratch d;
  std::string file = d.write("f.txt", "text\n");
  ::chmod(file.c_str(), 0666);
  ::chmod(d.dir.c_str(), 0777);
  fs::create_directory(d.dir / "_xlk");
  ::chmod((d.dir / "_xlk").c_str(), 01777);
  std::string lock = d.write("_xlk/f.txt", "1\nroot\nhost\nnow\n");
  ::chmod(lock.c_str(), 0600);
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    Session declines;
    declines.type_text(test::key_bytes("C-x C-f") + file + "\rn");
    if (declines.message() != "File in use by <unreadable lock: Permission denied>, overide? [y/n]? ") ::_exit(11);
    if (declines.text() != "") ::_exit(12);
    Session goes_on;
    goes_on.type_text(test::key_bytes("C-x C-f") + file + "\ry");
    ::_exit(goes_on.text() == "text\n" ? 0 : 13);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(d.dir.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// With $HOST unset the lock names the machine, as its process id is only
// meaningful there.
TEST(Locking, WithoutHostTheLockNamesTheMachine) {
  const char* old = std::getenv("HOST");
  std::string saved = old ? old : "";
  ::unsetenv("HOST");
  utsname machine{};
  ASSERT_EQ(::uname(&machine), 0);
  Scratch d;
  std::string file = d.write("f.txt", "x\n");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
  std::string lock = d.read("_xlk/f.txt");
  std::string host_line = "\n";
  host_line.append(machine.nodename).append("\n");
  EXPECT_NE(lock.find(host_line), std::string::npos) << lock;
  EXPECT_EQ(release_all_locks(s.ed), TRUE);
  if (old) ::setenv("HOST", saved.c_str(), 1);
}

// The lock directory takes every user's locks, and no one can remove
// another's: it is made sticky and open to all, as /tmp is.
TEST(Locking, TheLockDirectoryIsSharedAndSticky) {
  mode_t old_mask = ::umask(022);
  Scratch d;
  std::string file = d.write("f.txt", "x\n");
  Session s;
  ASSERT_EQ(find_file_buffer(s.ed, file, true), TRUE);
  ::umask(old_mask);
  struct stat info {};
  ASSERT_EQ(::lstat((d.dir / "_xlk").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 01777u);
  ASSERT_EQ(::lstat((d.dir / "_xlk/f.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);  // others read who holds it
  EXPECT_EQ(release_all_locks(s.ed), TRUE);
  EXPECT_FALSE(fs::exists(d.dir / "_xlk"));
}

}  // namespace
}  // namespace bp
