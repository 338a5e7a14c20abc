// The folders are layers: a file may include headers of its own layer and
// of the layers below it, never of one above, with no exception: the
// editor record the commands receive is assembled in the input layer from
// the layers' records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> layer_of = {
    {"system", 0},   {"text", 1},  {"display", 2}, {"windows", 3}, {"input", 4},
    {"commands", 5}, {"files", 5}, {"search", 5},  {"macro", 5},   {"core", 6},
};

TEST(Layering, NoFolderIncludesAHigherOne) {
  const fs::path source = fs::path(BRINDLEPEN_SOURCE_DIR) / "src";
  const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/([^"]+)\")");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    std::string folder = entry.path().parent_path().filename().string();
    auto own = layer_of.find(folder);
    if (own == layer_of.end()) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      std::string header = match[1].str() + "/" + match[2].str();
      auto theirs = layer_of.find(match[1].str());
      ASSERT_NE(theirs, layer_of.end()) << entry.path() << ":" << number << " includes an unknown folder";
      EXPECT_LE(theirs->second, own->second) << entry.path() << ":" << number << " includes " << header;
    }
  }
  EXPECT_GT(files, 50);  // the tree was found
}

}  // namespace
