// The real program in a pseudo-terminal, typed at as a user types in xterm.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pty_editor.h"
#include "scratch.h"
#include "screen_model.h"

namespace bp {
namespace {

using namespace std::chrono_literals;
using test::PtyEditor;

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(Terminal, TypeMoveResizeAndQuit) {
  PtyEditor e;
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).rfind("==== Brindlepen 3.12", 0) == 0; }));
  EXPECT_FALSE(same_settings(e.settings(), e.before));  // raw while editing
  EXPECT_NE(e.output.find("\x1b[?1049h"), std::string::npos);
  EXPECT_TRUE(
      e.wait_for([&] { return e.output.find("\x1b[?1006h") != std::string::npos; }));  // when it waits for a key

  e.send("Hello");
  ASSERT_TRUE(e.row_is(0, "Hello"));
  e.send(
      "\x1b[D\x1b[D"
      "X");  // two presses of Left, then X
  ASSERT_TRUE(e.row_is(0, "HelXlo"));
  EXPECT_TRUE(e.wait_for([&] { return e.model.cursor_col() == 4; }));
  e.send("\x1bOH!");  // Home in application mode
  ASSERT_TRUE(e.row_is(0, "!HelXlo"));
  EXPECT_TRUE(e.wait_for([&] { return e.model.row(23).rfind("=*== Brindlepen 3.12", 0) == 0; }));

  e.resize(30, 100);
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(28).rfind("=*==", 0) == 0 && e.model.row(28).size() == 100; }));
  EXPECT_EQ(e.model.row(0), "!HelXlo");

  e.send("\x18\x03");  // ^X^C with a modified buffer asks first
  ASSERT_TRUE(e.row_is(29, "Modified buffers exist. Leave anyway [y/n]?"));
  e.send("y");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_TRUE(same_settings(e.settings(), e.before));
  // The terminal is left as found: attributes reset, mouse off, main screen back.
  size_t end = e.output.rfind("\x1b[0m\x1b[?1049l");
  ASSERT_NE(end, std::string::npos);
  EXPECT_NE(e.output.rfind("\x1b[?1000l"), std::string::npos);
  EXPECT_LT(e.output.rfind("\x1b[?1000l"), end);
}

TEST(Terminal, KeysThatAreNotTextInsertNothing) {
  PtyEditor e;
  ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
  e.send(
      "\x1b[99~"
      "a");  // an unknown sequence is dropped whole
  ASSERT_TRUE(e.row_is(0, "a"));
  e.send(std::string(1, '\0'));  // Ctrl-Space
  ASSERT_TRUE(e.row_is(24, "[Key not bound]"));
  e.send("\x1b");  // a lone ESC, then x after a pause: M-X
  e.read_some(150);
  e.send("x");
  ASSERT_TRUE(e.row_is(24, ":"));  // execute-named-command asks for a name
  e.send("\x07");
  ASSERT_TRUE(e.row_is(24, "[Aborted]"));
  e.send("b\x1bx");  // ESC x together: the same
  ASSERT_TRUE(e.row_is(24, ":"));
  e.send("\x07");
  ASSERT_TRUE(e.row_is(0, "ab"));
  e.send(
      "\x1b[<0;2;1M\x1b[<0;2;1m"
      "X");  // a left click on the b places point there
  ASSERT_TRUE(e.row_is(0, "aXb"));
  e.send("\x1b[15~");  // F5: bound to nothing
  ASSERT_TRUE(e.row_is(24, "[Key not bound]"));
  EXPECT_EQ(e.model.row(0), "aXb");
  e.send(
      "\x1b"
      "1\x18\x03");  // M-1 ^X^C leaves with status 1 without asking
  EXPECT_EQ(e.wait_exit(), 1);
  EXPECT_TRUE(same_settings(e.settings(), e.before));
}

