// The text layer on its own: a text state with one buffer shown in one
// window, no terminal, no display, no command loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/buffers.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"
#include "text/text_state.h"

namespace bp {
namespace {

// Fixture that wires the text layer to nothing but itself: messages and beeps are recorded, and
// one buffer named "main" is shown in one hand-built window whose point and top line start on the
// buffer's header line.
struct TextOnly {
  TextState ts;
  std::vector<std::string> messages;
  int beeps = 0;

  TextOnly() {
    ts.show_message = [this](std::string_view text, bool) { messages.emplace_back(text); };
    ts.beep = [this] { ++beeps; };
    Buffer* buffer = find_buffer(ts, "main", true, 0);
    auto* screen = new Screen;
    auto* window = new Window;
    window->buffer = buffer;
    window->top_line = buffer->header;
    window->point = {buffer->header, 0};
    // The buffer is counted as shown in the one window built here.
    buffer->window_count = 1;
    screen->first_window = screen->current_window = window;
    ts.first_screen = screen;
    ts.current_window = window;
    ts.current_buffer = buffer;
  }
  Buffer& buffer() { return *ts.current_buffer; }
  Position& point() { return ts.point(); }
  // The kill ring's current slot, with line breaks given back as '\r', the same form insert_text
  // takes.
  std::string kill_text() { return ts.kill_ring.current().text(); }
};

TEST(TextState, InsertAndDeleteAcrossLinesMoveMarksAndFeedTheKillRing) {
  TextOnly t;
  // '\r' splits the inserted text into lines; text() ends every line, the last included, with
  // "\n".
  ASSERT_EQ(insert_text(t.ts, "one\rtwo\rthree"), TRUE);
  EXPECT_EQ(t.buffer().text(), "one\ntwo\nthree\n");
  EXPECT_TRUE(t.buffer().flags & BUFFER_CHANGED);
  Line* second = t.buffer().first_line()->next;
  Window& window = *t.ts.current_window;
  window.marks[0] = {second->next, 2};       // "th|ree"
  t.point() = {t.buffer().first_line(), 2};  // "on|e"

  kill_start_new(t.ts);
  // From "on|e", six characters are 'e', the break, "two" and the break, so "on" and "three" join.
  // The mark at offset 2 of "three" moves to 2 + 2 = 4.
  ASSERT_EQ(delete_chars(t.ts, 6, true), TRUE);  // "e", the break, "two", the break
  EXPECT_EQ(t.buffer().text(), "onthree\n");
  EXPECT_EQ(t.kill_text(), "e\rtwo\r");
  EXPECT_EQ(window.marks[0], (Position{t.buffer().first_line(), 4}));

  // No new kill series is started, so the two characters "on" before point are put in front of
  // "e\rtwo\r". Point drops to 0, and the mark drops from 4 to 2.
  ASSERT_EQ(delete_chars(t.ts, -2, true), TRUE);  // backward: goes in front
  EXPECT_EQ(t.buffer().text(), "three\n");
  EXPECT_EQ(t.kill_text(), "one\rtwo\r");
  EXPECT_EQ(t.point(), (Position{t.buffer().first_line(), 0}));
  EXPECT_EQ(window.marks[0], (Position{t.buffer().first_line(), 2}));
  // Point is already at the start of the first line. The failure is silent, which the empty
  // message list confirms.
  EXPECT_EQ(delete_chars(t.ts, -1, false), FALSE);  // nothing before the first line
  EXPECT_TRUE(t.messages.empty());
}

TEST(TextState, RefusalsAndShortMemoryReachTheUserThroughTheNotifier) {
  TextOnly t;
  t.buffer().modes |= MODE_VIEW;
  EXPECT_EQ(linsert(t.ts, 1, 'x'), FALSE);
  EXPECT_EQ(t.buffer().text(), "");
  EXPECT_EQ(t.beeps, 1);
  ASSERT_EQ(t.messages.size(), 1u);
  EXPECT_EQ(t.messages.back(), "[Key illegal in VIEW mode]");

  // Only 1 MiB is reported free, too little for a million lines.
  t.ts.memory_available = [] { return int64_t{1} << 20; };
  EXPECT_FALSE(room_for_lines(t.ts, 1'000'000));
  EXPECT_EQ(t.messages.back(), "%Out of memory");
}

TEST(TextState, KillsInARowAppendOrPrependAndTheRingKeepsSixteen) {
  TextOnly t;
  // Runs one kill command. Forward text is saved byte by byte in order, backward text from its
  // last byte. The flags then roll over the way the command loop would roll them, so the next call
  // counts as following a kill.
  auto kill = [&](const std::string& text, KillDirection direction) {
    kill_begin(t.ts);
    if (direction == KillDirection::forward) {
      for (char c : text) ASSERT_EQ(kill_save(t.ts, direction, static_cast<unsigned char>(c)), bp::TRUE);
    } else {
      for (auto c = text.rbegin(); c != text.rend(); ++c)
        ASSERT_EQ(kill_save(t.ts, direction, static_cast<unsigned char>(*c)), bp::TRUE);
    }
    t.ts.last_command_flags = t.ts.this_command_flags;
    t.ts.this_command_flags = 0;
  };
  kill("middle", KillDirection::forward);
  kill(" end", KillDirection::forward);
  kill("start ", KillDirection::backward);
  EXPECT_EQ(t.kill_text(), "start middle end");

  // A command that kills nothing in between starts a new series.
  t.ts.last_command_flags = 0;
  // Clearing the flags after each call makes every number its own series, each taking a fresh
  // slot.
  for (int series = 1; series <= KILL_SLOTS; ++series) {
    kill(std::to_string(series), KillDirection::forward);
    t.ts.last_command_flags = 0;
  }
  EXPECT_EQ(t.kill_text(), "16");
  std::vector<std::string> kept;
  for (const KillSlot& slot : t.ts.kill_ring.slots) kept.push_back(slot.text());
  // The sixteenth new series took the oldest slot; the fifteen before it stay.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "start middle end"), 0);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "1"), 1);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), ""), 0);
}

TEST(TextState, ADeletedBufferIsForgottenByTheLayersAbove) {
  TextOnly t;
  Buffer* other = find_buffer(t.ts, "other", true, 0);
  ASSERT_NE(other, nullptr);
  std::vector<std::string> forgotten;
  // The hook records each buffer that is actually deleted. The refused deletion below must not
  // call it.
  t.ts.forget_buffer = [&](Buffer& buffer) { forgotten.push_back(buffer.name); };
  EXPECT_EQ(delete_buffer_record(t.ts, t.buffer()), FALSE);  // shown in the window
  EXPECT_EQ(t.messages.back(), "Buffer is being displayed");
  EXPECT_EQ(delete_buffer_record(t.ts, *other), TRUE);
  EXPECT_EQ(forgotten, std::vector<std::string>{"other"});
  // Looking "other" up without creating it finds nothing once it is deleted.
  EXPECT_EQ(find_buffer(t.ts, "other", false, 0), nullptr);
}

}  // namespace
}  // namespace bp
