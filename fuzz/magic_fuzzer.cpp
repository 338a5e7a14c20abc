// MAGIC patterns against text: the compiler takes any pattern (or refuses
// it with a message), the matcher ends within its bound on work (the steps
// it counts grow with the pattern's length times the text's, never
// faster), and on a pattern without metacharacters it finds exactly what
// the plain scanner finds, in both directions.
//
// Input: one byte of settings, the pattern up to the first NUL, the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "harness.h"
#include "search/magic.h"
#include "search/matching.h"
#include "text/buffers.h"
#include "text/line_edit.h"

namespace {

bool has_metacharacter(const std::string& pattern) { return pattern.find_first_of("^$.[]*+?\\") != std::string::npos; }

// The most steps a scan may take. The matcher's program has at most one
// and a half instructions per pattern byte (a closure "a*" is three) and
// its match; at each place it carries at most every instruction once, and
// one step more. A scan passes each place (every byte, the last line end
// and the end of the buffer) once per occurrence it looks for: the search
// for the next one may read again what the last one read ahead.
int64_t work_bound(const std::string& pattern, const std::string& text, int count) {
  auto instructions = static_cast<int64_t>(pattern.size()) * 3 / 2 + 1;
  auto places = static_cast<int64_t>(text.size()) + 2;
  return count * (instructions + 1) * places;
}

void put_point(bp::Editor& ed, bool at_end) {
  bp::Buffer& buffer = *ed.current_buffer;
  ed.current_window->point = {at_end ? buffer.header : buffer.first_line(), 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  uint8_t settings = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = rest.find('\0');
  if (split == std::string::npos) return 0;
  std::string pattern = rest.substr(0, split);
  std::string text = rest.substr(split + 1);

  bp::fuzz::ScratchRun scratch;
  bp::fuzz::FuzzEditor editor;
  bp::Editor& ed = editor.session.ed;
  ed.settings.utf8 = settings & 1;
  bp::Buffer& buffer = *ed.current_buffer;
  buffer.modes |= bp::MODE_MAGIC;
  if (settings & 2) buffer.modes |= bp::MODE_EXACT;
  bool point_at_end = settings & 4;
  int count = (settings >> 3) % 3 + 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    bp::ignore(bp::append_line(ed, buffer, text.substr(start, end - start)));
    start = end + 1;
  }

  bp::set_search_pattern(ed, pattern);
  if (bp::compile_magic(ed) != bp::TRUE) return 0;
  for (bp::Direction direction : {bp::Direction::forward, bp::Direction::backward}) {
    bool backward = direction == bp::Direction::backward;
    put_point(ed, backward);
    bp::Status magic = bp::magic_scan(ed, direction, point_at_end, count);
    auto magic_point = editor.session.point();
    if (!bp::test::records_whole(ed)) std::abort();
    if (ed.search.scan_steps > work_bound(ed.search.pattern, text, count)) std::abort();
    if (has_metacharacter(pattern) || pattern.empty()) continue;
    put_point(ed, backward);
    bp::Status plain = bp::plain_scan(ed, direction, point_at_end, count);
    if (plain != magic) std::abort();
    if (plain == bp::TRUE && editor.session.point() != magic_point) std::abort();
  }
  return 0;
}
