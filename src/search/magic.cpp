// The matcher runs every way a pattern can match side by side, one text
// character at a time, keeping the ways in the order a backtracking
// matcher would try them (a closure prefers taking one more character).
// It finds the same match as backtracking would, but never looks at one
// (element, place) pair twice in a step, so a scan costs at most the
// pattern's length times the text's length.
#include "search/magic.h"

#include <algorithm>
#include <vector>

#include "display/message_line.h"
#include "input/editor_record.h"
#include "input/key_reading.h"
#include "text/characters.h"
#include "text/refusals.h"

namespace bp {

namespace {

struct Compiler {
  Editor& ed;
  const std::string& pattern;
  std::vector<PatternElement> elements;
  std::vector<int> open_groups;
  int groups = 0;
  bool may_repeat = false;  // the element before can take a closure
  bool has_magic = false;

  void literal(int c) {
    elements.push_back({ELEMENT_LITERAL, c, nullptr, nullptr});
    may_repeat = true;
  }

  // The character at pattern[i]: a byte, or with $utf8 on a code point
  // (LONE_BYTE + a byte that is not valid UTF-8); i ends on its last byte.
  int character(size_t& i) {
    auto c = static_cast<unsigned char>(pattern[i]);
    if (!ed.settings.utf8 || c < 0x80) return c;
    CodePoint code =
        read_code(reinterpret_cast<const unsigned char*>(pattern.data()) + i, static_cast<int>(pattern.size() - i));
    i += static_cast<size_t>(code.length) - 1;
    return code.value;
  }

  // The class starting at pattern[i] ("["); i ends after its "]".
  bool character_class(size_t& i) {
    auto members = std::make_shared<ClassMap>();
    members->fill(0);
    auto ranges = std::make_shared<ClassRanges>();
    // Bytes, and ASCII with $utf8 on, go in the map; other code points in ranges.
    int map_limit = ed.settings.utf8 ? 0x80 : 0x100;
    auto add_range = [&](int low, int high) {
      for (int c = std::max(low, 0); c <= high && c < map_limit; ++c)
        (*members)[static_cast<size_t>(c) >> 3] |= static_cast<unsigned char>(1 << (c & 7));
      if (high >= map_limit || low < 0) ranges->emplace_back(low < 0 ? low : std::max(low, map_limit), high);
    };
    ++i;
    int kind = ELEMENT_CLASS;
    if (i < pattern.size() && pattern[i] == '^') {
      kind = ELEMENT_NOT_CLASS;
      ++i;
    }
    if (i < pattern.size() && pattern[i] == ']') {
      message_write(ed, "%%No characters in character class");
      return false;
    }
    int previous = '[';
    while (i < pattern.size() && pattern[i] != ']') {
      auto c = static_cast<unsigned char>(pattern[i]);
      if (c == '-' && i + 1 < pattern.size()) {
        size_t at = i + 1;
        int next = character(at);
        if (previous == '[' || next == ']' || previous > next) {
          add_range('-', '-');
          previous = '-';
        } else {
          add_range(previous + 1, next);
          i = at;
          // A hyphen after a range is a member again: [a-c-e] holds a-c, "-" and e.
          previous = '[';
        }
      } else if (c == '\\' && i + 1 < pattern.size()) {
        ++i;
        previous = character(i);
        add_range(previous, previous);
      } else {
        previous = character(i);
        add_range(previous, previous);
      }
      ++i;
    }
    if (i >= pattern.size()) {
      message_write(ed, "%%Character class not ended");
      return false;
    }
    ++i;
    elements.push_back({kind, 0, std::move(members), ranges->empty() ? nullptr : std::move(ranges)});
    may_repeat = true;
    return true;
  }

