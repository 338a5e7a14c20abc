#include "search/replace.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "commands/motion.h"
#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/key_text.h"
#include "input/prompts.h"
#include "search/magic.h"
#include "search/matching.h"
#include "search/search.h"
#include "text/line_edit.h"
#include "text/refusals.h"

namespace bp {

namespace {

// Typed text: a carriage return breaks the line.
Status insert_typed(Editor& ed, const std::string& text) {
  Status status = insert_text(ed, text);
  if (status == TRUE) ed.search.inserted_length += static_cast<int64_t>(text.size());
  return status;
}

// Text taken from the buffer goes back byte for byte.
Status insert_taken(Editor& ed, const BufferText& text) {
  for (size_t i = 0; i < text.lines.size(); ++i) {
    if (i > 0 && insert_newline(ed) != TRUE) return FALSE;
    if (insert_bytes(ed, text.lines[i]) != TRUE) return FALSE;
  }
  ed.search.inserted_length += text.length();
  return TRUE;
}

Status replace_by(Editor& ed, int64_t length, const BufferText& text) {
  ed.search.inserted_length = 0;
  Status status = delete_chars(ed, length, false);
  if (status != TRUE) {
    message_write(ed, "%%ERROR while deleting");
    return status;
  }
  return insert_taken(ed, text);
}

// Moves point back over count bytes, a line break counting one. The lengths
// a replacement keeps are bytes: stepping back by characters would, with
// $utf8 on, go past the replacement into the text before it.
void back_over_bytes(Editor& ed, int64_t count) {
  Position& point = ed.point();
  Line* header = ed.current_buffer->header;
  while (count > point.offset && point.line->prev != header) {
    count -= point.offset + 1;
    point.line = point.line->prev;
    point.offset = point.line->used();
  }
  point.offset -= static_cast<int>(std::min<int64_t>(count, point.offset));
  ed.current_window->flags |= WINDOW_MOVE;
}

// How a text shows in the question, cut with "$" where it would pass limit columns.
void append_shown(std::string& out, const BufferText& text, size_t limit) {
  for (size_t i = 0; i < text.lines.size(); ++i) {
    std::string forms = i > 0 ? "<NL>" : "";
    for (char c : text.lines[i]) forms += c == '\r' ? std::string("^M") : echo_form(static_cast<unsigned char>(c));
    for (size_t at = 0; at < forms.size(); ++at) {
      if (out.size() >= limit) {
        out += '$';
        return;
      }
      out += forms[at];
    }
  }
}

BufferText typed_text(const std::string& text) {
  BufferText taken;
  for (char c : text) {
    if (c == '\r') taken.lines.emplace_back();
    else taken.lines.back() += c;
  }
  return taken;
}

std::string question(const Editor& ed) {
  const SearchState& search = ed.search;
  std::string text = "Replace '";
  append_shown(text, search.match, 64);
  text += "' with '";
  if (search.replacement_is_magic && in_magic_mode(ed)) {
    for (const ReplacementElement& element : search.compiled_replacement) {
      if (element.kind == REPLACE_TEXT) append_shown(text, typed_text(element.text), 120);
      else if (element.kind == REPLACE_MATCH) append_shown(text, search.match, 120);
      else append_shown(text, search.groups[static_cast<size_t>(element.group)], 120);
    }
  } else {
    append_shown(text, typed_text(search.replacement), 120);
  }
  return text + "'? ";
}

// The bytes replacing the last match puts in, when they hold no line break.
std::optional<std::string> replacement_bytes(const Editor& ed) {
  const SearchState& search = ed.search;
  std::string bytes;
  auto add_typed = [&](const std::string& text) {
    if (text.find('\r') != std::string::npos) return false;
    bytes += text;
    return true;
  };
  auto add_taken = [&](const BufferText& text) {
    if (text.lines.size() != 1) return false;
    bytes += text.lines.front();
    return true;
  };
  if (!(search.replacement_is_magic && in_magic_mode(ed))) {
    if (!add_typed(search.replacement)) return std::nullopt;
    return bytes;
  }
  for (const ReplacementElement& element : search.compiled_replacement) {
    bool added = element.kind == REPLACE_TEXT    ? add_typed(element.text)
                 : element.kind == REPLACE_MATCH ? add_taken(search.match)
                                                 : add_taken(search.groups[static_cast<size_t>(element.group)]);
    if (!added) return std::nullopt;
  }
  return bytes;
}

// The abort key is looked for between replacements, every so many of them:
// a replace-all on a long text could otherwise not be stopped.
constexpr int MATCHES_BETWEEN_LOOKS = 256;

bool abort_between_matches(Editor& ed, int& since_look) {
  if (++since_look < MATCHES_BETWEEN_LOOKS) return false;
  since_look = 0;
  return stop_requested(ed);  // the abort key, or a signal that ends the editor
}

// replace-all at a match within one line whose replacement holds no line
// break: this match and the following ones on its line, up to the count,
// are put in with one rebuild of the line, so that the time grows with the
// line's length, not with its length times the matches. The matches are
// the ones replacing them one at a time would find: each search starts
// where the last match ended, and the text after it is the same. Only a
// line start differs (a search from offset 0 may match "^" again), so the
// line is rebuilt first when everything before the next search has gone.
// none: not such a match; the caller replaces it the usual way.
std::optional<Status> replace_on_line(Editor& ed, bool f, int n, int& found, int& substitutions, int& since_look,
                                      TrackedPosition& start) {
  SearchState& search = ed.search;
  if (search.match_length == 0 || search.match.lines.size() != 1) return std::nullopt;
  std::optional<std::string> bytes = replacement_bytes(ed);
  if (!bytes) return std::nullopt;
  Line* line = ed.point().line;
  std::vector<LinePiece> pieces;
  int64_t growth = 0;
  auto add_piece = [&](std::string text) {
    int length = static_cast<int>(search.match_length);
    growth += static_cast<int64_t>(text.size()) - length;
    pieces.push_back({ed.point().offset, length, std::move(text)});
  };
  add_piece(std::move(*bytes));
  Status status = TRUE;
  while (true) {
    int end = pieces.back().offset + pieces.back().length;
    ed.point() = {line, end};
    if (end + growth == 0 || (f && found >= n)) break;
    if (abort_between_matches(ed, since_look)) {
      status = ABORT;
      break;
    }
    Status scanned = scan_pattern(ed, Direction::forward, false, 1);
    if (scanned == ABORT) {
      status = ABORT;
      break;
    }
    if (scanned != TRUE) break;
    std::optional<std::string> next;
    if (ed.point().line == line && search.match_length > 0 && search.match.lines.size() == 1)
      next = replacement_bytes(ed);
    if (!next) break;  // searched for again, and replaced, the usual way
    ++found;
    add_piece(std::move(*next));
  }
  if (line == start.get().line) start.get().offset = 0;
  ed.point() = {line, pieces.front().offset};
  Status replaced = replace_pieces(ed, *line, pieces);
  if (replaced != TRUE) return replaced;
  substitutions += static_cast<int>(pieces.size());
  search.inserted_length = static_cast<int64_t>(pieces.back().text.size());
  ed.point() = {line, static_cast<int>(pieces.back().offset + pieces.back().length + growth)};
  ed.current_window->flags |= WINDOW_MOVE;
  if (status == ABORT) return report_abort(ed);
  return TRUE;
}

enum class Answer { replace, skip, replace_rest, undo, back_to_start, abort };

Answer ask(Editor& ed) {
  message_write(ed, "%s", question(ed));
  while (true) {
    if (ed.settings.posflag) mark_mode_lines(ed);
    update_display(ed, true);
    KeyCode key = read_key(ed);
    message_erase(ed);
    if (key == ed.abort_key) return Answer::abort;
    // Function keys, mouse events and prefixed keys are never answers.
    bool plain = !(key & (KEY_FN | KEY_MOUSE | KEY_META | KEY_CTLX | KEY_ALT | KEY_CTRL));
    int c = plain ? key : -1;
    switch (c) {
      case 'y':
      case 'Y':
      case ' ': return Answer::replace;
      case 'n':
      case 'N': return Answer::skip;
      case '!': return Answer::replace_rest;
      case 'u':
      case 'U': return Answer::undo;
      case '.': return Answer::back_to_start;
      case '?': break;
      default: ed.term.beep(); break;
    }
    // The abort key is the one abort-command is bound to, as in every reply.
    message_write(
        ed, "(Y)es, (N)o, (!)Do rest, (U)ndo last, (%s)Abort, (.)Abort back, (?)Help: ", key_to_text(ed.abort_key));
  }
}

// Mouse moves are not reported while the command asks its questions.
class MouseMovesOff {
 public:
  explicit MouseMovesOff(Editor& ed) : ed_(ed) { ed_.mouse_moves_enabled = false; }
  ~MouseMovesOff() { ed_.mouse_moves_enabled = true; }
  MouseMovesOff(const MouseMovesOff&) = delete;
  MouseMovesOff& operator=(const MouseMovesOff&) = delete;