TEST(Terminal, ResizeWithTwoWindowsKeepsBoth) {
  PtyEditor e;
  ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
  e.send(
      "top\x18"
      "2");  // type, then ^X2: two windows of 11 rows
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(11).rfind("=*==", 0) == 0 && e.model.row(12) == "top"; }));
  e.resize(40, 120);
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(38).find("main") != std::string::npos; }));
  EXPECT_EQ(e.model.row(11).size(), 120u);  // the upper window's mode line, across the new width
  EXPECT_EQ(e.model.row(0), "top");
  EXPECT_EQ(e.model.row(12), "top");
  e.resize(8, 40);  // too short for the lower window: it goes
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(6).rfind("=*==", 0) == 0; }));
  e.send(
      "\x1b"
      "0\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_TRUE(same_settings(e.settings(), e.before));
}

TEST(Terminal, HangUpGivesTheTerminalBack) {
  PtyEditor e;
  ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
  e.send("text");
  ASSERT_TRUE(e.row_is(0, "text"));
  EXPECT_FALSE(same_settings(e.settings(), e.before));
  e.kill_with(SIGTERM);
  e.wait_exit();
  EXPECT_TRUE(same_settings(e.settings(), e.before));
}

TEST(Terminal, HangUpKeepsUnsavedText) {
  PtyEditor e;
  ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
  e.send("unsaved words");
  ASSERT_TRUE(e.row_is(0, "unsaved words"));
  e.hang_up();
  EXPECT_EQ(e.wait_exit(), 1);
  std::ifstream saved(e.home() + "/main.save", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_EQ(text, "unsaved words\n");
}

// Whatever ends the editor from outside, short of SIGKILL, leaves the
// terminal as it was found and the unsaved text in a .save file.
TEST(Terminal, EverySignalThatEndsTheEditorGivesTheTerminalBackAndKeepsTheText) {
  for (int signal_number : {SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSEGV,
                            SIGABRT, SIGRTMIN + 3}) {
    PtyEditor e;
    ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
    e.send("unsaved");
    ASSERT_TRUE(e.row_is(0, "unsaved")) << signal_number;
    e.kill_with(signal_number);
    EXPECT_EQ(e.wait_signal(), signal_number);
    EXPECT_TRUE(same_settings(e.settings(), e.before)) << signal_number;
    EXPECT_NE(e.output.rfind("\x1b[0m\x1b[?1049l"), std::string::npos) << signal_number;
    EXPECT_EQ(e.read_file("main.save"), "unsaved\n") << signal_number;
    EXPECT_NE(e.output.find("brindlepen: buffer main saved in main.save"), std::string::npos) << signal_number;
  }
}

TEST(Terminal, SaveFilesGoElsewhereWhenTheFilesDirectoryIsGone) {
  std::string gone = "/tmp/brindlepen-gone-XXXXXX";
  ASSERT_NE(::mkdtemp(gone.data()), nullptr);
  PtyEditor e(25, 80, {gone + "/notes.txt"});
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(24) == "[New file]"; }));
  std::filesystem::remove_all(gone);  // with the lock in it
  e.send("kept");
  ASSERT_TRUE(e.row_is(0, "kept"));
  e.kill_with(SIGTERM);
  EXPECT_EQ(e.wait_signal(), SIGTERM);
  EXPECT_EQ(e.read_file("notes.txt.save"), "kept\n");  // the current directory
}