  bool run() {
    size_t i = 0;
    while (i < pattern.size()) {
      auto c = static_cast<unsigned char>(pattern[i]);
      switch (c) {
        case '^':
          if (i == 0) {
            elements.push_back({ELEMENT_LINE_START, 0, nullptr, nullptr});
            may_repeat = false;
            has_magic = true;
          } else {
            literal(c);
          }
          break;
        case '$':
          if (i + 1 == pattern.size()) {
            elements.push_back({ELEMENT_LINE_END, 0, nullptr, nullptr});
            may_repeat = false;
            has_magic = true;
          } else {
            literal(c);
          }
          break;
        case '.':
          elements.push_back({ELEMENT_ANY, 0, nullptr, nullptr});
          may_repeat = true;
          has_magic = true;
          break;
        case '[':
          has_magic = true;
          if (!character_class(i)) return false;
          continue;
        case '*':
        case '+':
        case '?':
          if (may_repeat) {
            elements.back().kind |= c == '*' ? CLOSURE_MANY : c == '+' ? CLOSURE_SOME : CLOSURE_OPTIONAL;
            may_repeat = false;
            has_magic = true;
          } else {
            literal(c);
          }
          break;
        case '\\':
          has_magic = true;
          if (i + 1 == pattern.size()) {
            literal(c);
            break;
          }
          ++i;
          if (pattern[i] == '(') {
            if (++groups > GROUP_LIMIT) {
              message_write(ed, "Too many groups");
              return false;
            }
            elements.push_back({ELEMENT_GROUP_START, groups, nullptr, nullptr});
            open_groups.push_back(groups);
            may_repeat = false;
          } else if (pattern[i] == ')' && !open_groups.empty()) {
            elements.push_back({ELEMENT_GROUP_END, open_groups.back(), nullptr, nullptr});
            open_groups.pop_back();
            may_repeat = false;
          } else {
            literal(character(i));
          }
          break;
        default: literal(character(i)); break;
      }
      ++i;
    }
    if (!open_groups.empty()) {
      message_write(ed, "Group not ended");
      return false;
    }
    return true;
  }
};

bool is_member(const PatternElement& element, int c) {
  if (c >= 0 && c < 256 && ((*element.members)[static_cast<size_t>(c) >> 3] & (1 << (c & 7))) != 0) return true;
  if (!element.ranges) return false;
  return std::any_of(element.ranges->begin(), element.ranges->end(),
                     [c](const std::pair<int32_t, int32_t>& range) { return range.first <= c && c <= range.second; });
}

// One step of the program the elements become.
struct Instruction {
  enum Op { character, split, jump, save, line_start, line_end, match } op = match;
  int first = 0;   // split: the preferred way; jump: where to; save: the slot
  int second = 0;  // split: the other way
  const PatternElement* element = nullptr;
};

struct Program {
  std::vector<Instruction> code;
  int slots = 2;                       // per way: 0 where it started, then group bounds
  std::string prefix;                  // folded literal text every match starts with, in text order
  bool line_anchor = false;            // every match starts at a line edge
  std::array<bool, 256> can_start{};   // characters a match can start with
  bool starts_with_character = false;  // can_start says something
};

Program make_program(const Editor& ed, const std::vector<PatternElement>& elements, Direction direction,
                     const FoldTable& fold) {
  Program program;
  program.slots = 2 * (ed.search.group_count + 1);
  auto emit = [&](Instruction instruction) { program.code.push_back(instruction); };
  for (const PatternElement& element : elements) {
    int kind = element.kind & ELEMENT_KIND_MASK;
    int closure = element.kind & ~ELEMENT_KIND_MASK;
    int here = static_cast<int>(program.code.size());
    switch (kind) {
      case ELEMENT_GROUP_START: emit({Instruction::save, 2 * element.value, 0, nullptr}); break;
      case ELEMENT_GROUP_END: emit({Instruction::save, 2 * element.value + 1, 0, nullptr}); break;
      case ELEMENT_LINE_START: emit({Instruction::line_start, 0, 0, nullptr}); break;
      case ELEMENT_LINE_END: emit({Instruction::line_end, 0, 0, nullptr}); break;
      default:
        if (closure & CLOSURE_MANY) {
          emit({Instruction::split, here + 1, here + 3, nullptr});
          emit({Instruction::character, 0, 0, &element});
          emit({Instruction::jump, here, 0, nullptr});
        } else if (closure & CLOSURE_SOME) {
          emit({Instruction::character, 0, 0, &element});
          emit({Instruction::split, here, here + 2, nullptr});
        } else if (closure & CLOSURE_OPTIONAL) {
          emit({Instruction::split, here + 1, here + 2, nullptr});
          emit({Instruction::character, 0, 0, &element});
        } else {
          emit({Instruction::character, 0, 0, &element});
        }
        break;
    }
  }
  emit({Instruction::match, 0, 0, nullptr});

  // What a match must start with lets the scan skip text where none can.
  size_t first = 0;
  while (program.code[first].op == Instruction::save) ++first;
  std::vector<std::string> literals;
  for (size_t pc = first; pc < program.code.size(); ++pc) {
    const Instruction& step = program.code[pc];
    if (step.op == Instruction::save) continue;
    if (step.op != Instruction::character || (step.element->kind & ~ELEMENT_KIND_MASK) ||
        (step.element->kind & ELEMENT_KIND_MASK) != ELEMENT_LITERAL)
      break;
    int value = step.element->value;
    if (ed.settings.utf8 && (value >= 0x80 || value < 0)) {
      // Beyond ASCII a literal's bytes are looked for only where no case
      // fold can give other bytes. A lone byte could be found inside a
      // character: it ends the prefix too.
      if (value < 0 || !(ed.current_buffer->modes & MODE_EXACT)) break;
      literals.push_back(encode_utf8(value));
      continue;
    }
    unsigned char c = fold[static_cast<unsigned char>(value)];
    if (c == fold['\r'] || has_partner_beyond_ascii(ed, value)) break;
    literals.emplace_back(1, static_cast<char>(c));
  }
  // Backward, the elements come last first; the text is looked for in text order.
  if (direction == Direction::backward) std::reverse(literals.begin(), literals.end());
  for (const std::string& literal : literals) program.prefix += literal;
  const Instruction& opening = program.code[first];
  program.line_anchor =
      opening.op == (direction == Direction::forward ? Instruction::line_start : Instruction::line_end);
  if (opening.op == Instruction::character && !(opening.element->kind & (CLOSURE_MANY | CLOSURE_OPTIONAL))) {
    program.starts_with_character = true;
    for (int c = 0; c < 256; ++c) program.can_start[static_cast<size_t>(c)] = element_accepts(ed, *opening.element, c);
    // With $utf8 on only ASCII bytes are characters by themselves: when the
    // first element may take another character every place is tried.
    if (ed.settings.utf8) {
      const PatternElement& element = *opening.element;
      int kind = element.kind & ELEMENT_KIND_MASK;
      bool ascii_only = kind == ELEMENT_LITERAL && element.value >= 0 && element.value < 0x80 &&
                        !has_partner_beyond_ascii(ed, element.value);
      if (kind == ELEMENT_CLASS && !element.ranges) {
        // An ASCII letter may have a partner beyond ASCII (the Kelvin sign).
        ascii_only = true;
        for (int c = 0; c < 0x80; ++c)
          if (is_member(element, c) && ed.case_tables.is_letter(static_cast<unsigned char>(c))) ascii_only = false;
      }
      if (!ascii_only) program.starts_with_character = false;
      for (int c = 0x80; c < 256; ++c) program.can_start[static_cast<size_t>(c)] = false;
    }
  }
  return program;
}

// The ways of matching alive at one place, best first.
struct WayList {
  std::vector<int> pcs;
  std::vector<Position> slots;
  void clear() {
    pcs.clear();
    slots.clear();
  }
};

class Runner {
 public:
  Runner(Editor& ed, const Program& program, Direction direction, const FoldTable& fold)
      : ed_(ed),
        buffer_(*ed.current_buffer),
        program_(program),
        direction_(direction),
        fold_(fold),
        seen_(program.code.size(), 0),
        working_(static_cast<size_t>(program.slots)) {}

