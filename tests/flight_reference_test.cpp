// The game's frame loop against the same frames written plainly (the reference in
// tests/support/straightforward_frame.h): a long steered flight, and flights that end in an
// error report or a break mid-frame, must show exactly the same pictures and leave
// exactly the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "devices/errors.h"
#include "devices/program.h"
#include "flight/flight.h"
#include "pilot_platform.h"
#include "platform/forwarding_platform.h"
#include "platform/headless/headless_platform.h"
#include "straightforward_frame.h"

namespace {

using FrameLoop = void (*)(flight::Game&);

// Every picture shown, kept as a hash of its pixels, and what each frame left.
struct Film {
  std::vector<std::size_t> pictures;
  std::vector<flight::GameState> states;
  std::vector<flight::FrameReport> reports;
};

class FilmingPlatform final : public platform::ForwardingPlatform {
 public:
  FilmingPlatform(platform::Platform& inner, Film& film) : ForwardingPlatform(inner), film_(film) {}
  void show(const std::uint8_t* pixels, int width, int height, const platform::Palette& palette,
            platform::Show why) override {
    const std::string_view bytes(reinterpret_cast<const char*>(pixels),
                                 static_cast<std::size_t>(width) * height);
    film_.pictures.push_back(std::hash<std::string_view>{}(bytes));
    ForwardingPlatform::show(pixels, width, height, palette, why);
  }
  // Fails the wall tone of the given number (counted from 0), as a broken speaker would.
  void fail_note(int number) { failing_note_ = number; }
  void speaker_play(platform::Note note) override {
    if (notes_++ == failing_note_) devices::fail(devices::Error::illegal_function_call);
    ForwardingPlatform::speaker_play(note);
  }

 private:
  Film& film_;
  int failing_note_ = -1;
  int notes_ = 0;
};

struct FrameFilm final : flight::FlightObserver {
  explicit FrameFilm(Film& f) : film(f) {}
  void flight_started(flight::Game&) override {}
  void frame_ended(flight::Game& game) override {
    film.states.push_back(game.state);
    film.reports.push_back(game.frame);
  }
  Film& film;
};

// One flight on a fresh flight screen, as the runner's --flight-only starts it.
devices::RunResult fly(platform::Platform& platform, Film& film, FrameLoop loop,
                       tools::PilotPlatform* pilot = nullptr) {
  devices::Devices d(platform);
  FrameFilm observer(film);
  flight::Game game(d, &observer);
  if (pilot != nullptr) pilot->fly(game);
  return devices::run_program(d, [&] {
    d.screen.set_screen_mode(devices::mode_320x200);
    flight::init_flight(game);
    loop(game);
  });
}

void expect_same_films(const Film& game, const Film& reference) {
  ASSERT_EQ(game.pictures.size(), reference.pictures.size());
  for (std::size_t n = 0; n < game.pictures.size(); ++n)
    ASSERT_EQ(game.pictures[n], reference.pictures[n]) << "picture " << n;
  ASSERT_EQ(game.states.size(), reference.states.size());
  for (std::size_t n = 0; n < game.states.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << "frame " << n);
    const flight::GameState &a = game.states[n], &b = reference.states[n];
    ASSERT_EQ(a.trench_x, b.trench_x);
    ASSERT_EQ(a.trench_y, b.trench_y);
    ASSERT_EQ(a.shield, b.shield);
    ASSERT_EQ(a.score, b.score);
    ASSERT_EQ(a.depth, b.depth);
    ASSERT_EQ(a.last_key, b.last_key);
    const flight::FrameReport &r = game.reports[n], &s = reference.reports[n];
    ASSERT_EQ(r.read, s.read);
    ASSERT_EQ(r.contact_count, s.contact_count);
    ASSERT_EQ(r.contacts, s.contacts);
    ASSERT_EQ(r.anchor_y, s.anchor_y);
    ASSERT_TRUE(std::equal(r.corners, r.corners + 4, s.corners));
  }
}

// The pilot keeps the fighter in the trench for the whole flight and presses Esc at its end.
TEST(FlightReference, LongSteeredFlightShowsTheReferencePictures) {
  constexpr int frames = 10'000;
  Film films[2];
  const FrameLoop loops[2] = {flight::flight_loop, bench::straightforward_flight_loop};
  for (int k = 0; k < 2; ++k) {
    tools::PilotPlatform pilot;
    pilot.press_esc_at(frames - 1);
    FilmingPlatform platform(pilot, films[k]);
    EXPECT_EQ(fly(platform, films[k], loops[k], &pilot).outcome, devices::Outcome::esc);
  }
  EXPECT_EQ(films[0].states.size(), static_cast<std::size_t>(frames));
  expect_same_films(films[0], films[1]);
}

// A report drawn on the drawing page after the frame was shown must lie over that frame,
// and a break's over the cleared page.
TEST(FlightReference, ReportsMidFlightLieOverTheReferencePages) {
  const struct {
    const char* name;
    std::string tape;
    int failing_note;
    devices::Outcome outcome;
  } cases[] = {
      {"the first wall tone fails", "", 0, devices::Outcome::error},
      {"a later wall tone fails", "", 7, devices::Outcome::error},
      {"Ctrl+Break in a frame's key read", "12 ctrl-break", -1, devices::Outcome::break_key},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Film films[2];
    const FrameLoop loops[2] = {flight::flight_loop, bench::straightforward_flight_loop};
    for (int k = 0; k < 2; ++k) {
      platform::headless::HeadlessPlatform headless(platform::parse_tape(c.tape));
      FilmingPlatform platform(headless, films[k]);
      platform.fail_note(c.failing_note);
      EXPECT_EQ(fly(platform, films[k], loops[k]).outcome, c.outcome);
    }
    EXPECT_GE(films[0].pictures.size(), 3u) << "the report comes after some frames";
    expect_same_films(films[0], films[1]);
  }
}

}  // namespace
