#include "search/incremental.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/editing.h"
#include "commands/motion.h"
#include "display/display.h"
#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "input/prompts.h"
#include "search/matching.h"
#include "search/search.h"
#include "text/characters.h"

namespace bp {

namespace {

// Keys one search may take; the abort key and the terminator aside.
constexpr size_t KEY_RECORD_LIMIT = 255;
constexpr int PROMPT_PATTERN_COLUMNS = 64;
constexpr KeyCode PREFIX_BITS = KEY_CTRL | KEY_META | KEY_CTLX | KEY_FN | KEY_MOUSE | KEY_SHIFT | KEY_ALT;

class IncrementalSearch {
 public:
  IncrementalSearch(Editor& ed, Direction direction)
      : ed_(ed),
        direction_(direction),
        start_direction_(direction),
        saved_pattern_(ed.search.pattern),
        start_(ed.point()) {}

  Status run() {
    ed_.mouse_moves_enabled = false;
    Status status = search();
    // Whatever happened, $search holds the pattern as it now is, its tables
    // built and any MAGIC form of an older pattern forgotten.
    set_search_pattern(ed_, ed_.search.pattern);
    ed_.mouse_moves_enabled = true;
    return status;
  }

 private:
  KeyCode next_key() {
    if (replay_ >= 0) {
      if (static_cast<size_t>(replay_) < record_.size()) return record_[static_cast<size_t>(replay_++)];
      replay_ = -1;
    }
    update_display(ed_, false);
    if (ed_.settings.posflag) mark_mode_lines(ed_);
    if (record_.size() >= KEY_RECORD_LIMIT) {
      message_write(ed_, "? command too long");
      return ed_.isearch_terminator;
    }
    KeyCode key = read_key(ed_);
    if (key == ed_.isearch_terminator) return key;
    const KeyBinding* binding = ed_.bindings.find(key);
    if (binding && binding->kind == BindingKind::command &&
        (binding->command == ed_.keys.meta_prefix || binding->command == ed_.keys.ctlx_prefix)) {
      KeyCode prefix = binding->command == ed_.keys.meta_prefix ? KEY_META : KEY_CTLX;
      KeyCode next = read_key(ed_);
      key = (next & ~0xFF) | ed_.case_tables.to_upper(static_cast<unsigned char>(next & 0xFF)) | prefix;
    }
    record_.push_back(key);
    return key;
  }

  void show_prompt() {
    if (ed_.macro.executing) return;
    search_prompt(ed_, "ISearch: ", ed_.search.pattern, ed_.isearch_terminator);
  }

  // Searches once from point in the current direction; a failure beeps and
  // later characters only beep until a search succeeds again.
  void scan() {
    prepare_pattern(ed_);
    failing_ = plain_scan(ed_, direction_, direction_ == Direction::forward, 1) != TRUE;
    if (failing_) ed_.term.beep();
  }

  // The pattern, read forward from point.
  bool pattern_at_point() {
    Position at = ed_.point();
    if (ed_.settings.utf8)  // a code point at a time, so letters beyond ASCII fold
      return codes_read_at(ed_, *ed_.current_buffer, pattern_codes(ed_, typed_), at, Direction::forward);
    for (char c : typed_) {
      std::optional<int> got = step_char(*ed_.current_buffer, at, Direction::forward);
      if (!got || !same_char(ed_, *got, static_cast<unsigned char>(c))) return false;
    }
    return true;
  }

  // FALSE when the pattern is full: it is given back as it was and the search ends.
  Status add_char(int c) {
    if (typed_.size() >= PATTERN_LIMIT) {
      message_write(ed_, "? Search string too long");
      ed_.search.pattern = saved_pattern_;
      prepare_pattern(ed_);
      return FALSE;
    }
    typed_ += static_cast<char>(c);
    ed_.search.pattern = typed_;
    if (!ed_.macro.executing) {
      echo_input(ed_, echo_form(static_cast<unsigned char>(c)));
      ed_.term.flush();
    }
    if (failing_) {
      ed_.term.beep();
      return TRUE;
    }
    // With $utf8 on a character of several bytes is looked for whole, once
    // its last byte is typed.
    bool several_bytes = ed_.settings.utf8 && c >= 0x80;
    if (several_bytes && ends_inside_sequence(typed_)) return TRUE;
    if (direction_ == Direction::forward) {
      Position at = ed_.point();
      std::optional<int> next = several_bytes ? step_code(ed_, *ed_.current_buffer, at, Direction::forward)
                                              : step_char(*ed_.current_buffer, at, Direction::forward);
      if (next && (several_bytes ? same_code(ed_, *next, last_typed_code()) : same_char(ed_, *next, c))) {
        ed_.point() = at;
        ed_.current_window->flags |= WINDOW_MOVE;
        return TRUE;
      }
    } else if (pattern_at_point()) {
      return TRUE;
    }
    scan();
    return TRUE;
  }

