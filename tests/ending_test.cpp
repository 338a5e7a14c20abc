// The real program ended from outside while it works: hang-ups passed on by
// a shell, signals back to back, long runs stopped, a fault inside the
// allocator, and what the key of -k leaves in memory.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pty_editor.h"
#include "scratch.h"

namespace bp {
namespace {

using test::PtyEditor;

[[maybe_unused]] bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Text big enough that writing it out takes a while: 2,000,000 bytes.
std::string big_text() {
  std::string text;
  char line[64];
  for (int i = 0; i < 40000; ++i) {
    std::snprintf(line, sizeof line, "line %06d of a file that takes a while to save....\n", i);
    text += line;
  }
  return text;
}

// True once the process has ended (it stays to be waited for).
bool has_ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Bash, when its terminal hangs up, sends SIGHUP on to its jobs; a desktop
// at logout sends SIGTERM and SIGHUP back to back. Neither may cut the
// .save short or leave it out, nor leave the lock behind.
TEST(EndingFromOutside, SignalsDuringTheSavesLeaveEverySaveWhole) {
  test::ScratchDir d;
  const std::string text = big_text();
  for (int run = 0; run < 4; ++run) {
    bool hang_up = run % 2 == 0;
    std::string file = d.write("big.txt", text);
    {
      PtyEditor e(25, 80, {file});
      ASSERT_TRUE(e.row_is(0, "line 000000 of a file that takes a while to save...."));
      e.send("!");
      ASSERT_TRUE(e.row_is(0, "!line 000000 of a file that takes a while to save...."));
      if (hang_up) {
        e.hang_up();
        // Over and over, to the editor's group, until it has ended.
        for (int i = 0; i < 20000 && !has_ended(e.pid()); ++i) {
          ::kill(-e.pid(), SIGHUP);
          ::usleep(500);
        }
        EXPECT_EQ(e.wait_exit(), 1) << run;
      } else {
        e.kill_with(SIGTERM);
        e.kill_with(SIGHUP);
        // The first signal the editor takes decides how it ends. Both
        // pending at once (the editor not yet run between them), the
        // kernel hands over the lower number first: SIGHUP, status 1.
        int status = e.wait_ending();
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 1))
            << run << ": status " << status;
      }
    }
    EXPECT_TRUE(d.read("big.txt.save") == "!" + text) << run << ": " << d.read("big.txt.save").size() << " bytes";
    // Nothing else: no lock, no temporary file.
    EXPECT_EQ(d.entries(), (std::vector<std::string>{"big.txt", "big.txt.save"})) << run;
    std::filesystem::remove(d.path("big.txt.save"));
  }
}

// Ends a run of "a"s under way after the line's "x": SIGTERM ends the
// editor with the buffer saved whole ("x", as many "a"s as it had, at least
// least_as, and the line end); the abort key stops the run and the editor
// takes keys again.
void stop_run_of_as(PtyEditor& e, bool by_signal, size_t least_as) {
  ::usleep(200000);  // under way
  if (by_signal) {
    e.kill_with(SIGTERM);
    EXPECT_EQ(e.wait_signal(), SIGTERM);
    std::string saved = e.read_file("main.save");
    ASSERT_GE(saved.size(), 2 + least_as);
    EXPECT_EQ(saved[0], 'x');
    EXPECT_EQ(saved.find_first_not_of('a', 1), saved.size() - 1) << saved.substr(saved.size() - 20);
    EXPECT_EQ(saved.back(), '\n');
  } else {
    e.send("\x07");
    ASSERT_TRUE(e.row_is(24, "[Aborted]"));
    e.send("\x18\x03");  // the editor takes keys again
    ASSERT_TRUE(e.row_is(24, "Modified buffers exist. Leave anyway [y/n]?"));
    e.send("y");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

// A playback of a keyboard macro repeated 2^31 - 1 times: a signal ends it
// with its text saved, and the abort key ends the playback.
TEST(EndingFromOutside, ALongPlaybackStopsForASignalAndForTheAbortKey) {
  for (bool by_signal : {true, false}) {
    PtyEditor e;
    ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
    e.send("x\x18(a\x18)");  // x, then a recording of typing a
    ASSERT_TRUE(e.row_is(24, "[End macro]"));
    ASSERT_TRUE(e.row_is(0, "xa"));
    e.send(
        "\x15"
        "2147483647");
    ASSERT_TRUE(e.row_is(24, "Arg: 2147483647"));
    e.send(
        "\x18"
        "e");
    stop_run_of_as(e, by_signal, 1);
  }
}

// A procedure run with the count 2147483647: the same.
TEST(EndingFromOutside, AProcedureRunManyTimesStopsForASignalAndForTheAbortKey) {
  test::ScratchDir d;
  std::string commands = d.write("grow.cmd", "store-procedure grow\n  insert-string \"a\"\n!endm\n");
  for (bool by_signal : {true, false}) {
    PtyEditor e(25, 80, {"@" + commands});
    ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
    e.send("x");
    ASSERT_TRUE(e.row_is(0, "x"));
    e.send(
        "\x1b\x18"
        "2147483647 grow\r");
    stop_run_of_as(e, by_signal, 0);
  }
}

// The report on standard error shows the characters of names that could
// reorder or break its lines by their value, as the screen does.
TEST(EndingFromOutside, TheReportShowsDirectionControlsAndLineEndsByValue) {
  PtyEditor e(25, 80, {"a\u202Eb\nc.txt"});
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(24) == "[New file]"; })) << e.model.row(24);
  e.send("kept");
  ASSERT_TRUE(e.row_is(0, "kept"));
  size_t before = e.output.size();
  e.kill_with(SIGTERM);
  EXPECT_EQ(e.wait_signal(), SIGTERM);
  EXPECT_EQ(e.read_file("a\u202Eb\nc.txt.save"), "kept\n");
  std::string report = e.output.substr(before);
  EXPECT_NE(report.find("saved in a<202E>b^Jc.txt.save"), std::string::npos) << report;
  EXPECT_EQ(report.find("\u202E"), std::string::npos);
  EXPECT_EQ(report.find("b\r\nc"), std::string::npos);
}

