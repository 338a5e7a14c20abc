#include "text/records.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bp {

const char* const mode_names[MODE_COUNT] = {"WRAP", "CMODE", "SPELL", "EXACT", "VIEW",
                                            "OVER", "MAGIC", "CRYPT", "ASAVE", "REP"};

const char* const colour_names[COLOUR_COUNT] = {
    "BLACK", "RED",  "GREEN", "YELLOW", "BLUE",    "MAGENTA",  "CYAN",  "GREY",
    "GRAY",  "LRED", "LGREEN", "LYELLOW", "LBLUE", "LMAGENTA", "LCYAN", "WHITE"};

Line* Line::create(int size) noexcept {
  if (size < 0) return nullptr;
  void* block = ::operator new(sizeof(Line) + static_cast<size_t>(size), std::nothrow);
  if (!block) return nullptr;
  Line* line = new (block) Line;
  line->capacity = size;
  line->text = line->inline_text();
  return line;
}

Line* Line::adopt(unsigned char* text, int used, int capacity) noexcept {
  Line* line = create(0);
  if (!line) return nullptr;
  line->text = text;
  line->used = used;
  line->capacity = capacity;
  return line;
}

void Line::destroy(Line* line) noexcept {
  if (!line) return;
  if (line->text != line->inline_text()) std::free(line->text);
  line->~Line();
  ::operator delete(line);
}

bool Line::grow(int64_t size) noexcept {
  if (size <= capacity) return true;
  if (size > INT_MAX) return false;
  // Half as much again each time, so a line of any length costs constant
  // time per byte typed into it; never less than what was asked.
  int64_t wanted = std::min<int64_t>(std::max<int64_t>(size, capacity + capacity / 2), INT_MAX);
  unsigned char* bigger = nullptr;
  if (text != inline_text()) {
    // Storage of its own grows where it lies when it can (large blocks are remapped, not copied).
    bigger = static_cast<unsigned char*>(std::realloc(text, static_cast<size_t>(wanted)));
    if (!bigger) return false;
  } else {
    bigger = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(wanted)));
    if (!bigger) return false;
    if (used > 0) std::memcpy(bigger, text, static_cast<size_t>(used));
  }
  text = bigger;
  capacity = static_cast<int>(wanted);
  return true;
}

Buffer::Buffer() : header(Line::create(0)) {
  if (!header) throw std::bad_alloc();
  header->next = header;
  header->prev = header;
  point.line = header;
}

namespace {

void destroy_chain(Line* line) {
  while (line) {
    Line* next = line->next;
    Line::destroy(line);
    line = next;
  }
}

}  // namespace

void Buffer::drop_hidden_lines() {
  destroy_chain(narrowed_top);
  destroy_chain(narrowed_bottom);
  narrowed_top = narrowed_bottom = nullptr;
  flags &= ~BUFFER_NARROWED;
}

Buffer::~Buffer() {
  drop_hidden_lines();
  Line* line = header->next;
  while (line != header) {
    Line* next = line->next;
    Line::destroy(line);
    line = next;
  }
  Line::destroy(header);
}

std::string Buffer::text() const {
  std::string out;
  for (Line* line = header->next; line != header; line = line->next) {
    out += line->str();
    out += '\n';
  }
  return out;
}

int Buffer::line_count() const {
  int count = 0;
  for (Line* line = header->next; line != header; line = line->next) ++count;
  return count;
}

Screen::~Screen() {
  Window* window = first_window;
  while (window) {
    Window* next = window->next;
    delete window;
    window = next;
  }
}

int line_number(const Buffer& buffer, const Line* target) {
  int number = 1;
  for (const Line* line = buffer.first_line(); line != target && line != buffer.header; line = line->next) ++number;
  return number;
}

}  // namespace bp