TEST(Terminal, SuspendGivesTheTerminalBackAndContinueTakesItAgain) {
  PtyEditor e(25, 80, {}, true);
  ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
  e.send("still here");
  ASSERT_TRUE(e.row_is(0, "still here"));
  e.kill_with(SIGTSTP);
  ASSERT_TRUE(e.wait_stopped()) << e.output;
  EXPECT_TRUE(same_settings(e.settings(), e.before));
  EXPECT_TRUE(e.wait_for([&] { return e.output.rfind("\x1b[0m\x1b[?1049l") != std::string::npos; }));
  size_t given_back = e.output.size();
  e.kill_with(SIGCONT);
  ASSERT_TRUE(e.wait_for([&] { return e.output.find("\x1b[?1049h", given_back) != std::string::npos; }));
  EXPECT_TRUE(e.wait_for([&] { return !same_settings(e.settings(), e.before); }));
  // Drawn again whole: the text comes again after the terminal is taken back.
  EXPECT_TRUE(e.wait_for([&] { return e.output.find("still here", given_back) != std::string::npos; }));
  e.send("!");
  ASSERT_TRUE(e.row_is(0, "still here!"));
  EXPECT_TRUE(e.model.row(23).rfind("=*== Brindlepen", 0) == 0);  // drawn again whole
  e.send(
      "\x1b"
      "0\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Terminal, AResizeDuringAPromptKeepsTheQuestionAndTheReply) {
  PtyEditor e;
  ASSERT_TRUE(e.wait_for([&] { return !e.model.row(23).empty(); }));
  e.send("first line");
  ASSERT_TRUE(e.row_is(0, "first line"));
  e.send(
      "\x18\x06"
      "abc");  // ^X^F and the start of a name
  ASSERT_TRUE(e.row_is(24, "Find file: abc"));
  e.resize(30, 90);
  ASSERT_TRUE(e.row_is(29, "Find file: abc"));
  e.send("d");
  ASSERT_TRUE(e.row_is(29, "Find file: abcd"));
  EXPECT_EQ(e.model.row(0), "first line");
  e.send("\x07");  // abort the prompt
  e.send("\x18\x03");
  ASSERT_TRUE(e.row_is(29, "Modified buffers exist. Leave anyway [y/n]?"));
  e.resize(20, 70);  // and during a yes/no question
  ASSERT_TRUE(e.row_is(19, "Modified buffers exist. Leave anyway [y/n]?"));
  EXPECT_EQ(e.model.row(0), "first line");
  e.send("y");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST(Terminal, TypedLinesAreSavedByteForByte) {
  std::string dir = "/tmp/brindlepen-typed-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  std::string file = dir + "/typed.txt";
  PtyEditor e(25, 80, {file});
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(24) == "[New file]"; }));
  e.send(
      "one\rtwo\rthreX\x7f"
      "e\r");  // Enter, and Backspace over a slip
  ASSERT_TRUE(e.row_is(2, "three"));
  e.send("\x18\x13");  // ^X^S
  ASSERT_TRUE(e.row_is(24, "[Wrote 4 lines]"));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\ntwo\nthree\n\n");
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
  std::string remove = "rm -rf " + dir;
  EXPECT_EQ(std::system(remove.c_str()), 0);
}

TEST(Terminal, WithoutATerminalSaysSoAndExitsWithOne) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::execl(BRINDLEPEN_BINARY, "brindlepen", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  std::string message;
  char chunk[256];
  ssize_t got;
  while ((got = ::read(err[0], chunk, sizeof chunk)) > 0) message.append(chunk, static_cast<size_t>(got));
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(message, "brindlepen: standard input and output must be a terminal\n");
}

TEST(Terminal, AKeyOnTheCommandLineIsNotShownToOthers) {
  PtyEditor e(25, 80, {"-kopen sesame", "notes"});
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).find("(CRYPT)") != std::string::npos; })) << e.model.row(23);
  std::ifstream in("/proc/" + std::to_string(e.pid()) + "/cmdline", std::ios::binary);
  std::string arguments(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(arguments.find("notes"), std::string::npos);
  EXPECT_EQ(arguments.find("sesame"), std::string::npos);
  e.send("word\x18\x13");  // typed, then saved with the key from the command line
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(24).find("[Wrote 1 line]") != std::string::npos; }));
  EXPECT_EQ(e.read_file("notes"), " P'_\n");  // "word" under the key "open sesame"
}

