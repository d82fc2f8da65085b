// Where a flight frame's time goes: one whole frame of the real frame loop against
// the floor of one page clear and one page copy, against the least the frame's own
// pictures take to store, and against the same frame written plainly; and the frame's
// drawing steps.
#include <benchmark/benchmark.h>

#include "devices/devices.h"
#include "flight/fighter.h"
#include "flight/flight.h"
#include "flight/trench.h"
#include "page_floor.h"
#include "pilot_platform.h"
#include "platform/headless/headless_platform.h"
#include "store_bound_frame.h"
#include "straightforward_frame.h"

namespace {

struct FlightScreen {
  FlightScreen() : d(platform), game(d) {
    d.screen.set_screen_mode(devices::mode_320x200);
    flight::init_flight(game);
  }
  platform::headless::HeadlessPlatform platform;
  devices::Devices d;
  flight::Game game;
};

void BM_PageClearAndCopy(benchmark::State& state) { bench::page_clear_and_copy(state); }
BENCHMARK(BM_PageClearAndCopy);

// Thrown from the frame observer once the benchmark has timed enough frames.
struct FramesTimed {};

// Times the frame loop from the inside: every frame end is one iteration.
struct FrameClock final : flight::FlightObserver {
  explicit FrameClock(benchmark::State& s) : state(s) {}
  void flight_started(flight::Game&) override {}
  void frame_ended(flight::Game& game) override {
    contacts += game.frame.contact_count;
    if (!state.KeepRunning()) throw FramesTimed{};
  }
  benchmark::State& state;
  std::int64_t contacts = 0;
};

// Whole frames of a frame loop, all thirteen steps, on the headless devices, with the
// pilot steering so that the trench stays around the fighter as in a good player's
// flight. Should the shield still give out, a new flight starts outside the timing.
void time_frames(benchmark::State& state, void (*frame_loop)(flight::Game&)) {
  tools::PilotPlatform platform;
  devices::Devices d(platform);
  FrameClock clock(state);
  flight::Game game(d, &clock);
  platform.fly(game);
  d.screen.set_screen_mode(devices::mode_320x200);
  flight::init_flight(game);
  std::int64_t flights_lost = 0;
  try {
    for (;;) {
      frame_loop(game);
      ++flights_lost;
      state.PauseTiming();
      flight::init_flight(game);
      state.ResumeTiming();
    }
  } catch (const FramesTimed&) {
  }
  state.counters["contacts_per_frame"] =
      benchmark::Counter(double(clock.contacts), benchmark::Counter::kAvgIterations);
  state.counters["flights_lost"] = double(flights_lost);
}

// The game's own frame loop.
void BM_FlightFrame(benchmark::State& state) { time_frames(state, flight::flight_loop); }
BENCHMARK(BM_FlightFrame);

// The same frames written plainly: the reference the game's frame is measured against.
void BM_StraightforwardFrame(benchmark::State& state) {
  time_frames(state, bench::straightforward_flight_loop);
}
BENCHMARK(BM_StraightforwardFrame);

// The store-bound limit: the pictures of the flight the frame benchmark flies, each
// stored as one clear and its runs of colour. Every rebuilt page is checked against
// the filmed picture, byte for byte, before and after the timing.
void BM_StoreBoundFrame(benchmark::State& state) {
  constexpr int pictures = 16;
  constexpr int frames_apart = 401;
  using bench::ColourRun;
  using bench::PictureRuns;
  const std::vector<PictureRuns> film = bench::film_pilot_flight(pictures, frames_apart);
  std::vector<std::uint8_t> page(bench::page_bytes);
  const auto rebuilt_exactly = [&] {
    for (const PictureRuns& picture : film) {
      bench::store_picture(page.data(), page.size(), picture);
      if (page != picture.pixels) return false;
    }
    return true;
  };
  if (!rebuilt_exactly()) state.SkipWithError("a rebuilt picture differs from the frame's");
  std::size_t next = 0;
  for (auto _ : state) {
    bench::store_picture(page.data(), page.size(), film[next]);
    benchmark::ClobberMemory();
    next = next + 1 == film.size() ? 0 : next + 1;
  }
  if (!rebuilt_exactly()) state.SkipWithError("a rebuilt picture differs from the frame's");
  double coloured = 0, runs = 0;
  for (const PictureRuns& picture : film) {
    coloured += double(picture.singles.size());
    for (const auto& runs_of_a_class : picture.runs) {
      runs += double(runs_of_a_class.size());
      for (const ColourRun& run : runs_of_a_class) coloured += run.length;
    }
  }
  state.counters["coloured_bytes"] = coloured / double(film.size());
  state.counters["longer_runs"] = runs / double(film.size());
}
BENCHMARK(BM_StoreBoundFrame);

void BM_DrawTrench(benchmark::State& state) {
  FlightScreen s;
  for (auto _ : state) flight::draw_trench(s.game);
}
BENCHMARK(BM_DrawTrench);

void BM_DrawFighter(benchmark::State& state) {
  FlightScreen s;
  for (auto _ : state) flight::draw_fighter(s.game);
}
BENCHMARK(BM_DrawFighter);

void BM_AdvanceTrench(benchmark::State& state) {
  FlightScreen s;
  for (auto _ : state) flight::advance_trench(s.game);
}
BENCHMARK(BM_AdvanceTrench);

}  // namespace

BENCHMARK_MAIN();
