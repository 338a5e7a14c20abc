/*
 * Makes and resets the scratch directory each fuzz input runs in, and gives each input a
 * restricted editor that records the programs it would have run. scratch_directory makes the
 * directory once with mkdtemp, aborting if it cannot, points HOME, TMPDIR and PATH at it and
 * unsets SHELL. ScratchRun then removes and remakes it, enters it, and on destruction goes back to
 * the former working directory and removes it again. The file helpers write and read whole files
 * inside it and abort on a failed open or write.
 */
#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace bp::fuzz {

namespace {

// Removes depth first; lstat means a symbolic link is unlinked itself and never followed. Failures
// are ignored, so whatever cannot be removed stays.
void remove_tree(const std::string& path) {
  struct stat facts {};
  if (::lstat(path.c_str(), &facts) != 0) return;
  if (S_ISDIR(facts.st_mode)) {
    ::chmod(path.c_str(), 0700);  // a directory the editor made unwritable still empties
    if (DIR* dir = ::opendir(path.c_str())) {
      // Names are gathered and the stream closed before any entry is removed, so readdir never
      // runs over a directory that is changing.
      std::vector<std::string> names;
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
      for (const std::string& name : names) remove_tree(path + "/" + name);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

}  // namespace

const std::string& scratch_directory() {
  static const std::string directory = [] {
    char pattern[] = "/tmp/brindlepen-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) {
      std::perror("brindlepen fuzz: scratch directory");
      std::abort();
    }
    std::string path = made;
    ::setenv("HOME", made, 1);
    ::setenv("TMPDIR", made, 1);
    // A startup file is looked for along $PATH too: only the scratch
    // directory is searched, and no program is ever run from it.
    ::setenv("PATH", made, 1);
    ::unsetenv("SHELL");
    return path;
  }();
  return directory;
}

ScratchRun::ScratchRun() {
  // The old directory is held open as a descriptor so the destructor can return to it with fchdir.
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous_ < 0) std::abort();
  const std::string& directory = scratch_directory();
  remove_tree(directory);
  if (::mkdir(directory.c_str(), 0700) != 0 || ::chdir(directory.c_str()) != 0) std::abort();
}

// The directory goes after each input: libFuzzer ends without running
// exit handlers, and a crash input's leftovers stay for a look.
ScratchRun::~ScratchRun() {
  if (::fchdir(previous_) != 0) std::abort();
  ::close(previous_);
  remove_tree(scratch_directory());
}

FuzzEditor::FuzzEditor() {
  scratch_directory();
  session.ed.restricted = true;
  // Each program is only recorded as one space-joined line and reported as run with status 0; the
  // streams go unused.
  session.ed.run_program = [this](const std::string& program, const std::vector<std::string>& arguments,
                                  ProgramStreams) {
    std::string line = program;
    for (const std::string& argument : arguments) line += " " + argument;
    would_have_run.push_back(line);
    return 0;
  };
}

void write_scratch_file(const std::string& name, const std::string& bytes) {
  std::string path = scratch_directory() + "/" + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write of zero bytes aborts too, so the loop cannot spin without progress.
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

std::string read_scratch_file(const std::string& name) {
  std::string path = scratch_directory() + "/" + name;
  std::string bytes;
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  char block[65536];
  ssize_t n;
  while ((n = ::read(fd, block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

}  // namespace bp::fuzz