// Two editors in two terminals on one file.
TEST(Terminal, ASecondEditorAsksAboutTheLockAndTheFirstGivesItBack) {
  std::string dir = "/tmp/brindlepen-locks-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  std::string file = dir + "/shared.txt";
  std::ofstream(file) << "shared text\n";
  {
    PtyEditor first(25, 80, {file});
    ASSERT_TRUE(first.row_is(0, "shared text"));
    ASSERT_TRUE(std::filesystem::exists(dir + "/_xlk/shared.txt"));

    PtyEditor second(25, 80, {file});
    ASSERT_TRUE(second.wait_for([&] { return second.model.row(24).rfind("File in use by ", 0) == 0; }))
        << second.model.row(24);
    EXPECT_NE(second.model.row(24).find(", overide? [y/n]?"), std::string::npos);
    second.send("n");  // not read; a save would ask first
    ASSERT_TRUE(second.wait_for([&] { return second.model.row(23).rfind("#=== Brindlepen", 0) == 0; }))
        << second.model.row(23);
    EXPECT_EQ(second.model.row(0), "");
    second.send("\x18\x12" + file + "\r");  // read-file asks again, and this time yes
    ASSERT_TRUE(second.wait_for([&] { return second.model.row(24).rfind("File in use by ", 0) == 0; }));
    second.send("y");
    ASSERT_TRUE(second.row_is(0, "shared text"));
    second.send("\x18\x03");
    EXPECT_EQ(second.wait_exit(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/_xlk/shared.txt"));  // still the first editor's

    first.send("\x18\x03");
    EXPECT_EQ(first.wait_exit(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/_xlk"));
  }
  // Ended from outside, the editor gives its locks back too.
  for (int signal_number : {SIGTERM, SIGHUP}) {
    PtyEditor e(25, 80, {file});
    ASSERT_TRUE(e.row_is(0, "shared text"));
    ASSERT_TRUE(std::filesystem::exists(dir + "/_xlk/shared.txt"));
    if (signal_number == SIGHUP) {
      e.hang_up();
      EXPECT_EQ(e.wait_exit(), 1);
    } else {
      e.kill_with(signal_number);
      EXPECT_EQ(e.wait_signal(), signal_number);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/_xlk")) << signal_number;
  }
  std::filesystem::remove_all(dir);
}

// Other programs get the terminal as it was before the editor, and the
// editor gets it back as it had it.
TEST(Terminal, ProgramsGetTheTerminalAndGiveItBack) {
  std::string temporaries = "/tmp/brindlepen-tmpdir-XXXXXX";
  ASSERT_NE(::mkdtemp(temporaries.data()), nullptr);
  const char* old_tmpdir = std::getenv("TMPDIR");
  std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
  ::setenv("TMPDIR", temporaries.c_str(), 1);
  {
    PtyEditor e(25, 80);
    if (old_tmpdir) ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else ::unsetenv("TMPDIR");
    ASSERT_TRUE(e.wait_for([&] { return e.output.find("\x1b[?1006h") != std::string::npos; }));
    termios editing = e.settings();
    auto rval_is = [&](const std::string& value) {
      e.send("\x1b\x18write-message $rval\r");
      return e.row_is(24, value);
    };

    // Output ending without a line end: the question starts a line of its own.
    e.send("\x18!stty -a > during; printf partial\r");
    ASSERT_TRUE(e.wait_for([&] { return e.output.find("--- Press any key to Continue ---") != std::string::npos; }));
    size_t lent = e.output.rfind("\x1b[?1049l");
    ASSERT_NE(lent, std::string::npos);
    EXPECT_NE(e.output.find("\x1b[?1000l", e.output.rfind("\x1b[?1049h", lent)),
              std::string::npos);  // no mouse reports
    EXPECT_NE(e.output.find("partial\r\n--- Press any key to Continue ---", lent), std::string::npos);
    ASSERT_TRUE(e.wait_for([&] { return same_settings(e.settings(), editing); }));  // waiting for the key
    std::string during = e.read_file("during");
    EXPECT_NE(during.find(" icanon"), std::string::npos) << during;  // the terminal's own mode
    EXPECT_EQ(during.find("-echo "), std::string::npos) << during;
    e.send("x");
    ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).rfind("==== Brindlepen", 0) == 0; }));
    EXPECT_TRUE(same_settings(e.settings(), editing));
    EXPECT_EQ(e.model.row(0), "");  // the key ended the wait and typed nothing

    // ^C reaches the program, not the editor.
    size_t before = e.output.size();
    e.send("\x18!echo $$ > sleeper; exec sleep 5\r");
    // Sent once the program runs, with its own signal actions.
    ASSERT_TRUE(e.wait_for([&] {
      std::string pid = e.read_file("sleeper");
      if (pid.empty()) return false;
      std::ifstream comm("/proc/" + pid.substr(0, pid.find('\n')) + "/comm");
      std::string name;
      return std::getline(comm, name) && name == "sleep";
    }));
    e.send("\x03");
    ASSERT_TRUE(e.wait_for([&] { return e.output.find("Continue", before) != std::string::npos; }));
    ASSERT_TRUE(e.wait_for([&] { return same_settings(e.settings(), editing); }));
    e.send("x");
    EXPECT_TRUE(rval_is("130")) << e.model.row(24);
    EXPECT_TRUE(same_settings(e.settings(), editing));

    // A filter that works, and one that fails and leaves the text alone.
    e.send("pear\rapple\x1b<\x18#sort\r");
    ASSERT_TRUE(e.row_is(0, "apple"));
    EXPECT_TRUE(e.row_is(1, "pear"));
    e.send("\x18#exit 3\r");
    EXPECT_TRUE(e.row_is(24, "[Execution failed]"));
    EXPECT_TRUE(e.row_is(0, "apple"));
    EXPECT_TRUE(rval_is("3"));

    // Output in the "command" buffer.
    e.send("\x18@echo piped\r");
    EXPECT_TRUE(e.wait_for([&] {
      for (int row = 0; row < 23; ++row)
        if (e.model.row(row) == "piped") return true;
      return false;
    }));
    EXPECT_TRUE(same_settings(e.settings(), editing));

    // A shell of one's own, until it exits.
    size_t shell_started = e.output.size();
    e.send(
        "\x18"
        "c");
    ASSERT_TRUE(e.wait_for([&] { return e.output.find("\x1b[?1049l", shell_started) != std::string::npos; }));
    e.send("echo in the shell > shell-ran; exit\r");
    ASSERT_TRUE(e.wait_for([&] { return e.output.find("\x1b[?1049h", shell_started) != std::string::npos; }));
    EXPECT_EQ(e.read_file("shell-ran"), "in the shell\n");
    EXPECT_TRUE(e.wait_for([&] { return same_settings(e.settings(), editing); }));
    e.send("\x18\x03y");
    EXPECT_EQ(e.wait_exit(), 0);
  }
  EXPECT_TRUE(std::filesystem::is_empty(temporaries));  // no pipe or filter file left behind
  std::filesystem::remove_all(temporaries);
}

// SGR mouse reports as xterm sends them: a drag of a mode line and the wheel.
TEST(Terminal, MouseDragsAModeLineAndTheWheelScrolls) {
  test::ScratchDir d;
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
  std::string file = d.write("lines.txt", text);
  PtyEditor e(25, 80, {file});
  ASSERT_TRUE(e.row_is(0, "line 1"));
  e.send(
      "\x18"
      "2");  // two windows: the upper one's mode line on row 11
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(11).rfind("====", 0) == 0; }));
  e.send("\x1b[<0;5;12M\x1b[<32;5;10M\x1b[<32;5;9M\x1b[<0;5;9m");  // pressed on it, dragged up 3 rows
  EXPECT_TRUE(e.wait_for([&] { return e.model.row(8).rfind("====", 0) == 0; })) << e.model.row(8);
  EXPECT_EQ(e.model.row(11).rfind("====", 0), std::string::npos);

  e.send("\x1b[<65;5;15M\x1b[<65;5;15M");  // two notches down over the lower window
  EXPECT_TRUE(e.row_is(9, "line 7")) << e.model.row(9);
  EXPECT_EQ(e.model.row(0), "line 1");  // the upper one stays
  e.send("\x1b[<64;5;15M");
  EXPECT_TRUE(e.row_is(9, "line 4"));
  e.send("\x18\x03");
  EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
}  // namespace bp
