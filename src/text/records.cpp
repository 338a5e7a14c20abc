/*
 * Keeps lines in large blocks mapped at an alignment equal to their size and handed out by bumping
 * an offset. Each block counts its live lines and goes back to the system only when it is both
 * empty and no longer the one the pool fills. A line's text sits after its node until it outgrows
 * that room; it then moves to malloc storage described by an Outside record, and the node stays
 * where it is. Buffers own a ring of lines around a header node allocated by itself, plus the
 * chains narrowing hid. Screens own their window lists.
 */
#include "text/records.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "system/os.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINDLEPEN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BRINDLEPEN_ASAN 1
#endif
#ifdef BRINDLEPEN_ASAN
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace bp {

// Index i names mode bit 1 << i, from WRAP (0x0001) to REP (0x0200).
const char* const mode_names[MODE_COUNT] = {"WRAP", "CMODE", "SPELL", "EXACT", "VIEW",
                                            "OVER", "MAGIC", "CRYPT", "ASAVE", "REP"};

const char* const colour_names[COLOUR_COUNT] = {"BLACK", "RED",      "GREEN", "YELLOW", "BLUE",   "MAGENTA",
                                                "CYAN",  "GREY",     "GRAY",  "LRED",   "LGREEN", "LYELLOW",
                                                "LBLUE", "LMAGENTA", "LCYAN", "WHITE"};

// A block starts with this header; lines follow it. Blocks are aligned to
// their size, so a line finds its block from its own address.
struct LinePool::Block {
  int64_t live = 0;      // lines made here and not destroyed
  bool current = false;  // the pool still makes lines here
  size_t filled = 0;     // bytes given out, the header included
};

std::optional<int64_t> lines_between(const Line* from, const Line* line, const Line* header, int64_t most) {
  const Line* ahead = from;
  const Line* behind = from;
  for (int64_t step = 0; step <= most; ++step) {
    if (ahead == line) return step;
    if (behind == line) return -step;
    bool moved = false;
    // The walker ahead may land on the header but goes no further, and the walker behind never
    // steps onto it.
    if (ahead != header) {
      ahead = ahead->next;
      moved = true;
    }
    if (behind->prev != header) {
      behind = behind->prev;
      moved = true;
    }
    // Both ends of the ring have been reached, so line is not in it.
    if (!moved) break;
  }
  return std::nullopt;
}

namespace {

// It must be a power of two: release finds a node's block by masking its address.
constexpr size_t BLOCK_SIZE = size_t{1} << 20;

// Rounds up to a multiple of 8, so 13 becomes 16, keeping every node's pointers aligned.
size_t round_up(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

}  // namespace

// Lines still alive keep their block mapped after the pool is gone; the last release unmaps it.
LinePool::~LinePool() {
  if (!current_) return;
  current_->current = false;
  if (current_->live == 0) unmap_memory(current_, BLOCK_SIZE);
}

// The new block is mapped before the old one is retired, so a failed mapping leaves the pool as it
// was. A retired block that still holds lines stays mapped until its last line is released.
void* LinePool::allocate(size_t bytes) noexcept {
  bytes = round_up(bytes);
  if (!current_ || current_->filled + bytes > BLOCK_SIZE) {
    void* memory = map_memory(BLOCK_SIZE, BLOCK_SIZE);
    if (!memory) return nullptr;
    if (current_) {
      current_->current = false;
      if (current_->live == 0) unmap_memory(current_, BLOCK_SIZE);
    }
    ASAN_UNPOISON_MEMORY_REGION(memory, sizeof(Block));
    current_ = new (memory) Block;
    current_->current = true;
    // The header takes the first rounded bytes of the block, and nodes follow it.
    current_->filled = round_up(sizeof(Block));
  }
  void* node = reinterpret_cast<char*>(current_) + current_->filled;
  ASAN_UNPOISON_MEMORY_REGION(node, bytes);  // the system may give back memory that was poisoned
  current_->filled += bytes;
  ++current_->live;
  return node;
}

void LinePool::release(void* node) noexcept {
  // Under AddressSanitizer a destroyed node may not be touched again, as if
  // it had been freed by itself.
  ASAN_POISON_MEMORY_REGION(node, sizeof(Line));
  // Clearing the low 20 bits of the address gives the start of the block the node came from.
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(node) & ~(uintptr_t{BLOCK_SIZE} - 1));
  // The block being filled stays mapped even when empty, so later nodes can still be made in it.
  if (--block->live == 0 && !block->current) unmap_memory(block, BLOCK_SIZE);
}

// A node and text together over LARGEST get no room in the block; grow then gives the text malloc
// storage. The word starts with 0 bytes used and the room in its upper bits.
Line* Line::create(LinePool& pool, int size) noexcept {
  if (size < 0) return nullptr;
  size_t room = static_cast<size_t>(size);
  bool fits = sizeof(Line) + room <= LinePool::LARGEST;
  void* memory = pool.allocate(sizeof(Line) + (fits ? room : 0));
  if (!memory) return nullptr;
  Line* line = new (memory) Line;
  line->word_ = INLINE | (static_cast<uint64_t>(fits ? room : 0) << 32);
  // A line larger than a block holds keeps its text in storage of its own.
  if (!fits && !line->grow(size)) {
    destroy(line);
    return nullptr;
  }
  return line;
}

// The STANDALONE bit tells destroy to free the node with operator delete rather than return it to
// a pool.
Line* Line::create_standalone() noexcept {
  void* memory = ::operator new(sizeof(Line), std::nothrow);
  if (!memory) return nullptr;
  Line* line = new (memory) Line;
  line->word_ = INLINE | STANDALONE;
  return line;
}

// If the node or its record cannot be made, text stays with the caller.
Line* Line::adopt(LinePool& pool, unsigned char* text, int used, int capacity) noexcept {
  Line* line = create(pool, 0);
  if (!line) return nullptr;
  auto* outside = new (std::nothrow) Outside{text, used, capacity, false};
  if (!outside) {
    destroy(line);
    return nullptr;
  }
  // An Outside made by new is at least pointer-aligned, so bit 0 is clear and the line no longer
  // reads as inline.
  line->word_ = reinterpret_cast<uint64_t>(outside);
  return line;
}

void Line::destroy(Line* line) noexcept {
  if (!line) return;
  // Read first, because in the outside form the flag lives in the record deleted below.
  bool alone = line->standalone();
  if (!line->inline_form()) {
    std::free(line->outside()->text);
    delete line->outside();
  }
  line->~Line();
  if (alone) ::operator delete(line);
  else LinePool::release(line);
}

void Line::set_used(int used) noexcept {
  if (inline_form()) word_ = (word_ & ~(uint64_t{0x7FFFFFFF} << 1)) | (static_cast<uint64_t>(used) << 1);
  else outside()->used = used;
}

// Growing from capacity 100 to 110 gives 150. An inline line copies its used bytes into a new
// malloc block and keeps its now unused inline room; a line already outside is reallocated.
bool Line::grow(int64_t size) noexcept {
  int capacity = this->size();
  if (size <= capacity) return true;
  // used and capacity are int, so no line can pass INT_MAX.
  if (size > INT_MAX) return false;
  // Half as much again each time, so a line of any length costs constant
  // time per byte typed into it; never less than what was asked.
  int64_t wanted = std::min<int64_t>(std::max<int64_t>(size, capacity + capacity / 2), INT_MAX);
  if (!inline_form()) {
    // Storage of its own grows where it lies when it can (large blocks are remapped, not copied).
    auto* bigger = static_cast<unsigned char*>(std::realloc(outside()->text, static_cast<size_t>(wanted)));
    if (!bigger) return false;
    outside()->text = bigger;
    outside()->capacity = static_cast<int>(wanted);
    return true;
  }
  auto* bigger = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(wanted)));
  if (!bigger) return false;
  // The standalone flag moves into the record, so destroy still frees the node the right way.
  auto* moved = new (std::nothrow) Outside{bigger, used(), static_cast<int>(wanted), standalone()};
  if (!moved) {
    std::free(bigger);
    return false;
  }
  if (moved->used > 0) std::memcpy(bigger, text(), static_cast<size_t>(moved->used));
  word_ = reinterpret_cast<uint64_t>(moved);
  return true;
}

