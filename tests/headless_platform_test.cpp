/*
 * Checks the headless platform, which plays keyboard, clock, speaker and console without any
 * hardware. Keys come from a tape that counts in reads, not in seconds. Shows and sleeps move a
 * virtual clock, and queued notes run out on that same clock, so results do not depend on the
 * speed of the machine. Each test builds its own platform, and so starts at time 0 with nothing
 * queued.
 */
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::InputState;
using platform::Note;
using platform::parse_tape;
using platform::Show;
using platform::headless::HeadlessPlatform;

// Records what the platform delivers, one word per event: the stroke's text, or "break".
struct RecordingSink : platform::InputSink {
  std::vector<std::string> events;
  void key_stroke(std::string_view bytes) override {
    // A two-byte stroke is an extended key and is recorded by its second byte; other strokes are
    // recorded as their text.
    events.push_back(bytes.size() == 2 ? "ext:" + std::to_string(bytes[1]) : std::string(bytes));
  }
  void break_pressed() override { events.push_back("break"); }
  void quit_requested() override { events.push_back("quit"); }
  // Empties the list as it returns it, so each check sees only what was delivered since the last
  // one.
  std::vector<std::string> take() { return std::exchange(events, {}); }
};
using Events = std::vector<std::string>;

TEST(HeadlessKeys, PollReleasesEveryStrokeDueByThatReadInTapeOrder) {
  // The number that opens a tape line is the read at which its strokes fall due. The text "bc" is
  // two strokes and arrives as two events.
  HeadlessPlatform platform(parse_tape("0 \"a\"\n2 \"bc\"\n5 \"d\"\n5 \"e\"\n9 \"f\""));
  RecordingSink sink;
  EXPECT_EQ(platform.poll_input(0, sink), InputState::more);
  EXPECT_EQ(sink.take(), (Events{"a"}));
  platform.poll_input(1, sink);
  EXPECT_EQ(sink.take(), Events{});
  platform.poll_input(6, sink);  // reads 2 and 5 were never polled: both lines are due
  EXPECT_EQ(sink.take(), (Events{"b", "c", "d", "e"}));
  EXPECT_EQ(platform.poll_input(6, sink), InputState::more);
  EXPECT_EQ(sink.take(), Events{});
  // The read that releases the last stroke says that no more will come, and so does
  // every read after it.
  EXPECT_EQ(platform.poll_input(9, sink), InputState::exhausted);
  EXPECT_EQ(platform.poll_input(1000, sink), InputState::exhausted);
  EXPECT_EQ(sink.take(), (Events{"f"}));
}

TEST(HeadlessKeys, WaitReleasesTheNextEntryEarlyThenTapeEnds) {
  HeadlessPlatform platform(parse_tape("100 \"x\" \"y\"\n200 ctrl-break\n300 \"z\""));
  RecordingSink sink;
  platform.poll_input(0, sink);
  EXPECT_EQ(sink.take(), Events{});
  EXPECT_EQ(platform.wait_input(sink), InputState::more);  // one entry, though due at 100
  EXPECT_EQ(sink.take(), (Events{"x"}));
  platform.poll_input(150, sink);  // what a wait released is not released again
  EXPECT_EQ(sink.take(), (Events{"y"}));
  EXPECT_EQ(platform.wait_input(sink), InputState::more);
  EXPECT_EQ(sink.take(), (Events{"break"}));
  // A wait that hands over the last entry still answers more, and only the next wait reports the
  // end. A poll differs: it says exhausted together with the last stroke.
  EXPECT_EQ(platform.wait_input(sink), InputState::more);
  EXPECT_EQ(sink.take(), (Events{"z"}));
  EXPECT_EQ(platform.wait_input(sink), InputState::exhausted);
  EXPECT_EQ(platform.wait_input(sink), InputState::exhausted);
  EXPECT_EQ(sink.take(), Events{});
}

TEST(HeadlessKeys, ReadLimitStopsTheRunBeforeReleasingAnything) {
  // With a limit of 3, reads 0 to 2 are served and read 3 is refused. The Esc is due at that very
  // read, so the empty sink shows that the limit is tested first.
  HeadlessPlatform platform(parse_tape("3 esc"), 3);
  RecordingSink sink;
  EXPECT_EQ(platform.poll_input(2, sink), InputState::more);
  EXPECT_EQ(platform.poll_input(3, sink), InputState::read_limit);
  EXPECT_EQ(sink.take(), Events{});
}

TEST(HeadlessKeys, NoTapeMeansNoKeys) {
  HeadlessPlatform platform;
  RecordingSink sink;
  EXPECT_EQ(platform.poll_input(0, sink), InputState::exhausted);
  EXPECT_EQ(platform.wait_input(sink), InputState::exhausted);
  EXPECT_EQ(sink.take(), Events{});
}

