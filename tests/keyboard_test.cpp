#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/devices.h"
#include "platform/headless/headless_platform.h"

namespace {

using platform::parse_tape;
using platform::headless::HeadlessPlatform;
namespace keys = devices::keys;

devices::Ending ending_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const devices::ProgramEnd& end) {
    return end.how;
  }
  ADD_FAILURE() << "the program did not end";
  return devices::Ending::esc;
}

TEST(Keyboard, NonWaitingReadsReturnStrokesInOrderAndCountEveryRead) {
  // Two strokes arrive before read 0; a third before read 3.
  HeadlessPlatform platform(parse_tape("0 right esc\n3 up\n"));
  devices::Devices d(platform);
  const std::vector<std::string> expected = {keys::right, keys::esc, "", keys::up, ""};
  for (const std::string& key : expected) EXPECT_EQ(d.keyboard.read_key(), key);
  EXPECT_EQ(d.keyboard.reads(), 5u);
}

// Strokes 16 to 20 are all dropped, but only the first rings: the others find the bell
// still sounding, and must not queue bells that would hold up the next tone.
TEST(Keyboard, SixteenthStrokeIsDroppedWithOneBell) {
  HeadlessPlatform platform(parse_tape("0 \"abcdefghijklmnopqrst\"\n"));
  devices::Devices d(platform);
  std::string read;
  for (int i = 0; i < 20; ++i) read += d.keyboard.read_key();
  EXPECT_EQ(read, "abcdefghijklmno");
  const auto notes = platform.take_notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].divisor, devices::bell_note.divisor);
  EXPECT_EQ(notes[0].periods, devices::bell_note.periods);
}

TEST(Keyboard, ReadLimitEndsTheRun) {
  HeadlessPlatform platform({}, 2);
  devices::Devices d(platform);
  d.keyboard.read_key();
  d.keyboard.read_key();
  EXPECT_EQ(ending_of([&] { d.keyboard.read_key(); }), devices::Ending::read_limit);
}

// A screen that only a key leaves reads on while strokes are queued or still on the
// tape; the first read that finds neither ends the run, and a break that read
// releases ends it as a break.
TEST(Keyboard, ReadKeyOrEndEndsOnceNoStrokeIsQueuedOrLeft) {
  struct Case {
    const char* name;
    const char* tape;
    std::vector<std::string> keys;  // what the reads return before the end
    bool ends_with_break;
  };
  const Case cases[] = {
      {"no tape", "", {}, false},
      {"queued strokes are read first", "0 \"ab\"\n", {"a", "b"}, false},
      {"a stroke left on the tape holds the screen",
       "0 \"a\"\n3 esc\n",
       {"a", "", "", keys::esc},
       false},
      {"a break released by the last read", "2 ctrl-break\n", {"", ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform(parse_tape(c.tape));
    devices::Devices d(platform);
    for (const std::string& key : c.keys) EXPECT_EQ(d.keyboard.read_key_or_end(), key);
    if (c.ends_with_break) {
      EXPECT_THROW(d.keyboard.read_key_or_end(), devices::BreakRequest);
    } else {
      EXPECT_EQ(ending_of([&] { d.keyboard.read_key_or_end(); }), devices::Ending::tape_end);
    }
  }
}

TEST(Keyboard, WaitingReadTakesTheNextStrokeEarlyWithoutCountingAndEndsWhenTapeRunsOut) {
  HeadlessPlatform platform(parse_tape("100 enter\n"));
  devices::Devices d(platform);
  EXPECT_EQ(d.keyboard.wait_key(), keys::enter);
  EXPECT_EQ(d.keyboard.reads(), 0u);
  EXPECT_EQ(ending_of([&] { d.keyboard.wait_key(); }), devices::Ending::tape_end);
  EXPECT_FALSE(d.keyboard.wait_any_key());
}

TEST(Keyboard, WaitingReadShowsWhatWasDrawnOnTheVisiblePage) {
  HeadlessPlatform platform(parse_tape("0 enter\n"));
  devices::Devices d(platform);
  d.screen.set_screen_mode(7);
  std::vector<platform::Show> shows;
  platform.on_show([&](const std::uint8_t*, int, int, const platform::Palette&,
                       platform::Show why) { shows.push_back(why); });
  d.text.print_text("Name? ", false);
  d.keyboard.wait_key();
  EXPECT_EQ(shows, std::vector{platform::Show::now});
}

TEST(Keyboard, BreakIsAnsweredOnceAtTheNextCheck) {
  HeadlessPlatform platform(parse_tape("1 ctrl-break\n"));
  devices::Devices d(platform);
  d.keyboard.read_key();
  EXPECT_NO_THROW(d.keyboard.check_break());
  d.keyboard.read_key();
  EXPECT_THROW(d.keyboard.check_break(), devices::BreakRequest);
  EXPECT_NO_THROW(d.keyboard.check_break());
}

TEST(Keyboard, BreakDuringAWaitingRead) {
  HeadlessPlatform platform(parse_tape("7 ctrl-break\n8 enter\n"));
  devices::Devices d(platform);
  EXPECT_THROW(d.keyboard.wait_key(), devices::BreakRequest);
}

// The key wait of an ending under way: a break cuts it short instead of ending again.
TEST(Keyboard, WaitAnyKeyNeverEndsTheProgram) {
  HeadlessPlatform platform(parse_tape("0 ctrl-break\n1 ctrl-break\n2 \"x\"\n"));
  devices::Devices d(platform);
  EXPECT_FALSE(d.keyboard.wait_any_key());  // cut short by the break
  EXPECT_FALSE(d.keyboard.wait_any_key());  // and by the second one
  EXPECT_TRUE(d.keyboard.wait_any_key());   // the stroke
  EXPECT_EQ(d.keyboard.queued(), 0);
}

TEST(Keyboard, DiscardPendingDropsQueuedStrokes) {
  HeadlessPlatform platform(parse_tape("0 \"abc\"\n1 \"d\"\n"));
  devices::Devices d(platform);
  EXPECT_EQ(d.keyboard.read_key(), "a");
  d.keyboard.discard_pending();
  EXPECT_EQ(d.keyboard.read_key(), "d");
}

}  // namespace
