#include "search/search.h"

#include <climits>

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/prompts.h"
#include "search/magic.h"
#include "search/matching.h"
#include "search/replace.h"

namespace bp {

namespace {

// Where point lands, and the count adjusted so that a repeated search steps
// over the occurrence point stands on.
Status hunt(Editor& ed, Direction direction, int n) {
  SearchState& search = ed.search;
  const std::string& pattern = direction == Direction::forward ? search.pattern : search.reversed;
  if (pattern.empty()) {
    message_write(ed, "No pattern set");
    return FALSE;
  }
  if (in_magic_mode(ed) && search.compiled.empty() && compile_magic(ed) != TRUE) return FALSE;
  int wanted_at_start = direction == Direction::forward ? 1 : 2;
  bool point_at_end = direction == Direction::forward;
  if (ed.settings.searchpnt == wanted_at_start) {
    point_at_end = !point_at_end;
    if (ed.last_command_flags & CMD_SEARCH) n = n <= 2 ? 2 : n < INT_MAX ? n + 1 : n;
  }
  Position from = ed.point();
  int count = n == 0 ? 1 : n;
  Status status = scan_pattern(ed, direction, point_at_end, count);
  // A match of nothing where the last search left point (^$ on an empty
  // line) would hold a repeated search there for ever: it moves on.
  if (status == TRUE && (ed.last_command_flags & CMD_SEARCH) && search.match_length == 0 &&
      search.match_start == from && count < INT_MAX) {
    ed.point() = from;
    status = scan_pattern(ed, direction, point_at_end, count + 1);
  }
  if (status == FALSE) message_write(ed, "Not found ");
  if (status == TRUE) ed.this_command_flags |= CMD_SEARCH;
  return status;
}

}  // namespace

Status ask_for_pattern(Editor& ed, const std::string& prompt, bool is_search) {
  SearchState& search = ed.search;
  std::string& pattern = is_search ? search.pattern : search.replacement;
  std::string reply;
  Status status;
  if (ed.macro.executing) {
    status = take_line_reply(ed, reply, PATTERN_LIMIT + 1);
  } else {
    search_prompt(ed, prompt, pattern, ed.search_terminator);
    status = read_reply(ed, reply, PATTERN_LIMIT + 1, ed.search_terminator);
  }
  if (status == ABORT) return ABORT;
  // A replacement given as an empty text (^K, or "" in a macro) is wanted
  // empty; an empty search pattern never is.
  bool take = status == TRUE && (!reply.empty() || !is_search);
  if (take) {
    ed.last_command_flags &= ~CMD_SEARCH;
    pattern = reply;
    if (is_search) prepare_pattern(ed);
  } else if (pattern.empty()) {
    return FALSE;
  }
  if (!in_magic_mode(ed)) {
    clear_magic(ed);
    clear_replacement(ed);
    return TRUE;
  }
  return is_search ? compile_magic(ed) : compile_replacement(ed);
}

Status search_forward(Editor& ed, bool f, int n) {
  if (n < 0) return search_reverse(ed, f, opposite(n));
  Status status = ask_for_pattern(ed, "Search ", true);
  return status == TRUE ? hunt_forward(ed, f, n) : status;
}

Status search_reverse(Editor& ed, bool f, int n) {
  if (n < 0) return search_forward(ed, f, opposite(n));
  Status status = ask_for_pattern(ed, "Reverse search ", true);
  return status == TRUE ? hunt_backward(ed, f, n) : status;
}

Status hunt_forward(Editor& ed, bool f, int n) {
  if (n < 0) return hunt_backward(ed, f, opposite(n));
  return hunt(ed, Direction::forward, n);
}

Status hunt_backward(Editor& ed, bool f, int n) {
  if (n < 0) return hunt_forward(ed, f, opposite(n));
  return hunt(ed, Direction::backward, n);
}

}  // namespace bp
