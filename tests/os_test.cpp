/*
 * Checks the operating-system layer: directory listings, running programs, file streams,
 * descriptor-level file functions and the clock text. The file functions are expected to return 0
 * or the errno value itself and to hand back what they open or read through reference arguments.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "scratch.h"
#include "system/disk_files.h"
#include "system/os.h"

namespace bp {
namespace {

namespace fs = std::filesystem;

using ScratchDirectory = test::ScratchDir;

TEST(Os, ListsDirectoriesSortedWithoutDotNames) {
  ScratchDirectory d;
  // Names sort by byte, so "Alpha" comes before the lowercase ones; the second argument keeps only
  // names starting with it, and ".hidden" shows with the prefix "." but not with an empty one.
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
  // A directory that does not exist lists as empty rather than failing.
  EXPECT_EQ(names(list_directory((d.dir / "none").string(), "")), "");
}

TEST(Os, RunsProgramsAndReportsHowTheyEnded) {
  // The exit status comes back as is, a death by SIGTERM as 128 + 15, and a program that cannot be
  // started as the negated errno.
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
  EXPECT_EQ(rename_file(path, path + "2"), 0);
  EXPECT_EQ(delete_file(path + "2"), 0);
  // Deleting the same file a second time gives ENOENT.
  EXPECT_EQ(delete_file(path + "2"), ENOENT);
}

// Each file function gives 0 or the system's error number itself, and what
// it opens or reads through its arguments.
TEST(Os, FileFunctionsReturnTheSystemsErrorNumber) {
  ScratchDirectory d;
  std::string file = (d.dir / "f").string(), missing = (d.dir / "missing").string();
  std::string fifo = (d.dir / "fifo").string();
  std::ofstream(file) << "abc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  UniqueFd fd;
  EXPECT_EQ(open_for_reading(missing, fd), ENOENT);
  EXPECT_FALSE(fd.valid());
  EXPECT_EQ(open_existing_for_writing(missing, false, fd), ENOENT);
  // The FIFO has no reader, so opening it for writing is expected to fail with ENXIO.
  EXPECT_EQ(open_existing_for_writing(fifo, false, fd), ENXIO);  // no reader
  EXPECT_EQ(create_new_file(file, fd), EEXIST);
  EXPECT_FALSE(fd.valid());
  EXPECT_EQ(reopen_from_start(-1, fd), EBADF);
  // got starts at 7 so the check below shows that a failed read sets it back to 0.
  size_t got = 7;
  char bytes[8];
  EXPECT_EQ(read_some(-1, bytes, sizeof bytes, got), EBADF);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(open_for_reading(file, fd), 0);
  EXPECT_EQ(read_some(fd.get(), bytes, sizeof bytes, got), 0);
  EXPECT_EQ(std::string(bytes, got), "abc");
  UniqueFd again;
  // The first read took all three bytes; the reopened descriptor reads from the start again and
  // gets "ab".
  ASSERT_EQ(reopen_from_start(fd.get(), again), 0);
  EXPECT_EQ(read_some(again.get(), bytes, 2, got), 0);
  EXPECT_EQ(std::string(bytes, got), "ab");
  EXPECT_EQ(rename_file(missing, file), ENOENT);
  EXPECT_EQ(remove_directory(file), ENOTDIR);
  EXPECT_EQ(remove_directory(d.dir.string()), ENOTEMPTY);
}

TEST(Os, ClockTextHasTheFixedForm) {
  std::string text = local_clock_text();
  // Twenty-four characters with a space at 3 and colons at 13 and 16 match the C ctime layout
  // without its newline.
  ASSERT_EQ(text.size(), 24u);
  EXPECT_EQ(text[3], ' ');
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(text[16], ':');
}

}  // namespace
}  // namespace bp
