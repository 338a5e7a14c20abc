// A command's status is a type of its own that a caller cannot drop unseen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "input/command_function.h"
#include "scratch.h"

namespace bp {
namespace {

static_assert(std::is_same_v<std::invoke_result_t<CommandFunction, Editor&, bool, int>, Status>);
static_assert(!std::is_convertible_v<Status, int> && !std::is_convertible_v<int, Status>);

// Compiles the code with the project's compiler and warning flags; the
// exit status and what the compiler said.
int compile(const test::ScratchDir& scratch, const std::string& code, std::string& said) {
  scratch.write("caller.cpp",
                "#include \"input/command_function.h\"\nnamespace bp {\nStatus command(Editor&, bool, int);\n" + code +
                    "\n}  // namespace bp\n");
  std::string command = std::string("'") + BRINDLEPEN_CXX_COMPILER + "' -std=c++20 -fsyntax-only -Wall -Wextra " +
                        "-Werror=unused-result -I '" + BRINDLEPEN_SOURCE_DIR + "/src' '" + scratch.path("caller.cpp") +
                        "' 2>&1";
  said.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) said.append(chunk, got);
  return ::pclose(pipe);
}

TEST(Status, ADroppedStatusDoesNotCompile) {
  test::ScratchDir scratch;
  std::string said;
  EXPECT_NE(compile(scratch, "void caller(Editor& ed) { command(ed, false, 1); }", said), 0);
  EXPECT_NE(said.find("nodiscard"), std::string::npos) << said;
  EXPECT_EQ(compile(scratch, "void caller(Editor& ed) { ignore(command(ed, false, 1)); }", said), 0) << said;
  EXPECT_EQ(compile(scratch, "bool caller(Editor& ed) { return command(ed, false, 1) == TRUE; }", said), 0) << said;
}

}  // namespace
}  // namespace bp