TEST(HeadlessClock, ShowMovesTheClockByItsPacingSlotAndSleepMovesIt) {
  HeadlessPlatform platform;
  std::vector<Show> seen;
  platform.on_show([&](const std::uint8_t*, int, int, const platform::Palette&, Show why) {
    seen.push_back(why);
  });
  const std::uint8_t pixel = 0;
  const platform::Palette palette{};
  platform.show(&pixel, 1, 1, palette, Show::now);
  EXPECT_EQ(platform.now_s(), 0.0);
  platform.show(&pixel, 1, 1, palette, Show::frame);
  EXPECT_DOUBLE_EQ(platform.now_s(), 1.0 / 30);
  platform.show(&pixel, 1, 1, palette, Show::scroll);
  // The slots add up: 1/30 for the frame and 1/60 for the scroll make 0.05 seconds, and the sleep
  // of 0.5 below brings the clock to 0.55.
  EXPECT_DOUBLE_EQ(platform.now_s(), 1.0 / 30 + 1.0 / 60);
  platform.sleep_s(0.5);
  platform.sleep_s(-1);  // a negative sleep does not turn the clock back
  EXPECT_DOUBLE_EQ(platform.now_s(), 0.55);
  EXPECT_EQ(seen, (std::vector<Show>{Show::now, Show::frame, Show::scroll}));
}

// Sleeps are stated in timer periods, the unit in which note lengths are counted.
double periods_s(double periods) { return periods * platform::timer_period_s; }

TEST(HeadlessSpeaker, NotesPlayOneAfterAnotherOnTheVirtualClock) {
  HeadlessPlatform platform;
  EXPECT_EQ(platform.speaker_status().waiting, 0);
  EXPECT_EQ(platform.speaker_status().periods_left, 0);

  platform.speaker_play({5965, 3});
  platform.speaker_play({5965, 4});
  // The waiting count leaves out the note that is playing, and the periods left are those of the
  // playing note alone: 3, not 3 + 4.
  EXPECT_EQ(platform.speaker_status().waiting, 1);
  EXPECT_EQ(platform.speaker_status().periods_left, 3);
  // Whole timer periods stay exact, however the sleep is split.
  platform.sleep_s(periods_s(1));
  platform.sleep_s(periods_s(1));
  EXPECT_EQ(platform.speaker_status().periods_left, 1);
  EXPECT_EQ(platform.speaker_status().waiting, 1);
  platform.sleep_s(periods_s(1.5));  // the second note began when the first ended: no gap
  EXPECT_EQ(platform.speaker_status().waiting, 0);
  // Of the 1.5 periods slept, 1 finished the first note and 0.5 came off the second, which leaves
  // 4 - 0.5 = 3.5. The fraction is compared with a tolerance.
  EXPECT_NEAR(platform.speaker_status().periods_left, 3.5, 1e-9);
  platform.sleep_s(periods_s(3.5));
  EXPECT_EQ(platform.speaker_status().periods_left, 0);

  // A note queued on an idle speaker starts now, not when the last one ended.
  platform.sleep_s(1);
  platform.speaker_play({100, 2});
  EXPECT_EQ(platform.speaker_status().periods_left, 2);
  // A frame slot (about 19.4 periods) plays it out.
  const std::uint8_t pixel = 0;
  platform.show(&pixel, 1, 1, platform::Palette{}, Show::frame);
  EXPECT_EQ(platform.speaker_status().periods_left, 0);
}

TEST(HeadlessSpeaker, StopEmptiesTheQueueButEveryNoteIsLogged) {
  HeadlessPlatform platform;
  platform.speaker_play({5965, 3});
  platform.speaker_play({5965, 3});
  platform.speaker_stop();
  EXPECT_EQ(platform.speaker_status().waiting, 0);
  EXPECT_EQ(platform.speaker_status().periods_left, 0);
  // A note played after a stop starts at once with its full length.
  platform.speaker_play({200, 9});
  EXPECT_EQ(platform.speaker_status().periods_left, 9);

  // The log is separate from the queue, so it still holds the two notes that the stop cut off.
  // Taking it empties it, as the last check shows.
  std::vector<Note> notes = platform.take_notes();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[2].divisor, 200);
  EXPECT_EQ(notes[2].periods, 9u);
  EXPECT_TRUE(platform.take_notes().empty());
}

TEST(HeadlessConsole, CollectsEverythingWritten) {
  HeadlessPlatform platform;
  // The pieces are joined exactly as written: the line end appears only because the second call
  // sends it.
  platform.console_error("File not found");
  platform.console_error("\n");
  EXPECT_EQ(platform.console(), "File not found\n");
}

}  // namespace
