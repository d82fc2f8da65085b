// The frame loop: its order, its two endings, and what a frame reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/keyboard.h"
#include "flight/steering.h"
#include "flight_recorder.h"
#include "pixel_picture.h"

namespace {

using flight_test::FlightRun;

// The flight without keys: the walls alone end it.
TEST(FlightLoop, FlightWithoutKeysEndsAfterSixtyFiveContacts) {
  FlightRun run;
  ASSERT_EQ(run.run(), FlightRun::End::returned);
  const auto& frames = run.recorder.frames;
  ASSERT_GE(frames.size(), 2u);

  int contacts = 0;
  bool flew_on_at_zero = false;
  for (std::size_t n = 0; n < frames.size(); ++n) {
    contacts += frames[n].frame.contact_count;
    EXPECT_EQ(frames[n].g.shield, 320.0f - 5.0f * static_cast<float>(contacts)) << "frame " << n;
    if (contacts == 64) flew_on_at_zero = n + 1 < frames.size();
  }
  EXPECT_EQ(contacts, 65);
  EXPECT_TRUE(flew_on_at_zero);
  EXPECT_EQ(frames[frames.size() - 2].g.shield, 0.0f);

  // The last frame ends at the game-over test: no read, no score step, no advance draws.
  const auto& last = frames.back();
  const auto completed = static_cast<float>(frames.size() - 1);
  EXPECT_EQ(last.g.shield, -5.0f);
  EXPECT_FALSE(last.frame.read.has_value());
  EXPECT_EQ(last.g.score, completed);
  EXPECT_EQ(run.d.keyboard.reads(), frames.size() - 1);
  EXPECT_EQ(run.recorder.game_overs, std::vector<std::size_t>{frames.size()});  // after it, once
  devices::RandomUnit counter;
  for (std::size_t k = 0; k < 58 + 33 * (frames.size() - 1) + 31; ++k) counter.random_unit();
  EXPECT_EQ(run.d.random.state(), counter.state());
}

TEST(FlightLoop, KeyReadInAFrameMovesTheTrenchInThatFrame) {
  FlightRun plain("", 2), steered("0 right", 2);
  plain.run();
  steered.run();
  const auto &a = plain.recorder.frames, &b = steered.recorder.frames;
  EXPECT_EQ(b[0].frame.read, 0u);
  EXPECT_EQ(b[0].frame.key, devices::keys::right);
  EXPECT_EQ(b[0].frame.corners[0], a[0].frame.corners[0]);  // the picture came first
  for (int i = 1; i <= flight::SECTION_COUNT; ++i)
    EXPECT_EQ(b[0].g.trench_x[i], devices::round_to_single(devices::Real(a[0].g.trench_x[i]) - 1));
  EXPECT_LT(b[1].frame.corners[0], a[1].frame.corners[0]);  // seen in the next picture
}

// Keys struck before the frame that ends the flight stay queued, Esc included.
TEST(FlightLoop, FrameThatEndsTheFlightReadsNoKey) {
  FlightRun plain;
  plain.run();
  const auto last = plain.recorder.frames.size() - 1;

  FlightRun run(std::to_string(last - 1) + " \"a\" esc");
  ASSERT_EQ(run.run(), FlightRun::End::returned);
  EXPECT_EQ(run.recorder.frames.size(), last + 1);  // a non-arrow key changes nothing
  EXPECT_EQ(run.recorder.frames[last - 1].frame.key, "a");
  EXPECT_EQ(run.d.keyboard.queued(), 1);
  EXPECT_EQ(run.d.keyboard.read_key(), devices::keys::esc);
}

TEST(FlightLoop, EscEndsTheProgramAtTheEndOfItsFrame) {
  FlightRun run("2 ext:27\n5 esc");
  ASSERT_EQ(run.run(), FlightRun::End::esc);
  const auto& frames = run.recorder.frames;
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_TRUE(run.recorder.game_overs.empty());              // Esc is no game over
  EXPECT_EQ(frames[2].frame.key, std::string("\0\x1b", 2));  // an extended key is never Esc
  EXPECT_EQ(frames[5].frame.key, devices::keys::esc);
  EXPECT_EQ(frames[5].g.score, 6.0f);
}

TEST(FlightLoop, CtrlBreakEndsTheFlightBeforeTheNextStep) {
  FlightRun run("5 ctrl-break right");
  EXPECT_THROW(run.run(), devices::BreakRequest);
  EXPECT_EQ(run.recorder.frames.size(), 5u);
  EXPECT_EQ(run.game.state.score, 5.0f);
}

TEST(FlightLoop, ScoreStopsCountingAtTwoToTheTwentyFour) {
  FlightRun run("", 2);
  run.run([](flight::Game& game) { game.state.score = 16'777'215; });
  EXPECT_EQ(run.recorder.frames[0].g.score, 16'777'216.0f);
  EXPECT_EQ(run.recorder.frames[1].g.score, 16'777'216.0f);
}

// The flight keeps what the title left on page 0 until the end of the first frame.
TEST(FlightLoop, FirstFrameIsDrawnOverThePageTheTitleLeft) {
  FlightRun run("", 2);
  std::vector<std::uint8_t> shown_corner;  // pixel (319, 199) of every picture shown
  run.platform.on_show(
      [&](const std::uint8_t* pixels, int width, int height, const platform::Palette&,
          platform::Show) { shown_corner.push_back(pixels[(height - 1) * width + width - 1]); });
  run.run([](flight::Game& game) {
    auto& screen = game.devices.screen;
    EXPECT_EQ(screen.active_page(), 0);
    EXPECT_EQ(screen.visible_page(), 1);
    EXPECT_EQ(screen.text_colour(), 2);
    pixel_picture::poison(screen.active_pixels());
  });
  ASSERT_EQ(shown_corner.size(), 2u);
  EXPECT_EQ(shown_corner[0], pixel_picture::poison_byte);
  EXPECT_EQ(shown_corner[1], 0);
}

}  // namespace