// A fault while the allocator holds its lock: the handler allocates
// nothing, gives the terminal back and ends by the fault.
TEST(EndingFromOutside, AFaultInsideTheAllocatorGivesTheTerminalBackAndEnds) {
#ifndef BRINDLEPEN_FAULT_LIBRARY
  GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#else
  ::setenv("LD_PRELOAD", BRINDLEPEN_FAULT_LIBRARY, 1);
  PtyEditor e;
  ::unsetenv("LD_PRELOAD");
  ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
  e.send("unsaved");
  ASSERT_TRUE(e.row_is(0, "unsaved"));
  e.kill_with(SIGURG);  // the next allocation faults
  e.send(
      "\x18"
      "2more words");
  EXPECT_EQ(e.wait_signal(), SIGSEGV);
  EXPECT_TRUE(same_settings(e.settings(), e.before));
  EXPECT_NE(e.output.rfind("\x1b[0m\x1b[?1049l"), std::string::npos);
  EXPECT_NE(e.output.find("brindlepen: ended by a fault"), std::string::npos) << e.output;
#endif
}

// The readable memory of a process: every mapping but the huge reserved
// ones (a sanitizer's shadow), which hold nothing of the program's.
std::string memory_of(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
  std::string memory;
  std::string line;
  while (mem >= 0 && std::getline(maps, line)) {
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, permissions) != 3 || permissions[0] != 'r') continue;
    if (line.find("[vvar") != std::string::npos || end - start > (1ul << 30)) continue;
    std::string part(end - start, '\0');
    ssize_t got = ::pread(mem, part.data(), part.size(), static_cast<off_t>(start));
    if (got > 0) memory.append(part.data(), static_cast<size_t>(got));
  }
  if (mem >= 0) ::close(mem);
  return memory;
}

// The key given with -k is nowhere in the editor's memory once the files
// have it in their stored form (a core dump would show it).
TEST(EndingFromOutside, TheKeyOfTheCommandLineIsWipedFromMemory) {
  // Longer than any string kept inside its object, and with a tail that
  // the allocator's bookkeeping does not overwrite when it is freed.
  const std::string key = "open sesame, a key with a tail: tail-7Q3ZK9-of-the-key";
  PtyEditor e(25, 80, {"-k" + key, "notes"});
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).find("(CRYPT)") != std::string::npos; })) << e.model.row(23);
  std::string memory = memory_of(e.pid());
  ASSERT_GT(memory.size(), 100000u);
  ASSERT_NE(memory.find("(CRYPT)"), std::string::npos);  // the memory was read
  EXPECT_EQ(memory.find("tail-7Q3ZK9"), std::string::npos);
  e.send("word\x18\x13");  // the key still works
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(24).find("[Wrote 1 line]") != std::string::npos; }));
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
  ASSERT_EQ(e.read_file("notes").size(), 5u);
  EXPECT_NE(e.read_file("notes"), "word\n");
}

// "-k KEY" as two words would make KEY a file name, shown to others by ps
// for the whole run: refused before anything starts. An -i naming no
// variable leaves the word after it to be read on its own.
TEST(EndingFromOutside, AKeyApartFromItsOptionIsRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"-k", "sesame", "notes"}, {"-K", "sesame", "notes"}, {"-i$nosuch", "-k", "sesame", "notes"}};
  for (const std::vector<std::string>& arguments : cases) {
    PtyEditor e(25, 80, arguments);
    EXPECT_EQ(e.wait_exit(), 1);
    EXPECT_NE(e.output.find("brindlepen: the key must follow -k in the same word (-kKEY)"), std::string::npos)
        << e.output;
    EXPECT_EQ(e.output.find("\x1b[?1049h"), std::string::npos);  // the terminal was never taken
    EXPECT_TRUE(std::filesystem::is_empty(e.home()));
  }
}

}  // namespace
}  // namespace bp
