// Reading a file into a buffer and writing it back, next to cat and cp of
// the same file. Prints seconds, MB/s and peak memory per byte of file.
//
//   file_bench [DIRECTORY]             (default /tmp; needs about 300 MB free)
//   file_bench --gigabyte [DIRECTORY]  a 1 GB file saved after a one-character edit (needs 3 GB)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "core/startup.h"
#include "files/file_commands.h"
#include "input/editor_record.h"
#include "quiet_console.h"
#include "text/line_edit.h"
#include "timing.h"

namespace {

struct Run {
  double seconds = 0;
  long peak_kb = 0;
  int status = 0;
};

// Runs work in a child process so that its peak memory is its own.
Run in_child(const std::function<int()>& work) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(work());
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Run command(const std::string& line) {
  return in_child([&] {
    ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
}

Run editor(const std::string& file, const std::string& copy, bool write_back, double& read_seconds,
           double& write_seconds) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  Run run = in_child([&] {
    bench_support::QuietConsole console;
    bp::Editor ed(console);
    bp::ignore(bp::create_editor_state(ed));
    auto start = std::chrono::steady_clock::now();
    if (bp::read_into_buffer(ed, file, false) != bp::TRUE) return 1;
    bp::ignore(bp::linsert(ed, 1, '!'));  // a one-character edit
    double seconds[2] = {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0};
    start = std::chrono::steady_clock::now();
    if (write_back && bp::write_buffer_to_file(ed, copy, false) != bp::TRUE) return 3;
    seconds[1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (::write(pipe_fds[1], seconds, sizeof seconds) != sizeof seconds) return 2;
    return 0;
  });
  double seconds[2] = {0, 0};
  if (::read(pipe_fds[0], seconds, sizeof seconds) != sizeof seconds) seconds[0] = seconds[1] = 0;
  read_seconds = seconds[0];
  write_seconds = seconds[1];
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  return run;
}

void report(const char* what, const Run& run, double megabytes, double file_bytes) {
  std::printf("  %-34s %8.3f s %9.1f MB/s %8.2f bytes/byte%s\n", what, run.seconds, megabytes / run.seconds,
              run.peak_kb * 1024.0 / file_bytes, run.status == 0 ? "" : "  (failed)");
}

void bench(const std::string& file, const std::string& label) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  double bytes = static_cast<double>(info.st_size);
  double megabytes = bytes / 1e6;
  std::printf("%s (%.0f MB)\n", label.c_str(), megabytes);
  command("cat " + file + " > /dev/null");  // warm the page cache
  report("cat FILE > /dev/null", command("cat " + file + " > /dev/null"), megabytes, bytes);
  report("cp FILE COPY", command("cp " + file + " " + file + ".cp"), megabytes, bytes);
  double read_seconds = 0;
  double write_seconds = 0;
  Run read_only = editor(file, "", false, read_seconds, write_seconds);
  read_only.seconds = read_seconds;  // the read itself, without process start and teardown
  report("editor: read into a buffer", read_only, megabytes, bytes);
  // Written back over the file itself: a safe save, to disk with fsync.
  Run both = editor(file, file, true, read_seconds, write_seconds);
  Run write_only = both;
  write_only.seconds = write_seconds;
  report("editor: write it back (safe save)", write_only, megabytes, bytes);
  report("cp FILE COPY && sync COPY", command("cp " + file + " " + file + ".cp && sync " + file + ".cp"), megabytes,
         bytes);
  // A second link makes the save rewrite the file in place: the space is
  // reserved and the old bytes are copied aside first.
  std::string link = file + ".link";
  if (::link(file.c_str(), link.c_str()) == 0) {
    Run in_place = editor(file, file, true, read_seconds, write_seconds);
    in_place.seconds = write_seconds;
    report("editor: write it back (in place)", in_place, megabytes, bytes);
    ::unlink(link.c_str());
  }
  report("editor: read and write, whole run", both, megabytes, bytes);
  ::unlink((file + ".cp").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool gigabyte = argc > 1 && std::string(argv[1]) == "--gigabyte";
  if (gigabyte) {
    --argc;
    ++argv;
  }
  std::string directory = argc > 1 ? argv[1] : "/tmp";
  if (gigabyte) {
    std::string big = directory + "/brindlepen-bench-gigabyte.txt";
    {
      std::ofstream out(big, std::ios::binary);
      std::string line(99, 'g');
      for (int i = 0; i < bench_support::scaled(10000000); ++i) out << line << '\n';
    }
    bench(big, "10,000,000 lines of 100 bytes");
    ::unlink(big.c_str());
    return 0;
  }
  std::string lines = directory + "/brindlepen-bench-lines.txt";
  std::string single = directory + "/brindlepen-bench-line.txt";
  {
    std::ofstream out(lines, std::ios::binary);
    std::string line;
    for (int i = 0; i < bench_support::scaled(1000000); ++i) {
      line = "line " + std::to_string(i) + " ";
      while (line.size() < 99) line += static_cast<char>('a' + line.size() % 26);
      out << line << '\n';
    }
  }
  {
    std::ofstream out(single, std::ios::binary);
    std::string chunk(static_cast<size_t>(bench_support::scaled(1 << 20)), 'x');
    for (int i = 0; i < 20; ++i) out << chunk;
    out << '\n';
  }
  bench(lines, "1,000,000 lines of 100 bytes");
  bench(single, "one line of 20 MB");
  ::unlink(lines.c_str());
  ::unlink(single.c_str());
  return 0;
}