  // Pasted text joins the search string up to its first line break, as its
  // characters typed one by one would, and each is taken back by itself.
  // A bare byte is always a character here (typed control keys carry
  // KEY_CTRL); one that a rebinding made the terminator, the abort key or
  // the quote key goes after the quote key, so that none runs a command.
  Status add_paste() {
    record_.pop_back();  // its characters are kept in place of the key
    for (char ch : pasted_reply_text(ed_, PATTERN_LIMIT - std::min(typed_.size(), PATTERN_LIMIT), false)) {
      KeyCode c = static_cast<unsigned char>(ch);
      bool quoted = c == 0 || c == ed_.isearch_terminator || c == ed_.abort_key || c == ed_.quote_key;
      if (record_.size() + (quoted ? 2 : 1) > KEY_RECORD_LIMIT) break;
      if (quoted) record_.push_back(ed_.quote_key);
      record_.push_back(c);
      if (add_char(c) != TRUE) return FALSE;
    }
    return TRUE;
  }

  // The character typed last, as step_code reads one.
  int last_typed_code() const {
    return code_before(reinterpret_cast<const unsigned char*>(typed_.data()), static_cast<int>(typed_.size())).value;
  }

  bool is_command(const KeyBinding* binding, std::initializer_list<CommandFunction> commands) {
    if (!binding || binding->kind != BindingKind::command) return false;
    for (CommandFunction command : commands)
      if (binding->command == command) return true;
    return false;
  }

  Status search() {
    while (true) {
      show_prompt();
      typed_.clear();
      failing_ = false;
      bool again = false;
      while (!again) {
        KeyCode key = next_key();
        if (key == ed_.isearch_terminator) return TRUE;
        if (key == ed_.abort_key) {
          ed_.point() = start_;
          ed_.current_window->flags |= WINDOW_MOVE;
          update_display(ed_, false);
          return FALSE;
        }
        if (key == ed_.quote_key) {
          if (add_char(key_to_char(next_key())) != TRUE) return FALSE;
          continue;
        }
        if (key == KEY_PASTE) {
          if (add_paste() != TRUE) return FALSE;
          continue;
        }
        int c = key_to_char(key);
        bool plain = !(key & PREFIX_BITS) && (key & 0xFF) != 0;
        if (!plain && c != '\t' && c != '\r') {
          const KeyBinding* binding = ed_.bindings.find(key);
          bool forward = is_command(binding, {search_forward, hunt_forward, incremental_search});
          bool backward = is_command(binding, {search_reverse, hunt_backward, reverse_incremental_search});
          if (forward || backward) {
            direction_ = forward ? Direction::forward : Direction::backward;
            if (typed_.empty()) {
              typed_ = saved_pattern_.substr(0, PATTERN_LIMIT);
              ed_.search.pattern = typed_;
              if (!ed_.macro.executing) {
                bool cut = false;
                echo_input(ed_, echo_text(ed_, typed_, PROMPT_PATTERN_COLUMNS, cut));
                ed_.term.flush();
              }
            }
            scan();
            continue;
          }
          if (is_command(binding, {delete_previous_character})) {
            if (record_.size() <= 1) return TRUE;
            take_back();
            again = true;
            continue;
          }
          // Any other command ends the search and then runs as usual.
          ed_.keys.pushed_back = key;
          ed_.keys.has_pushed_back = true;
          return TRUE;
        }
        if (add_char(c) != TRUE) return FALSE;
      }
    }
  }

  // Drops the key that takes back and the one before it (with a quote key
  // before that), then replays the rest from where the search began.
  void take_back() {
    record_.pop_back();
    // With $utf8 on a character typed as several bytes goes whole.
    if (ed_.settings.utf8)
      while (record_.size() > 1 && record_.back() >= 0x80 && record_.back() < 0xC0) record_.pop_back();
    record_.pop_back();
    if (!record_.empty() && record_.back() == ed_.quote_key) record_.pop_back();
    ed_.point() = start_;
    ed_.current_window->flags |= WINDOW_MOVE;
    direction_ = start_direction_;
    ed_.search.pattern = saved_pattern_;
    prepare_pattern(ed_);
    replay_ = 0;
  }

  Editor& ed_;
  Direction direction_;
  Direction start_direction_;
  std::string saved_pattern_;
  Position start_;
  std::vector<KeyCode> record_;
  int replay_ = -1;
  std::string typed_;
  bool failing_ = false;
};

Status run_search(Editor& ed, Direction direction) {
  Status status = IncrementalSearch(ed, direction).run();
  if (status == TRUE) message_erase(ed);
  else if (status == FALSE) message_write(ed, "[search failed]");
  return status;
}

}  // namespace

Status incremental_search(Editor& ed, bool, int) { return run_search(ed, Direction::forward); }

Status reverse_incremental_search(Editor& ed, bool, int) {
  ignore(backward_character(ed, true, 1));
  return run_search(ed, Direction::backward);
}

}  // namespace bp
