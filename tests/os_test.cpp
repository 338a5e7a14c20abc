#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scratch.h"
#include "system/os.h"

namespace bp {
namespace {

namespace fs = std::filesystem;

using ScratchDirectory = test::ScratchDir;

TEST(Os, ListsDirectoriesSortedWithoutDotNames) {
  ScratchDirectory d;
  for (const char* name : {"beta", "Alpha", "alpha.txt", ".hidden", "al"}) std::ofstream(d.dir / name) << "x";
  fs::create_directory(d.dir / "alps");
  auto names = [](const std::vector<DirectoryEntry>& entries) {
    std::string out;
    for (const DirectoryEntry& e : entries) out += e.name + (e.directory ? "/ " : " ");
    return out;
  };
  EXPECT_EQ(names(list_directory(d.dir.string(), "")), "Alpha al alpha.txt alps/ beta ");
  EXPECT_EQ(names(list_directory(d.dir.string(), "al")), "al alpha.txt alps/ ");
  EXPECT_EQ(names(list_directory(d.dir.string(), ".")), ".hidden ");
  EXPECT_EQ(names(list_directory((d.dir / "none").string(), "")), "");
}

TEST(Os, RunsProgramsAndReportsHowTheyEnded) {
  EXPECT_EQ(run_program(interpreter, {std::string(interpreter_switch) + "c", "exit 3"}), 3);
  EXPECT_EQ(run_program(interpreter, {"-c", "kill -TERM $$"}), 128 + 15);
  EXPECT_EQ(run_program("/nonexistent/program", {}), -ENOENT);
}

TEST(Os, FileStreamsReadWriteAndAppend) {
  ScratchDirectory d;
  std::string path = (d.dir / "f").string();
  FileStream out;
  ASSERT_TRUE(out.open(path, FileStream::Mode::write));
  EXPECT_TRUE(out.write("ab", 2));
  EXPECT_TRUE(out.close());
  ASSERT_TRUE(out.open(path, FileStream::Mode::append));
  EXPECT_TRUE(out.put('c'));
  EXPECT_TRUE(out.close());
  FileStream in;
  ASSERT_TRUE(in.open(path, FileStream::Mode::read));
  std::string text;
  for (int c; (c = in.get()) >= 0;) text += static_cast<char>(c);
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(in.open((d.dir / "missing").string(), FileStream::Mode::read));
  EXPECT_TRUE(rename_file(path, path + "2"));
  EXPECT_TRUE(delete_file(path + "2"));
  EXPECT_FALSE(delete_file(path + "2"));
  EXPECT_EQ(last_error(), ENOENT);
}

TEST(Os, ClockTextHasTheFixedForm) {
  std::string text = local_clock_text();
  ASSERT_EQ(text.size(), 24u);
  EXPECT_EQ(text[3], ' ');
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(text[16], ':');
}

}  // namespace
}  // namespace bp
