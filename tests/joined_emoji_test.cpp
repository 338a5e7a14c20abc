// The real program in a pseudo-terminal that answers its start-up question
// about emoji widths in each way terminals do, and the columns that follow.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pty_editor.h"

namespace bp {
namespace {

using test::PtyEditor;

// A man, a woman and a girl joined by zero-width joiners: 6 cells where a
// terminal adds up the code points' widths, 2 where it draws clusters whole.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

struct AnswerCase {
  const char* what;
  std::function<std::string(const std::string&)> answer;  // empty: libvterm answers for itself
  int width;                                              // the family's columns that follow
  bool mode_turned_on;
};

std::string replies(const std::string& question, const std::string& mode, const std::string& cursor) {
  return question == "\x1b[6n" ? cursor : mode;
}

TEST(JoinedEmoji, TheTerminalsAnswerSetsTheirWidth) {
  const AnswerCase cases[] = {
      // The mode known and off: turned on, whatever the cursor said before.
      {"mode 2027 supported", [](const std::string& q) { return replies(q, "\x1b[?2027;2$y", "\x1b[2;7R"); }, 2, true},
      {"mode 2027 always on", [](const std::string& q) { return replies(q, "\x1b[?2027;3$y", "\x1b[2;7R"); }, 2, false},
      {"the cursor moved 2 cells", [](const std::string& q) { return replies(q, "\x1b[?2027;0$y", "\x1b[2;3R"); }, 2,
       false},
      {"the cursor moved 6 cells", [](const std::string& q) { return replies(q, "\x1b[?2027;0$y", "\x1b[2;7R"); }, 6,
       false},
      {"no answer at all", [](const std::string&) { return std::string(); }, 6, false},
      {"libvterm's own answers", nullptr, 6, false},
  };
  for (const AnswerCase& c : cases) {
    PtyEditor e;
    e.answer = c.answer;
    ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).find("Brindlepen 3.12") != std::string::npos; })) << c.what;
    e.send(family + "x");
    ASSERT_TRUE(e.row_is(0, family + "x")) << c.what;
    EXPECT_TRUE(e.wait_for([&] { return e.model.cursor_col() == c.width + 1; }))
        << c.what << ": cursor at " << e.model.cursor_col();
    e.send("\x01\x06");  // to the line's start, over the family
    EXPECT_TRUE(e.wait_for([&] { return e.model.cursor_col() == c.width; }))
        << c.what << ": cursor at " << e.model.cursor_col();
    // The probe's cells were cleared before anything was drawn there.
    EXPECT_EQ(e.model.row(1), "") << c.what;
    e.send("\x18\x03y");
    ASSERT_EQ(e.wait_exit(), 0) << c.what;
    size_t on = e.output.find("\x1b[?2027h");
    EXPECT_EQ(on != std::string::npos, c.mode_turned_on) << c.what;
    // Given back as found: off again after the last time it was turned on.
    if (c.mode_turned_on) {
      EXPECT_GT(e.output.rfind("\x1b[?2027l"), e.output.rfind("\x1b[?2027h")) << c.what;
    }
  }
}

TEST(JoinedEmoji, TheQuestionIsNotAskedOutsideUtf8) {
  PtyEditor e(25, 80, {}, false, BRINDLEPEN_BINARY, "C");
  ASSERT_TRUE(e.wait_for([&] { return e.model.row(23).find("Brindlepen 3.12") != std::string::npos; }));
  EXPECT_EQ(e.output.find("\x1b[6n"), std::string::npos);
}

}  // namespace
}  // namespace bp