// The header links to itself, which is an empty ring. Point starts on it.
Buffer::Buffer() : header(Line::create_standalone()) {
  if (!header) throw std::bad_alloc();
  header->next = header;
  header->prev = header;
  point.line = header;
}

namespace {

// The hidden chains end in a null next, unlike the ring.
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
  journal.hidden_above = 0;
  flags &= ~BUFFER_NARROWED;
}

// The ring is walked up to the header, which is freed last because the loop stops at it.
Buffer::~Buffer() {
  wipe(crypt_key);
  drop_hidden_lines();
  Line* line = header->next;
  while (line != header) {
    Line* next = line->next;
    Line::destroy(line);
    line = next;
  }
  Line::destroy(header);
}

// An empty buffer gives "".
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

// With point two lines below top_line the count is 2. When point is not at or below the top, the
// walk runs to the header.
int lines_above_point(const Window& window) {
  int count = 0;
  for (const Line* line = window.top_line; line != window.point.line && line != window.buffer->header;
       line = line->next)
    ++count;
  return count;
}

// Counting runs to the header when target is not met, so a line outside the buffer numbers the
// lines plus 1.
int line_number(const Buffer& buffer, const Line* target) {
  int number = 1;
  for (const Line* line = buffer.first_line(); line != target && line != buffer.header; line = line->next) ++number;
  return number;
}

}  // namespace bp
