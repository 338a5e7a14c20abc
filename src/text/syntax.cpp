#include "text/syntax.h"

#include <algorithm>
#include <array>

#include "text/characters.h"
#include "text/records.h"

#ifdef BRINDLEPEN_HAVE_SYNTAX
#include <tree_sitter/api.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>

extern "C" {
const TSLanguage* tree_sitter_c();
const TSLanguage* tree_sitter_cpp();
const TSLanguage* tree_sitter_python();
const TSLanguage* tree_sitter_bash();
const TSLanguage* tree_sitter_json();
const TSLanguage* tree_sitter_markdown();
}

// The grammars' highlight queries, built into the program (cmake/grammars.cmake).
namespace bp::grammar_queries {
extern const char c[];
extern const char cpp[];
extern const char python[];
extern const char bash[];
extern const char json[];
extern const char markdown[];
}  // namespace bp::grammar_queries
#endif

namespace bp {

namespace {

// The file names each language colours: a name ending in the suffix.
struct FileKind {
  const char* suffix;
  const char* language;
};
constexpr FileKind file_kinds[] = {
    {".c", "c"},       {".h", "c"},         {".cpp", "cpp"},   {".cc", "cpp"},      {".cxx", "cpp"},
    {".hpp", "cpp"},   {".hh", "cpp"},      {".hxx", "cpp"},   {".py", "python"},   {".sh", "bash"},
    {".bash", "bash"}, {".bashrc", "bash"}, {".json", "json"}, {".md", "markdown"}, {".markdown", "markdown"},
};

}  // namespace

std::string_view language_of_file(std::string_view file_name) {
  size_t slash = file_name.rfind('/');
  std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  for (const FileKind& kind : file_kinds) {
    std::string_view suffix = kind.suffix;
    if (base.size() >= suffix.size() && base.substr(base.size() - suffix.size()) == suffix) return kind.language;
  }
  return {};
}

#ifndef BRINDLEPEN_HAVE_SYNTAX

class SyntaxTree {};
bool syntax_built_in() { return false; }
void note_syntax_change(Buffer&, bool, int64_t, int, std::string_view) {}
SyntaxRefresh refresh_syntax(Buffer&, uint64_t, uint64_t, bool) { return {}; }
bool syntax_edits_waiting(const Buffer&) { return false; }
const char* syntax_language(const Buffer&) { return nullptr; }
std::vector<std::string> syntax_capture_names(const Buffer&) { return {}; }
int64_t syntax_row_of(Buffer&, const Line*, uint64_t) { return -1; }
void paint_syntax_rows(Buffer&, uint64_t, int64_t, int, const std::vector<int>&, std::vector<std::vector<uint16_t>>&,
                       std::vector<char>*) {}
void SyntaxTreeDeleter::operator()(SyntaxTree* tree) const { delete tree; }

#else

namespace {

struct Language {
  const char* name;
  const TSLanguage* (*grammar)();
  // Queries joined in this order: C++'s highlights build on C's.
  std::array<const char*, 2> queries;
};
const Language languages[] = {
    {"c", tree_sitter_c, {grammar_queries::c, nullptr}},
    {"cpp", tree_sitter_cpp, {grammar_queries::c, grammar_queries::cpp}},
    {"python", tree_sitter_python, {grammar_queries::python, nullptr}},
    {"bash", tree_sitter_bash, {grammar_queries::bash, nullptr}},
    {"json", tree_sitter_json, {grammar_queries::json, nullptr}},
    {"markdown", tree_sitter_markdown, {grammar_queries::markdown, nullptr}},
};

const Language* language_named(std::string_view name) {
  for (const Language& language : languages)
    if (name == language.name) return &language;
  return nullptr;
}

// The lengths of the buffer's lines, in blocks, so that the byte offset of
// a line and a change of the line count cost a walk of the blocks and of
// one block, never of the lines. One more row than the buffer has lines
// stands for the end of the text, always empty: the text is every line
// followed by a line break.
class LineIndex {
 public:
  void clear() {
    hint_row_ = -1;
    blocks_.clear();
    blocks_.push_back({});
    blocks_.back().lengths.push_back(0);
    blocks_.back().bytes = 1;
  }
  // Appends a line before the end row.
  void append(int length) {
    hint_row_ = -1;
    Block& last = blocks_.back();
    last.lengths.insert(last.lengths.end() - 1, length);
    last.bytes += length + 1;
    if (last.lengths.size() > 2 * BLOCK) split(blocks_.size() - 1);
  }
  int64_t rows() const {
    int64_t count = 0;
    for (const Block& block : blocks_) count += static_cast<int64_t>(block.lengths.size());
    return count - 1;  // the end row is not a line
  }
  int64_t text_bytes() const {
    int64_t bytes = 0;
    for (const Block& block : blocks_) bytes += block.bytes;
    return bytes - 1;
  }
  int length(int64_t row) const {
    auto [block, at] = find(row);
    return blocks_[block].lengths[at];
  }
  // The offset of a row; remembered, for the row edited, with remember.
  int64_t offset_of(int64_t row, bool remember = false) {
    if (row == hint_row_) return hint_offset_;
    int64_t asked = row;
    int64_t bytes = 0;
    size_t block = 0;
    for (; block < blocks_.size() && row >= static_cast<int64_t>(blocks_[block].lengths.size()); ++block) {
      row -= static_cast<int64_t>(blocks_[block].lengths.size());
      bytes += blocks_[block].bytes;
    }
    if (block == blocks_.size()) return bytes - 1;
    for (int64_t i = 0; i < row; ++i) bytes += blocks_[block].lengths[static_cast<size_t>(i)] + 1;
    if (remember) {
      hint_row_ = asked;
      hint_offset_ = bytes;
    }
    return bytes;
  }
  void set_length(int64_t row, int length) {
    auto [block, at] = find(row);
    if (row < hint_row_) hint_offset_ += length - blocks_[block].lengths[at];
    blocks_[block].bytes += length - blocks_[block].lengths[at];
    blocks_[block].lengths[at] = length;
  }
  // Lines of these lengths after row.
  void insert_after(int64_t row, const std::vector<int>& lengths) {
    hint_row_ = -1;
    auto [block, at] = find(row);
    Block& b = blocks_[block];
    b.lengths.insert(b.lengths.begin() + static_cast<std::ptrdiff_t>(at) + 1, lengths.begin(), lengths.end());
    for (int length : lengths) b.bytes += length + 1;
    if (b.lengths.size() > 2 * BLOCK) split(block);
  }
  // Takes out count rows after row.
  void erase_after(int64_t row, int64_t count) {
    hint_row_ = -1;
    while (count > 0) {
      auto [block, at] = find(row + 1);
      Block& b = blocks_[block];
      size_t take = std::min(static_cast<size_t>(count), b.lengths.size() - at);
      for (size_t i = at; i < at + take; ++i) b.bytes -= b.lengths[i] + 1;
      b.lengths.erase(b.lengths.begin() + static_cast<std::ptrdiff_t>(at),
                      b.lengths.begin() + static_cast<std::ptrdiff_t>(at + take));
      if (b.lengths.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
      count -= static_cast<int64_t>(take);
    }
  }

 private:
  static constexpr size_t BLOCK = 1024;
  struct Block {
    std::vector<int> lengths;
    int64_t bytes = 0;  // the lengths, each with its line break
  };
  std::pair<size_t, size_t> find(int64_t row) const {
    size_t block = 0;
    while (block + 1 < blocks_.size() && row >= static_cast<int64_t>(blocks_[block].lengths.size())) {
      row -= static_cast<int64_t>(blocks_[block].lengths.size());
      ++block;
    }
    return {block, static_cast<size_t>(row)};
  }
  void split(size_t block) {
    Block second;
    Block& first = blocks_[block];
    second.lengths.assign(first.lengths.begin() + BLOCK, first.lengths.end());
    first.lengths.resize(BLOCK);
    for (int length : second.lengths) second.bytes += length + 1;
    first.bytes -= second.bytes;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(second));
  }
  std::vector<Block> blocks_;
  // The offset of the row edited last, as typing on a line asks it again
  // for every key: the walk of a block costs more than the rest of a key.
  int64_t hint_row_ = -1;
  int64_t hint_offset_ = 0;
};

// A test a pattern's captures must pass (#eq?, #match?, #any-of? and their
// #not- forms); any other predicate is left out.
struct Predicate {
  enum class Kind { equal, match, any_of } kind = Kind::equal;
  bool negated = false;
  uint32_t capture = 0;
  bool against_capture = false;
  uint32_t other_capture = 0;
  std::vector<std::string> strings;
  std::regex pattern;
};

}  // namespace

class SyntaxTree {
 public:
  ~SyntaxTree() {
    if (tree) ts_tree_delete(tree);
    if (query) ts_query_delete(query);
    if (parser) ts_parser_delete(parser);
  }