 private:
  Editor& ed_;
};

Status replace_strings(Editor& ed, bool f, int n, bool query) {
  if (in_view_mode(ed)) return refuse_in_view_mode(ed);
  if (f && n < 0) return FALSE;
  Status status = ask_for_pattern(ed, query ? "Query replace " : "Replace ", true);
  if (status != TRUE) return status;
  if (ask_for_pattern(ed, "with ", false) == ABORT) return ABORT;

  SearchState& search = ed.search;
  bool ends_with_line_end = search.pattern.back() == '\r';
  TrackedPosition start(ed, ed.point());
  TrackedPosition after_last(ed, Position{});
  int64_t undo_match_length = 0;
  bool can_undo = false;
  int found = 0;
  int substitutions = 0;
  bool found_on_last_line = false;
  bool replaced_empty_before = false;
  Position replaced_end;
  int since_look = 0;
  MouseMovesOff mouse_moves_off(ed);

  while ((!f || found < n) && !(ends_with_line_end && found_on_last_line)) {
    if (!query && abort_between_matches(ed, since_look)) return report_abort(ed);
    status = scan_pattern(ed, Direction::forward, false, 1);
    if (status == ABORT) return ABORT;
    if (status != TRUE) break;
    ++found;
    found_on_last_line = ed.point().line->next == ed.current_buffer->header;

    if (query) {
      Answer answer = ask(ed);
      if (answer == Answer::abort || answer == Answer::back_to_start) {
        if (answer == Answer::back_to_start) {
          ed.point() = start.get();
          ed.current_window->flags |= WINDOW_MOVE;
        }
        message_write(ed, "Aborted!");
        return FALSE;
      }
      if (answer == Answer::skip) {
        ignore(forward_character(ed, false, 1));
        continue;
      }
      if (answer == Answer::undo) {
        if (!can_undo) {
          ed.term.beep();
          --found;
          continue;
        }
        can_undo = false;
        ed.point() = after_last.get();
        int64_t inserted = search.inserted_length;
        back_over_bytes(ed, inserted);
        status = replace_by(ed, inserted, search.undo_text);
        if (status != TRUE) return status;
        --substitutions;
        back_over_bytes(ed, undo_match_length);
        search.match_start = ed.point();
        search.match_length = undo_match_length;
        ed.current_window->flags |= WINDOW_MOVE;
        --found;
        continue;
      }
      if (answer == Answer::replace_rest) query = false;
    }
    if (!query) {
      if (std::optional<Status> done = replace_on_line(ed, f, n, found, substitutions, since_look, start)) {
        if (*done != TRUE) return *done;
        continue;
      }
    }

    // An empty match where the last replacement ended would be replaced
    // for ever; one further on (^$ on the next empty line) is not.
    if (!query && replaced_empty_before && search.match_length == 0 && search.match_start == replaced_end) {
      message_write(ed, "Empty string replaced, stopping.");
      return FALSE;
    }
    if (ed.point().line == start.get().line) start.get().offset = 0;
    BufferText replaced = search.match;
    int64_t replaced_length = search.match_length;
    status = delete_and_insert(ed, replaced_length, true);
    if (status != TRUE) return status;
    ++substitutions;
    if (query) undo_boundary(ed);  // each replacement asked about is undone on its own
    if (query) {
      after_last.get() = ed.point();
      undo_match_length = replaced_length;
      search.undo_text = std::move(replaced);
      can_undo = true;
    } else {
      replaced_empty_before = replaced_length == 0;
      replaced_end = ed.point();
    }
  }
  message_write(ed, "%d substitutions", substitutions);
  return TRUE;
}

}  // namespace

void clear_replacement(Editor& ed) {
  ed.search.compiled_replacement.clear();
  ed.search.replacement_is_magic = false;
}

Status compile_replacement(Editor& ed) {
  clear_replacement(ed);
  SearchState& search = ed.search;
  const std::string& typed = search.replacement;
  std::vector<ReplacementElement> elements;
  std::string run;
  bool magic = false;
  auto end_run = [&] {
    if (!run.empty()) elements.push_back({REPLACE_TEXT, std::move(run), 0});
    run.clear();
  };
  for (size_t i = 0; i < typed.size(); ++i) {
    char c = typed[i];
    if (c == '&') {
      magic = true;
      end_run();
      elements.push_back({REPLACE_MATCH, {}, 0});
    } else if (c == '\\') {
      magic = true;
      if (i + 1 < typed.size() && typed[i + 1] >= '1' && typed[i + 1] <= '9') {
        end_run();
        elements.push_back({REPLACE_GROUP, {}, typed[++i] - '0'});
      } else {
        run += i + 1 < typed.size() ? typed[++i] : '\\';
        end_run();
      }
    } else {
      run += c;
    }
  }
  if (magic) {
    end_run();
    search.compiled_replacement = std::move(elements);
  }
  search.replacement_is_magic = magic;
  return TRUE;
}

Status delete_and_insert(Editor& ed, int64_t length, bool use_compiled) {
  SearchState& search = ed.search;
  search.inserted_length = 0;
  Status status = delete_chars(ed, length, false);
  if (status != TRUE) {
    message_write(ed, "%%ERROR while deleting");
    return status;
  }
  if (!(use_compiled && search.replacement_is_magic && in_magic_mode(ed))) return insert_typed(ed, search.replacement);
  for (const ReplacementElement& element : search.compiled_replacement) {
    if (element.kind == REPLACE_TEXT) status = insert_typed(ed, element.text);
    else if (element.kind == REPLACE_MATCH) status = insert_taken(ed, search.match);
    else status = insert_taken(ed, search.groups[static_cast<size_t>(element.group)]);
    if (status != TRUE) return status;
  }
  return TRUE;
}

Status replace_string(Editor& ed, bool f, int n) { return replace_strings(ed, f, n, false); }

Status query_replace_string(Editor& ed, bool f, int n) { return replace_strings(ed, f, n, true); }

}  // namespace bp
