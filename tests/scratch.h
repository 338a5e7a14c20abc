// A temporary directory for a test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bp::test {

// Creates a fresh directory under the system temporary directory; `mkdtemp` fills in the six X's
// with a unique name.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brindlepen-test-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    // The `error_code` overload keeps `remove_all` from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Copying is deleted because each copy's destructor would remove the same directory.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned; an existing file is truncated.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return path(name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    // A missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;
};

// A scratch directory that is the current directory and HOME while it lives.
struct ScratchHome {
  // `dir` can be initialized from `scratch.dir` only because `scratch` is declared first and so is
  // constructed first.
  ScratchHome() : dir(scratch.dir) {
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const char* home = std::getenv("HOME");
    old_home = home ? home : "";
    ::setenv("HOME", (dir / "home").c_str(), 1);
    std::filesystem::create_directory(dir / "home");
    const char* path = std::getenv("PATH");
    old_path = path ? path : "";
    ::setenv("PATH", "/nonexistent", 1);
  }
  // A `HOME` that was unset beforehand comes back as an empty string, not unset.
  ~ScratchHome() {
    std::filesystem::current_path(old_cwd);
    ::setenv("HOME", old_home.c_str(), 1);
    ::setenv("PATH", old_path.c_str(), 1);
  }
  void write(const std::filesystem::path& name, const std::string& text) { scratch.write(name.string(), text); }
  ScratchDir scratch;
  std::filesystem::path dir;
  std::filesystem::path old_cwd;
  std::string old_home;
  std::string old_path;
};

}  // namespace bp::test