  // Finds the first match from position; its two ends and the group bounds
  // are left in the record. TRUE, FALSE, or ABORT when interrupted.
  Status run(Position position, Position& near_end, Position& far_end) {
    WayList current;
    WayList next;
    bool matched = false;
    int64_t work = 0;
    ++generation_;
    while (true) {
      if (!matched) {
        if (current.pcs.empty() && !skip_to_candidate(position)) return FALSE;
        // Every place of the text is a start, the last line end and the
        // first line start included. The header line holds no text, but
        // backward from it the last line's line end is read, as the plain
        // scanner reads it.
        if (position.line != buffer_.header || direction_ == Direction::backward) {
          std::fill(working_.begin(), working_.end(), Position{});
          working_[0] = position;
          add(current, 0, position);
        }
      }
      if (current.pcs.empty()) {
        if (matched) break;
        ++ed_.search.scan_steps;
        if (!step_code(ed_, buffer_, position, direction_)) return FALSE;
        // A start that led nowhere (an anchor that did not hold) must not
        // keep the next place from being tried.
        ++generation_;
        if (++work > (int64_t{1} << 18)) {
          work = 0;
          if (abort_key_typed(ed_)) return ABORT;
        }
        continue;
      }
      Position after = position;
      std::optional<int> c = step_code(ed_, buffer_, after, direction_);
      ++generation_;
      next.clear();
      size_t slots = static_cast<size_t>(program_.slots);
      for (size_t way = 0; way < current.pcs.size(); ++way) {
        const Instruction& step = program_.code[static_cast<size_t>(current.pcs[way])];
        const Position* bounds = current.slots.data() + way * slots;
        if (step.op == Instruction::match) {
          matched = true;
          near_end = bounds[0];
          far_end = position;
          best_.assign(bounds, bounds + slots);
          break;  // the ways after this one are worse
        }
        if (c && element_accepts(ed_, *step.element, *c)) {
          std::copy(bounds, bounds + slots, working_.begin());
          add(next, current.pcs[way] + 1, after);
        }
      }
      work += static_cast<int64_t>(current.pcs.size()) + 1;
      ed_.search.scan_steps += static_cast<int64_t>(current.pcs.size()) + 1;
      if (work > (int64_t{1} << 18)) {
        work = 0;
        if (abort_key_typed(ed_)) return ABORT;
      }
      std::swap(current, next);
      if (!c) break;
      position = after;
    }
    if (!matched) return FALSE;
    for (size_t slot = 2; slot < best_.size(); ++slot) ed_.search.group_bounds[slot] = best_[slot];
    return TRUE;
  }

