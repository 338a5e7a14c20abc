/*
 * Exercises the kill ring through its low-level helpers and through key commands. kill_start_new
 * opens a series, and kill_save adds one byte at a time at either end of the current slot. Kills
 * in a row share one slot, and a ring of slots is reused once it is full. Yanks insert the current
 * slot a given number of times, yank-pop trades the last copy for the slot before it, cycle_ring
 * passes over empty slots, and clearing empties every slot. In killed text "\r" marks a line
 * break, which a yank turns back into a newline.
 */
#include <gtest/gtest.h>

#include "commands/kill_ring_commands.h"
#include "session.h"
#include "text/kill_ring_ops.h"
#include "text/line_edit.h"

namespace bp {
namespace {

using test::Pos;
using test::Session;

// Saves the bytes in order, so each one joins the tail of the slot.
void kill_forward(Editor& ed, const std::string& text) {
  for (char c : text) ignore(kill_save(ed, KillDirection::forward, static_cast<unsigned char>(c)));
}
// Walks the text from its end, because a backward kill saves the byte nearest point first; the
// slot still reads in text order.
void kill_backward(Editor& ed, const std::string& text) {
  for (auto c = text.rbegin(); c != text.rend(); ++c)
    ignore(kill_save(ed, KillDirection::backward, static_cast<unsigned char>(*c)));
}

TEST(KillRing, SlotsGrowAtBothEndsInReadingOrder) {
  Session s;
  kill_start_new(s.ed);
  kill_backward(s.ed, "second ");
  kill_backward(s.ed, "first ");
  kill_forward(s.ed, "third");
  EXPECT_EQ(s.kill_text(), "first second third");
  const KillSlot& slot = s.ed.kill_ring.current();
  EXPECT_EQ(slot.chunks.size(), 2u);  // a head chunk filled from its end, a tail chunk
  // The three kills are 7 + 6 + 5 = 18 bytes, spread over both chunks.
  EXPECT_EQ(slot.size(), 18);
}

TEST(KillRing, ChunksHold250Bytes) {
  Session s;
  kill_start_new(s.ed);
  // 251 bytes fill one 250-byte chunk and leave 1 byte in a second, hence tail_used of 1.
  kill_forward(s.ed, std::string(251, 'k'));
  EXPECT_EQ(s.ed.kill_ring.current().chunks.size(), 2u);
  EXPECT_EQ(s.ed.kill_ring.current().tail_used, 1);
  EXPECT_EQ(s.kill_text(), std::string(251, 'k'));
}

TEST(KillRing, KillsInARowCollectInOneSlot) {
  Session s({"one two", "three"});
  s.type("C-k C-k C-k");
  // The three kills are the text "one two", the line break and "three", all in one slot; the first
  // series sits at index 1.
  EXPECT_EQ(s.kill_text(), "one two\rthree");
  EXPECT_EQ(s.ed.kill_ring.kill_index, 1);
  s.type("C-f C-k");  // another command in between starts a new series
  EXPECT_EQ(s.ed.kill_ring.kill_index, 2);
}

TEST(KillRing, SeventeenthSeriesOverwritesTheOldest) {
  Session s;
  // Series i lands in slot (i + 1) mod 16: series 15 goes to slot 0, series 16 goes back to slot 1
  // over "k0", and slot 2 still holds "k1".
  for (int i = 0; i < 17; ++i) {
    kill_start_new(s.ed);
    kill_forward(s.ed, std::string(1, 'k').append(std::to_string(i)));
  }
  EXPECT_EQ(s.ed.kill_ring.kill_index, 1);
  EXPECT_EQ(s.kill_text(), "k16");
  EXPECT_EQ(s.ed.kill_ring.slots[2].text(), "k1");
}

TEST(Yank, InsertsTheSlotNTimes) {
  Session s({"xy"});
  kill_start_new(s.ed);
  kill_forward(s.ed, "ab\rc");
  s.ed.point().offset = 1;
  s.type("C-u 3 C-y");
  EXPECT_EQ(s.text(), "xab\ncab\ncab\ncy\n");
  EXPECT_EQ(s.point(), Pos(4, 1));
  EXPECT_EQ(s.ed.kill_ring.yank_size, 4);  // one repetition
  EXPECT_TRUE(s.ed.last_command_flags & CMD_YANK);
}

TEST(Yank, EmptySlotInsertsNothing) {
  Session s({"xy"});
  // With nothing killed, a count of 1 succeeds without changing the text, and a negative count
  // fails.
  EXPECT_EQ(yank(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.text(), "xy\n");
  EXPECT_EQ(yank(s.ed, true, -1), FALSE);
}

TEST(Yank, YankFlagLeavesPointAtTheStart) {
  Session s({"xy"});
  kill_start_new(s.ed);
  kill_forward(s.ed, "ab\rcd");
  s.ed.settings.yankflag = true;
  s.ed.point().offset = 1;
  s.type("C-y");
  EXPECT_EQ(s.text(), "xab\ncdy\n");
  EXPECT_EQ(s.point(), Pos(1, 1));
}

TEST(YankPop, ReplacesTheYankWithTheSlotBefore) {
  Session s({""});
  kill_start_new(s.ed);
  kill_forward(s.ed, "older");
  kill_start_new(s.ed);
  kill_forward(s.ed, "newer");
  s.type("C-u 3 C-y");
  EXPECT_EQ(s.text(), "newernewernewer\n");
  s.type("M-y");  // only the last copy goes
  EXPECT_EQ(s.text(), "newernewerolder\n");
  s.type("M-y");
  EXPECT_EQ(s.text(), "newernewernewer\n");
  s.type("C-b M-y");  // after another command: yanks the current slot
  EXPECT_EQ(s.text(), "newernewernewenewerr\n");
}

TEST(YankPop, AfterAYankFlagYankRemovesTheYankedText) {
  Session s({"<>"});
  kill_start_new(s.ed);
  kill_forward(s.ed, "older");
  kill_start_new(s.ed);
  kill_forward(s.ed, "new");
  s.ed.settings.yankflag = true;
  s.ed.point().offset = 1;
  s.type("C-y");
  EXPECT_EQ(s.text(), "<new>\n");
  s.type("M-y");
  EXPECT_EQ(s.text(), "<older>\n");
}

TEST(CycleRing, StepsBackOverEmptySlots) {
  Session s;
  kill_start_new(s.ed);
  kill_forward(s.ed, "one");
  kill_start_new(s.ed);
  kill_forward(s.ed, "two");
  // Called with false and 1 it leaves "two" current; each later call with true steps to the
  // previous non-empty slot.
  EXPECT_EQ(cycle_ring(s.ed, false, 1), TRUE);
  EXPECT_EQ(s.kill_text(), "two");
  ignore(cycle_ring(s.ed, true, 1));
  EXPECT_EQ(s.kill_text(), "one");
  ignore(cycle_ring(s.ed, true, 1));  // wraps round past the empty slots
  EXPECT_EQ(s.kill_text(), "two");

  ignore(cycle_ring(s.ed, true, 2147483647));  // odd: ends on the other slot, at once
  EXPECT_EQ(s.kill_text(), "one");

  Session single;
  kill_start_new(single.ed);
  kill_forward(single.ed, "only");
  // With only one non-empty slot, any count ends on that slot.
  ignore(cycle_ring(single.ed, true, 3));
  EXPECT_EQ(single.kill_text(), "only");
}

TEST(DeleteKillRing, EmptiesEverySlot) {
  Session s;
  for (int i = 0; i < 5; ++i) {
    kill_start_new(s.ed);
    kill_forward(s.ed, "x");
  }
  int index = s.ed.kill_ring.kill_index;
  s.type("M-C-y");
  EXPECT_EQ(s.message(), "[Kill ring cleared]");
  // Clearing keeps the index where it was.
  EXPECT_EQ(s.ed.kill_ring.kill_index, index);
  for (const KillSlot& slot : s.ed.kill_ring.slots) EXPECT_TRUE(slot.empty());
}

}  // namespace
}  // namespace bp