  const Language* language = nullptr;
  TSParser* parser = nullptr;
  TSQuery* query = nullptr;
  TSTree* tree = nullptr;
  std::vector<std::vector<Predicate>> predicates;  // by pattern
  LineIndex index;
  uint64_t undo_clears = 0;  // the text was replaced since when different
  SyntaxStatus status = SyntaxStatus::coloured;
  bool stale = false;  // edits since the last parse
  bool lost = false;   // a change the index could not follow: made again
  // A line known alive while the editor's line epoch is unchanged.
  Line* anchor_line = nullptr;
  int64_t anchor_row = 0;
  uint64_t anchor_epoch = 0;
  // The line the display asked the row of last, apart from the anchor,
  // which the parser's reading moves.
  const Line* shown_line = nullptr;
  int64_t shown_row = 0;
  uint64_t shown_epoch = 0;
  // The colours last painted, of rows from painted_first on, moved with
  // every edit: a key draws its row from them without asking the tree.
  int64_t painted_first = 0;
  std::vector<std::vector<uint16_t>> painted;
  std::vector<int> painted_colours;  // the capture colours they were painted with
  bool painted_stale = false;        // the tree was parsed since: to be painted anew
  // Edits not yet made to the tree: a key drawn from the painted colours
  // needs no tree, and editing a large tree costs more than the key.
  std::vector<TSInputEdit> edits;
  std::vector<int> pieces;  // an edit's, kept to spare a key an allocation
};

void SyntaxTreeDeleter::operator()(SyntaxTree* tree) const { delete tree; }

bool syntax_built_in() { return true; }

namespace {

// A line of the buffer by its row, walked to from the nearest line known.
Line* line_at_row(Buffer& buffer, SyntaxTree& state, int64_t row, uint64_t epoch) {
  int64_t rows = state.index.rows();
  if (row < 0 || row >= rows) return nullptr;
  struct Start {
    Line* line;
    int64_t row;
  };
  Start best{buffer.first_line(), 0};
  auto consider = [&](Line* line, int64_t at) {
    if (std::abs(at - row) < std::abs(best.row - row)) best = {line, at};
  };
  consider(buffer.header->prev, rows - 1);
  if (state.anchor_line && state.anchor_epoch == epoch) consider(state.anchor_line, state.anchor_row);
  const UndoLog& log = buffer.undo;
  if (log.known_line && log.known_epoch == epoch && log.known_line != buffer.header)
    consider(log.known_line, log.known_number - 1);
  Line* line = best.line;
  for (int64_t at = best.row; at < row; ++at) line = line->next;
  for (int64_t at = best.row; at > row; --at) line = line->prev;
  state.anchor_line = line;
  state.anchor_row = row;
  state.anchor_epoch = epoch;
  return line;
}

struct ReadPayload {
  Buffer* buffer;
  SyntaxTree* state;
  uint64_t epoch;
};

const char* read_text(void* payload, uint32_t, TSPoint point, uint32_t* bytes_read) {
  auto* p = static_cast<ReadPayload*>(payload);
  Line* line = line_at_row(*p->buffer, *p->state, point.row, p->epoch);
  if (!line || line == p->buffer->header) {
    *bytes_read = 0;
    return "";
  }
  uint32_t used = static_cast<uint32_t>(line->used());
  if (point.column >= used) {
    *bytes_read = 1;
    return "\n";
  }
  *bytes_read = used - point.column;
  return reinterpret_cast<const char*>(line->text()) + point.column;
}

std::string text_between(Buffer& buffer, SyntaxTree& state, uint64_t epoch, TSPoint start, TSPoint end) {
  std::string text;
  for (uint32_t row = start.row; row <= end.row; ++row) {
    Line* line = line_at_row(buffer, state, row, epoch);
    if (!line) break;
    std::string_view whole = view_of(*line);
    size_t from = row == start.row ? std::min<size_t>(start.column, whole.size()) : 0;
    size_t to = row == end.row ? std::min<size_t>(end.column, whole.size()) : whole.size();
    if (to > from) text.append(whole.substr(from, to - from));
    if (row != end.row) text += '\n';
  }
  return text;
}

std::vector<std::vector<Predicate>> read_predicates(const TSQuery* query) {
  std::vector<std::vector<Predicate>> all(ts_query_pattern_count(query));
  for (uint32_t pattern = 0; pattern < all.size(); ++pattern) {
    uint32_t count = 0;
    const TSQueryPredicateStep* steps = ts_query_predicates_for_pattern(query, pattern, &count);
    for (uint32_t i = 0; i < count;) {
      uint32_t end = i;
      while (end < count && steps[end].type != TSQueryPredicateStepTypeDone) ++end;
      uint32_t length = 0;
      std::string name = ts_query_string_value_for_id(query, steps[i].value_id, &length);
      Predicate predicate;
      bool known = true;
      std::string bare = name;
      if (bare.rfind("not-", 0) == 0) {
        predicate.negated = true;
        bare = bare.substr(4);
      }
      if (bare == "eq?") predicate.kind = Predicate::Kind::equal;
      else if (bare == "match?") predicate.kind = Predicate::Kind::match;
      else if (bare == "any-of?") predicate.kind = Predicate::Kind::any_of;
      else known = false;
      if (known && end - i >= 3 && steps[i + 1].type == TSQueryPredicateStepTypeCapture) {
        predicate.capture = steps[i + 1].value_id;
        for (uint32_t k = i + 2; k < end; ++k) {
          if (steps[k].type == TSQueryPredicateStepTypeCapture) {
            predicate.against_capture = true;
            predicate.other_capture = steps[k].value_id;
          } else {
            predicate.strings.emplace_back(ts_query_string_value_for_id(query, steps[k].value_id, &length));
          }
        }
        if (predicate.kind == Predicate::Kind::match && !predicate.strings.empty()) {
          try {
            predicate.pattern = std::regex(predicate.strings.front());
          } catch (const std::regex_error&) {
            known = false;
          }
        }
        if (known) all[pattern].push_back(std::move(predicate));
      }
      i = end + 1;
    }
  }
  return all;
}

bool passes(Buffer& buffer, SyntaxTree& state, uint64_t epoch, const TSQueryMatch& match) {
  for (const Predicate& predicate : state.predicates[match.pattern_index]) {
    auto text_of = [&](uint32_t capture) -> std::optional<std::string> {
      for (uint16_t i = 0; i < match.capture_count; ++i)
        if (match.captures[i].index == capture)
          return text_between(buffer, state, epoch, ts_node_start_point(match.captures[i].node),
                              ts_node_end_point(match.captures[i].node));
      return std::nullopt;
    };
    std::optional<std::string> text = text_of(predicate.capture);
    if (!text) continue;
    bool result = false;
    switch (predicate.kind) {
      case Predicate::Kind::equal:
        if (predicate.against_capture) result = text == text_of(predicate.other_capture);
        else result = !predicate.strings.empty() && *text == predicate.strings.front();
        break;
      case Predicate::Kind::match: result = std::regex_search(*text, predicate.pattern); break;
      case Predicate::Kind::any_of:
        result = std::find(predicate.strings.begin(), predicate.strings.end(), *text) != predicate.strings.end();
        break;
    }
    if (result == predicate.negated) return false;
  }
  return true;
}

// A new tree state for the buffer's language; none when its query does
// not load in this runtime.
SyntaxTreeHandle make_state(Buffer& buffer, const Language& language) {
  SyntaxTreeHandle state(new SyntaxTree);
  state->language = &language;
  state->undo_clears = buffer.undo.clears;
  std::string source;
  for (const char* query : language.queries)
    if (query) (source += query) += '\n';
  uint32_t error_offset = 0;
  TSQueryError error = TSQueryErrorNone;
  state->query =
      ts_query_new(language.grammar(), source.data(), static_cast<uint32_t>(source.size()), &error_offset, &error);
  state->parser = ts_parser_new();
  if (!state->query || !state->parser || !ts_parser_set_language(state->parser, language.grammar())) return nullptr;
  state->predicates = read_predicates(state->query);
  state->index.clear();
  // A file read that is over the limit is not even counted.
  if (buffer.disk.known && buffer.disk.size > SYNTAX_SIZE_LIMIT) {
    state->status = SyntaxStatus::too_big;
    return state;
  }
  for (Line* line = buffer.first_line(); line != buffer.header; line = line->next) state->index.append(line->used());
  if (state->index.text_bytes() > SYNTAX_SIZE_LIMIT) state->status = SyntaxStatus::too_big;
  state->stale = true;
  return state;
}

// Moves the painted colours with an edit at offset of row: the text put in
// takes the colour of the text before it (or after it, at a line's start),
// rows below move up or down. pieces are the text's lengths between line
// breaks; a deletion ends at end_column of the last piece's row.
void move_painted(SyntaxTree& state, bool insertion, int64_t row, int offset, const std::vector<int>& pieces,
                  uint32_t end_column) {
  std::vector<std::vector<uint16_t>>& painted = state.painted;
  if (painted.empty()) return;
  int64_t breaks = static_cast<int64_t>(pieces.size()) - 1;
  int64_t first = state.painted_first;
  int64_t end = first + static_cast<int64_t>(painted.size());
  int64_t last_row = insertion ? row : row + breaks;  // the last row the edit reaches before it
  if (last_row < first) {
    state.painted_first += insertion ? breaks : -breaks;
    return;
  }
  if (row >= end) return;
  if (row < first || last_row >= end) {
    painted.clear();
    return;
  }
  auto at = [](const std::vector<uint16_t>& bytes, size_t offset) { return std::min(offset, bytes.size()); };
  auto fit = [&](int64_t r) {
    std::vector<uint16_t>& bytes = painted[static_cast<size_t>(r - first)];
    bytes.resize(static_cast<size_t>(std::min(state.index.length(r), SYNTAX_LINE_REACH)), 0);
  };
  std::vector<uint16_t>& line = painted[static_cast<size_t>(row - first)];
  size_t split = at(line, static_cast<size_t>(offset));
  if (insertion) {
    uint16_t colour = split > 0 ? line[split - 1] : split < line.size() ? line[split] : 0;
    if (breaks == 0) {
      line.insert(line.begin() + static_cast<std::ptrdiff_t>(split),
                  static_cast<size_t>(std::min(pieces[0], SYNTAX_LINE_REACH)), colour);
      fit(row);
      return;
    }
    std::vector<uint16_t> tail(line.begin() + static_cast<std::ptrdiff_t>(split), line.end());
    line.resize(split);
    line.insert(line.end(), static_cast<size_t>(std::min(pieces[0], SYNTAX_LINE_REACH)), colour);
    std::vector<std::vector<uint16_t>> added;
    for (size_t i = 1; i < pieces.size(); ++i)
      added.emplace_back(static_cast<size_t>(std::min(pieces[i], SYNTAX_LINE_REACH)), colour);
    added.back().insert(added.back().end(), tail.begin(), tail.end());
    painted.insert(painted.begin() + (row - first) + 1, added.begin(), added.end());
    for (int64_t r = row; r <= row + breaks; ++r) fit(r);
    return;
  }
  if (breaks == 0) {
    line.erase(line.begin() + static_cast<std::ptrdiff_t>(split),
               line.begin() + static_cast<std::ptrdiff_t>(at(line, end_column)));
    fit(row);
    return;
  }
  const std::vector<uint16_t>& last = painted[static_cast<size_t>(last_row - first)];
  std::vector<uint16_t> tail(last.begin() + static_cast<std::ptrdiff_t>(at(last, end_column)), last.end());
  line.resize(split);
  line.insert(line.end(), tail.begin(), tail.end());
  painted.erase(painted.begin() + (row - first) + 1, painted.begin() + (last_row - first) + 1);
  fit(row);
}

// Edits held back from the tree are made to it before it is read; beyond
// this many they are made at once, so a long run of edits without a
// redraw (a keyboard macro) holds little.
constexpr size_t MOST_EDITS_HELD = 1024;

void edit_tree(SyntaxTree& state) {
  if (state.tree)
    for (const TSInputEdit& edit : state.edits) ts_tree_edit(state.tree, &edit);
  state.edits.clear();
}

TSPoint point_of(int64_t row, int64_t column) { return {static_cast<uint32_t>(row), static_cast<uint32_t>(column)}; }

// Applies a change to the index and the tree; false when it does not fit
// the text the index knows.
bool apply_change(SyntaxTree& state, bool insertion, int64_t row, int offset, std::string_view text) {
  LineIndex& index = state.index;
  int64_t rows = index.rows();
  if (row < 0 || row > rows || offset < 0 || offset > index.length(row)) return false;
  std::vector<int>& pieces = state.pieces;  // the lengths of the text's pieces between line breaks
  pieces.clear();
  size_t start = 0;
  while (true) {
    size_t end = text.find('\r', start);
    if (end == std::string_view::npos) {
      pieces.push_back(static_cast<int>(text.size() - start));
      break;
    }
    pieces.push_back(static_cast<int>(end - start));
    start = end + 1;
  }
  int64_t breaks = static_cast<int64_t>(pieces.size()) - 1;
  uint32_t start_byte = static_cast<uint32_t>(index.offset_of(row, true) + offset);
  TSInputEdit edit{};
  edit.start_byte = start_byte;
  edit.start_point = point_of(row, offset);
  TSPoint far_point = breaks == 0 ? point_of(row, offset + pieces[0]) : point_of(row + breaks, pieces.back());
  uint32_t far_byte = start_byte + static_cast<uint32_t>(text.size());
  if (insertion) {
    int old_length = index.length(row);
    if (breaks == 0) {
      index.set_length(row, old_length + pieces[0]);
    } else {
      index.set_length(row, offset + pieces[0]);
      std::vector<int> added(pieces.begin() + 1, pieces.end());
      added.back() += old_length - offset;
      index.insert_after(row, added);
    }
    edit.old_end_byte = start_byte;
    edit.old_end_point = edit.start_point;
    edit.new_end_byte = far_byte;
    edit.new_end_point = far_point;
  } else {
    if (row + breaks > rows) return false;
    int end_column = static_cast<int>(far_point.column);
    int last_length = index.length(row + breaks);
    if (end_column > last_length) return false;
    index.set_length(row, offset + (last_length - end_column));
    if (breaks > 0) index.erase_after(row, breaks);
    edit.old_end_byte = far_byte;
    edit.old_end_point = far_point;
    edit.new_end_byte = start_byte;
    edit.new_end_point = edit.start_point;
  }
  if (state.tree) {
    state.edits.push_back(edit);
    if (state.edits.size() >= MOST_EDITS_HELD) edit_tree(state);
  }
  state.stale = true;
  move_painted(state, insertion, row, offset, pieces, far_point.column);
  return true;
}

}  // namespace

void note_syntax_change(Buffer& buffer, bool insertion, int64_t line, int offset, std::string_view text) {
  SyntaxTree* state = buffer.syntax.get();
  if (!state || state->lost || state->status != SyntaxStatus::coloured || text.empty()) return;
  if (state->undo_clears != buffer.undo.clears) return;  // made anew at the next refresh
  if (!apply_change(*state, insertion, line - 1, offset, text)) state->lost = true;
}

SyntaxRefresh refresh_syntax(Buffer& buffer, uint64_t line_epoch, uint64_t budget_us, bool parse_edits) {
  SyntaxRefresh result;
  SyntaxTree* state = buffer.syntax.get();
  const Language* language = nullptr;
  if (buffer.syntax_chosen_for == buffer.file_name) {
    if (!state) return result;  // none for this name
    language = state->language;
  } else {
    std::string_view name = language_of_file(buffer.file_name);
    language = name.empty() ? nullptr : language_named(name);
    buffer.syntax_chosen_for = buffer.file_name;
  }
  if (!language) {
    buffer.syntax.reset();
    return result;
  }
  bool made = false;
  if (!state || state->language != language || state->lost || state->undo_clears != buffer.undo.clears) {
    SyntaxStatus before = state ? state->status : SyntaxStatus::coloured;
    buffer.syntax = make_state(buffer, *language);
    state = buffer.syntax.get();
    if (!state) return result;
    made = result.made = true;
    result.became_off = state->status != SyntaxStatus::coloured && before == SyntaxStatus::coloured;
  }
  result.status = state->status;
  if (state->status != SyntaxStatus::coloured) return result;
  if (!made && state->index.text_bytes() > SYNTAX_SIZE_LIMIT) {
    state->status = result.status = SyntaxStatus::too_big;
    result.became_off = true;
    return result;
  }
  if (!state->stale || (!made && !parse_edits)) return result;
  ts_parser_set_timeout_micros(state->parser, budget_us);
  ReadPayload payload{&buffer, state, line_epoch};
  TSInput input{&payload, read_text, TSInputEncodingUTF8};
  edit_tree(*state);
  TSTree* old_tree = state->tree;
  TSTree* tree = ts_parser_parse(state->parser, old_tree, input);
  if (!tree) {
    ts_parser_reset(state->parser);
    state->status = result.status = SyntaxStatus::too_slow;
    result.became_off = true;
    if (old_tree) ts_tree_delete(old_tree);
    state->tree = nullptr;
    return result;
  }
  // Which rows changed colour is found by painting the rows on the screen
  // anew and comparing, not asked of the trees: a predicate (a name in
  // capitals is a constant) can change a colour where the tree's shape
  // stays the same.
  if (old_tree) ts_tree_delete(old_tree);
  state->tree = tree;
  state->stale = false;
  state->painted_stale = true;
  result.parsed = true;
  return result;
}

bool syntax_edits_waiting(const Buffer& buffer) {
  const SyntaxTree* state = buffer.syntax.get();
  return state && state->status == SyntaxStatus::coloured && state->stale && state->tree;
}

const char* syntax_language(const Buffer& buffer) {
  const SyntaxTree* state = buffer.syntax.get();
  return state ? state->language->name : nullptr;
}

std::vector<std::string> syntax_capture_names(const Buffer& buffer) {
  std::vector<std::string> names;
  const SyntaxTree* state = buffer.syntax.get();
  if (!state || !state->query) return names;
  for (uint32_t i = 0; i < ts_query_capture_count(state->query); ++i) {
    uint32_t length = 0;
    const char* name = ts_query_capture_name_for_id(state->query, i, &length);
    names.emplace_back(name, length);
  }
  return names;
}

namespace {

// How far from the line asked last a line is looked for first.
constexpr int64_t NEAR_ROWS = 128;

}  // namespace

int64_t syntax_row_of(Buffer& buffer, const Line* line, uint64_t line_epoch) {
  SyntaxTree* state = buffer.syntax.get();
  if (!state) return -1;
  // Most often near the line asked last (the window's top line, then
  // point's): a short walk out from it, before the search from every line
  // known.
  if (line == buffer.header) return -1;
  if (state->shown_line && state->shown_epoch == line_epoch) {
    if (std::optional<int64_t> away = lines_between(state->shown_line, line, buffer.header, NEAR_ROWS)) {
      state->shown_row += *away;
      state->shown_line = line;
      return state->shown_row;
    }
  }
  struct Cursor {
    Line* at;
    int64_t row;
  };
  std::array<Cursor, 4> ahead{};
  size_t count = 0;
  ahead[count++] = {buffer.first_line(), 0};
  ahead[count++] = {buffer.header->prev, state->index.rows() - 1};
  if (state->anchor_line && state->anchor_epoch == line_epoch) ahead[count++] = {state->anchor_line, state->anchor_row};
  const UndoLog& log = buffer.undo;
  if (log.known_line && log.known_epoch == line_epoch && log.known_line != buffer.header)
    ahead[count++] = {log.known_line, log.known_number - 1};
  // Out from every known line both ways at once, so the nearest finds it.
  std::array<Cursor, 4> behind = ahead;
  for (bool moved = true; moved;) {
    moved = false;
    for (size_t i = 0; i < count; ++i) {
      for (Cursor* cursor : {&ahead[i], &behind[i]}) {
        if (!cursor->at || cursor->at == buffer.header) continue;
        if (cursor->at == line) {
          state->anchor_line = cursor->at;
          state->shown_line = cursor->at;
          state->anchor_row = state->shown_row = cursor->row;
          state->anchor_epoch = state->shown_epoch = line_epoch;
          return cursor->row;
        }
        bool forward = cursor == &ahead[i];
        cursor->at = forward ? cursor->at->next : cursor->at->prev;
        cursor->row += forward ? 1 : -1;
        moved = true;
      }
    }
  }
  return -1;
}

namespace {

// A list of more children than this (a file's functions, a namespace's
// declarations) is not walked by the query: the query would step over
// every child before the screen's rows, on every key.
constexpr uint32_t LONG_LIST = 64;

// The next child of a node after one, found down the tree's balanced
// inner nodes rather than along its children.
TSNode child_after(TSNode parent, TSNode child) {
  uint32_t end = ts_node_end_byte(child);
  TSNode next = ts_node_first_child_for_byte(parent, end);
  if (ts_node_is_null(next) || ts_node_eq(next, child) || ts_node_end_byte(next) <= end) return TSNode{};
  return next;
}

// Runs the query (run(node, from, to)) over the bytes from to to of the
// node's text, splitting it at long lists: patterns that name a long
// list itself go unmatched there, a price highlight queries hardly pay.
template <typename Run>
void visit_rows(TSNode node, uint32_t from, uint32_t to, Run& run) {
  uint32_t start = ts_node_start_byte(node);
  uint32_t end = ts_node_end_byte(node);
  if (start >= from && end <= to) {
    run(node, from, to);
    return;
  }
  if (ts_node_child_count(node) > LONG_LIST) {
    for (TSNode child = ts_node_first_child_for_byte(node, from);
         !ts_node_is_null(child) && ts_node_start_byte(child) < to; child = child_after(node, child))
      visit_rows(child, from, to, run);
    return;
  }
  // A long list among the children: the query runs on the node around it
  // and the list is split.
  uint32_t at = from;
  TSTreeCursor cursor = ts_tree_cursor_new(node);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      TSNode child = ts_tree_cursor_current_node(&cursor);
      if (ts_node_end_byte(child) <= from) continue;
      if (ts_node_start_byte(child) >= to) break;
      if (ts_node_child_count(child) > LONG_LIST) {
        run(node, at, std::min(to, ts_node_start_byte(child)));
        visit_rows(child, from, to, run);
        at = std::max(at, ts_node_end_byte(child));
      }
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
  run(node, at, to);
}

}  // namespace

void paint_syntax_rows(Buffer& buffer, uint64_t line_epoch, int64_t first_row, int count,
                       const std::vector<int>& capture_colours, std::vector<std::vector<uint16_t>>& rows,
                       std::vector<char>* changed) {
  // Rows past count keep their storage for the next paint of more rows:
  // one line painted between two windows' worth frees and makes nothing.
  size_t wanted = static_cast<size_t>(std::max(count, 0));
  if (rows.size() < wanted) rows.resize(wanted);
  for (size_t i = 0; i < wanted; ++i) rows[i].clear();
  if (changed) changed->assign(wanted, 0);
  SyntaxTree* state = buffer.syntax.get();
  if (!state || !state->tree || state->status != SyntaxStatus::coloured) return;
  int64_t total = state->index.rows();
  int64_t last_row = std::min(first_row + count, total);
  if (first_row < 0 || first_row >= last_row) return;
  std::vector<std::vector<uint16_t>>& painted = state->painted;
  bool kept = !state->painted_stale && state->painted_colours == capture_colours && first_row >= state->painted_first &&
              last_row <= state->painted_first + static_cast<int64_t>(painted.size());
  if (kept) {
    for (int64_t row = first_row; row < last_row; ++row)
      rows[static_cast<size_t>(row - first_row)] = painted[static_cast<size_t>(row - state->painted_first)];
    return;
  }
  for (int64_t row = first_row; row < last_row; ++row)
    rows[static_cast<size_t>(row - first_row)].assign(
        static_cast<size_t>(std::min(state->index.length(row), SYNTAX_LINE_REACH)), 0);
  struct Found {
    uint32_t start_row, start_column, end_row, end_column;
    uint32_t size;
    uint32_t pattern;
    int colour;
  };
  edit_tree(*state);
  std::vector<Found> found;
  auto collect = [&](const TSQueryMatch& match) {
    bool checked = false;
    for (uint16_t i = 0; i < match.capture_count; ++i) {
      const TSQueryCapture& capture = match.captures[i];
      int colour = capture.index < capture_colours.size() ? capture_colours[capture.index] : -1;
      if (colour < 0) continue;
      if (!checked) {
        if (!passes(buffer, *state, line_epoch, match)) return;
        checked = true;
      }
      TSPoint start = ts_node_start_point(capture.node);
      TSPoint end = ts_node_end_point(capture.node);
      found.push_back({start.row, start.column, end.row, end.column,
                       ts_node_end_byte(capture.node) - ts_node_start_byte(capture.node), match.pattern_index, colour});
    }
  };
  TSQueryCursor* cursor = ts_query_cursor_new();
  auto run = [&](TSNode node, uint32_t from, uint32_t to) {
    if (from >= to) return;
    ts_query_cursor_set_byte_range(cursor, from, to);
    ts_query_cursor_exec(cursor, state->query, node);
    TSQueryMatch match;
    while (ts_query_cursor_next_match(cursor, &match)) collect(match);
  };
  visit_rows(ts_tree_root_node(state->tree), static_cast<uint32_t>(state->index.offset_of(first_row)),
             static_cast<uint32_t>(state->index.offset_of(last_row)), run);
  ts_query_cursor_delete(cursor);
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.size != b.size ? a.size > b.size : a.pattern < b.pattern;
  });
  for (const Found& f : found) {
    int64_t from_row = std::max<int64_t>(f.start_row, first_row);
    int64_t to_row = std::min<int64_t>(f.end_row, last_row - 1);
    for (int64_t row = from_row; row <= to_row; ++row) {
      std::vector<uint16_t>& bytes = rows[static_cast<size_t>(row - first_row)];
      size_t from = row == f.start_row ? f.start_column : 0;
      size_t to = row == f.end_row ? f.end_column : bytes.size();
      to = std::min(to, bytes.size());
      for (size_t i = from; i < to; ++i) bytes[i] = static_cast<uint16_t>(1 + f.colour);
    }
  }
  // What was painted before for these rows, and kept: rows within the
  // kept ones are painted over, other rows (or any, after a parse) replace
  // them.
  bool same_colours = state->painted_colours == capture_colours;
  bool within = same_colours && !state->painted_stale && !painted.empty() && first_row >= state->painted_first &&
                last_row <= state->painted_first + static_cast<int64_t>(painted.size());
  for (int64_t row = first_row; row < last_row; ++row) {
    int64_t at = row - state->painted_first;
    bool before = same_colours && at >= 0 && at < static_cast<int64_t>(painted.size());
    const std::vector<uint16_t>& now = rows[static_cast<size_t>(row - first_row)];
    if (changed) (*changed)[static_cast<size_t>(row - first_row)] = !before || painted[static_cast<size_t>(at)] != now;
    if (within) painted[static_cast<size_t>(at)] = now;
  }
  if (!within) {
    painted.assign(rows.begin(), rows.begin() + (last_row - first_row));
    state->painted_first = first_row;
    state->painted_colours = capture_colours;
  }
  if (!state->stale) state->painted_stale = false;
}

#endif

}  // namespace bp