 private:
  // Adds the way at pc and every way it leads to without reading, best first.
  void add(WayList& list, int pc, const Position& position) {
    if (seen_[static_cast<size_t>(pc)] == generation_) return;
    seen_[static_cast<size_t>(pc)] = generation_;
    const Instruction& step = program_.code[static_cast<size_t>(pc)];
    switch (step.op) {
      case Instruction::jump: add(list, step.first, position); return;
      case Instruction::split:
        add(list, step.first, position);
        add(list, step.second, position);
        return;
      case Instruction::save: {
        Position kept = working_[static_cast<size_t>(step.first)];
        working_[static_cast<size_t>(step.first)] = position;
        add(list, pc + 1, position);
        working_[static_cast<size_t>(step.first)] = kept;
        return;
      }
      // The end of the buffer, past the last line end, is no line: neither
      // anchor holds there.
      case Instruction::line_start:
        if (position.offset == 0 && position.line != buffer_.header) add(list, pc + 1, position);
        return;
      case Instruction::line_end:
        if (position.line != buffer_.header && position.offset == position.line->used()) add(list, pc + 1, position);
        return;
      case Instruction::character:
      case Instruction::match:
        list.pcs.push_back(pc);
        list.slots.insert(list.slots.end(), working_.begin(), working_.end());
        return;
    }
  }

  // With no way alive, moves position to the next place a match can start;
  // false when there is none.
  bool skip_to_candidate(Position& position) {
    bool forward = direction_ == Direction::forward;
    if (!program_.prefix.empty()) {
      std::optional<Position> at = forward ? find_literal_forward(buffer_, fold_, program_.prefix, position)
                                           : find_literal_backward(buffer_, fold_, program_.prefix, position);
      if (!at) return false;
      position = *at;
      if (!forward) position.offset += static_cast<int>(program_.prefix.size());
      return true;
    }
    if (program_.line_anchor) {
      if (forward) {
        if (position.offset != 0) {
          if (position.line == buffer_.header || position.line->next == buffer_.header) return false;
          position = {position.line->next, 0};
        }
      } else if (position.line != buffer_.header && position.offset != position.line->used()) {
        if (position.line->prev == buffer_.header) return false;
        position = {position.line->prev, position.line->prev->used()};
      }
      return true;
    }
    if (program_.starts_with_character) {
      const std::array<bool, 256>& can = program_.can_start;
      if (forward) {
        while (position.line != buffer_.header) {
          const Line* line = position.line;
          const unsigned char* text = line->text();
          for (int offset = position.offset; offset < line->used(); ++offset)
            if (can[text[offset]]) {
              position.offset = offset;
              return true;
            }
          position.offset = line->used();
          if (can['\r'] || line->next == buffer_.header) return true;
          position = {line->next, 0};
        }
        return true;
      }
      while (position.line->prev != buffer_.header || position.offset > 0) {
        const Line* line = position.line;
        for (int offset = position.offset; offset > 0; --offset)
          if (can[line->at(offset - 1)]) {
            position.offset = offset;
            return true;
          }
        position.offset = 0;
        if (can['\r'] || line->prev == buffer_.header) return true;
        position = {line->prev, line->prev->used()};
      }
    }
    return true;
  }

