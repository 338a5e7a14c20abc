// What every fuzz target shares: a scratch directory that is the working
// directory (while an input runs), HOME, TMPDIR and PATH of the process, and a fresh editor on a
// scripted console that is restricted and records the programs it would
// have run instead of running them. Nothing an input does can start a
// program or write outside the scratch directory.
#pragma once

#include <string>
#include <vector>

#include "../tests/session.h"

namespace bp::fuzz {

// The scratch directory's name, chosen on the first call.
const std::string& scratch_directory();

// While it lives the scratch directory, made empty, is the working
// directory; then it goes, and the fuzzer's own (where its corpus folders
// are named from) comes back.
class ScratchRun {
 public:
  ScratchRun();
  ~ScratchRun();
  ScratchRun(const ScratchRun&) = delete;
  ScratchRun& operator=(const ScratchRun&) = delete;

 private:
  int previous_ = -1;
};

struct FuzzEditor {
  FuzzEditor();
  test::Session session;
  std::vector<std::string> would_have_run;  // program and arguments of each run, space-joined
};

// Writes bytes to a file in the scratch directory.
void write_scratch_file(const std::string& name, const std::string& bytes);
std::string read_scratch_file(const std::string& name);

}  // namespace bp::fuzz
