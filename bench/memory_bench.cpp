// Resident memory of a buffer holding a file, beyond the file's own bytes,
// per line: an 80 MB file of 1,000,000 lines and 20,000,000 empty lines;
// then what is given back when the buffer is deleted.
//
//   memory_bench [DIRECTORY]   (default /tmp; needs 100 MB free)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "commands/buffer_commands.h"
#include "core/startup.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "quiet_console.h"
#include "text/buffers.h"
#include "timing.h"

namespace {

// Reads the VmRSS field from /proc/self/status, in kB; returns 0 if the file or field is missing.
long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  return 0;
}

void measure(const std::string& file, const std::string& what, long lines, long bytes) {
  bench_support::QuietConsole console;
  bp::Editor ed(console);
  bp::ignore(bp::create_editor_state(ed));
  // The before figure includes the editor's own startup, so the difference is what reading the
  // file adds.
  long before = resident_kb();
  auto start = std::chrono::steady_clock::now();
  bp::ignore(bp::find_file_buffer(ed, file, false));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long after = resident_kb();
  // Growth in bytes minus the file's bytes: a rise of 120,000 kB for an 80,000,000-byte file
  // leaves 42,880,000 bytes, 42.9 a line over 1,000,000 lines.
  double extra = (after - before) * 1024.0 - static_cast<double>(bytes);
  std::printf("%-28s read in %.3f s: %7.1f MiB resident, %5.1f bytes a line beyond the file's bytes\n", what.c_str(),
              seconds, (after - before) / 1024.0, extra / static_cast<double>(lines));
  // The read buffer is switched away from and marked unchanged before it is deleted.
  bp::Buffer* main = bp::find_buffer(ed, "main", true, 0);
  bp::Buffer* read = ed.current_buffer;
  bp::ignore(bp::switch_to_buffer(ed, *main));
  read->flags &= ~bp::BUFFER_CHANGED;
  bp::ignore(bp::delete_buffer_record(ed, *read));
  // Still relative to the figure before reading, so this shows what the deletion did not give
  // back.
  std::printf("%-28s after deleting the buffer: %7.1f MiB resident\n", "", (resident_kb() - before) / 1024.0);
}

// Peak resident memory of another editor opening the same file, when one
// is installed: the figure to stand beside.
void compare_with_vim(const std::string& file) {
  if (::access("/usr/bin/vim", X_OK) != 0) return;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  // The child runs vim silently on the file and quits at once; if exec fails it exits with 127.
  if (pid == 0) {
    ::execl("/usr/bin/vim", "vim", "-u", "NONE", "-N", "-n", "-es", "-c", "q!", file.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // wait4 returns the child's resource use; ru_maxrss is in kB, so dividing by 1024 gives MiB.
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-28s vim opens it in %.3f s, peak %7.1f MiB resident\n", "", seconds, usage.ru_maxrss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : "/tmp";
  std::string lines = directory + "/brindlepen-memory-lines.txt";
  std::string empty = directory + "/brindlepen-memory-empty.txt";
  {
    std::ofstream out(lines, std::ios::binary);
    std::string line(79, 'm');
    for (int i = 0; i < bench_support::scaled(1000000); ++i) out << line << '\n';
  }
  {
    std::ofstream out(empty, std::ios::binary);
    // A million newlines written 20 times gives the 20,000,000 empty lines.
    std::string newlines(static_cast<size_t>(bench_support::scaled(1000000)), '\n');
    for (int i = 0; i < 20; ++i) out << newlines;
  }
  int count = bench_support::scaled(1000000);
  measure(lines, std::to_string(count) + " lines of 80 bytes", count, 80LL * count);
  compare_with_vim(lines);
  // For empty lines the file's bytes equal the line count, one newline each.
  measure(empty, std::to_string(20 * count) + " empty lines", 20 * count, 20LL * count);
  compare_with_vim(empty);
  ::unlink(lines.c_str());
  ::unlink(empty.c_str());
  return 0;
}