  Editor& ed_;
  const Buffer& buffer_;
  const Program& program_;
  Direction direction_;
  const FoldTable& fold_;
  std::vector<uint64_t> seen_;
  uint64_t generation_ = 0;
  std::vector<Position> working_;
  std::vector<Position> best_;
};

}  // namespace

bool in_magic_mode(const Editor& ed) { return (ed.current_buffer->modes & MODE_MAGIC) != 0; }

Status scan_pattern(Editor& ed, Direction direction, bool point_at_end, int count) {
  if (ed.search.has_magic && in_magic_mode(ed)) return magic_scan(ed, direction, point_at_end, count);
  return plain_scan(ed, direction, point_at_end, count);
}

bool element_accepts(const Editor& ed, const PatternElement& element, int c) {
  bool exact = (ed.current_buffer->modes & MODE_EXACT) != 0;
  bool code_point = ed.settings.utf8 && (c >= 0x80 || c < 0);
  auto other_case_member = [&] {
    if (exact) return false;
    if (code_point) return c >= 0 && (is_member(element, upper_code(c)) || is_member(element, lower_code(c)));
    auto u = static_cast<unsigned char>(c);
    return ed.case_tables.is_letter(u) && is_member(element, ed.case_tables.toggle_case(u));
  };
  switch (element.kind & ELEMENT_KIND_MASK) {
    case ELEMENT_LITERAL: return ed.settings.utf8 ? same_code(ed, c, element.value) : same_char(ed, c, element.value);
    case ELEMENT_ANY: return c != '\r';
    case ELEMENT_CLASS: return is_member(element, c) || other_case_member();
    case ELEMENT_NOT_CLASS: return !is_member(element, c) && !other_case_member();
    default: return false;
  }
}

void clear_magic(Editor& ed) {
  SearchState& search = ed.search;
  search.compiled.clear();
  search.reversed_compiled.clear();
  search.match.clear();
  for (BufferText& group : search.groups) group.clear();
  search.group_count = 0;
  search.has_magic = false;
}

Status compile_magic(Editor& ed) {
  SearchState& search = ed.search;
  if (search.has_magic) clear_magic(ed);
  Compiler compiler{ed, search.pattern, {}, {}, 0, false, false};
  if (!compiler.run()) {
    clear_magic(ed);
    return FALSE;
  }
  search.compiled = std::move(compiler.elements);
  search.reversed_compiled.assign(search.compiled.rbegin(), search.compiled.rend());
  search.group_count = compiler.groups;
  search.has_magic = compiler.has_magic;
  return TRUE;
}

Status magic_scan(Editor& ed, Direction direction, bool point_at_end, int count) {
  SearchState& search = ed.search;
  const Buffer& buffer = *ed.current_buffer;
  const std::vector<PatternElement>& elements =
      direction == Direction::forward ? search.compiled : search.reversed_compiled;
  FoldTable fold = fold_table(ed);
  Program program = make_program(ed, elements, direction, fold);
  Runner runner(ed, program, direction, fold);
  search.scan_steps = 0;
  Position from = ed.point();
  Position start;
  Position end;
  for (int found = 0; found < std::max(count, 1); ++found) {
    Position near_end;
    Position far_end;
    Status status = runner.run(from, near_end, far_end);
    if (status == ABORT) return report_abort(ed);
    if (status != TRUE) return FALSE;
    bool forward = direction == Direction::forward;
    start = forward ? near_end : far_end;
    end = forward ? far_end : near_end;
    // The next occurrence may begin where this one ends; after an empty
    // match the scan moves on a character so that it never stands still.
    from = forward ? end : start;
    if (start == end && !step_code(ed, buffer, from, direction) && found + 1 < std::max(count, 1)) return FALSE;
  }
  return accept_match(ed, start, end, point_at_end, search.group_count);
}

}  // namespace bp
