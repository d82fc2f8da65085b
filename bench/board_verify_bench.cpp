// The score board's cost of verifying a tape: a whole game of a long steered flight
// replayed by verify_tape (reading the tape, the replay within its bounds, the digest of
// each game), against the same game played by the headless platform alone in the same
// run. Items per second are the flight's frames per second; the ratio of the two times
// is what verification adds to the game itself.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "app/game_run.h"
#include "board/verify.h"
#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "flight/flight.h"
#include "pilot_platform.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr std::uint64_t steered_frames = 20'000;

// A name at the title, then the pilot's steering for the flight (its closing Esc left
// out, so the flight ends when the shield does).
const platform::Tape& game_tape() {
  static const platform::Tape tape = [] {
    tools::PilotPlatform pilot;
    devices::Devices devices(pilot);
    flight::Game game(devices);
    pilot.fly(game);
    pilot.press_esc_at(steered_frames - 1);
    devices::run_program(devices, [&] { cycle::flight_only(game); });
    platform::Tape strokes = pilot.strokes();
    strokes.pop_back();
    strokes.insert(strokes.begin(), {{0, false, "B"}, {0, false, "\r"}});
    return strokes;
  }();
  return tape;
}

platform::MemoryFiles::Files defaults() {
  platform::MemoryFiles::Files files;
  for (const char* name : {"ql.pic", "scores.txt"}) {
    std::ifstream in(std::string(TRENCH_BUILD_SHARE) + "/" + name, std::ios::binary);
    files[name] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

// Counts the frames of the flight.
struct Frames final : flight::FlightObserver {
  std::int64_t count = 0;
  void flight_started(flight::Game&) override {}
  void frame_ended(flight::Game&) override { ++count; }
};

void BM_HeadlessGame(benchmark::State& state) {
  const platform::MemoryFiles::Files files = defaults();
  Frames frames;
  for (auto _ : state) {
    platform::MemoryFiles store(files);
    platform::headless::HeadlessPlatform platform(game_tape(), 1'000'000, &store);
    app::GameRun run(platform, &frames);
    benchmark::DoNotOptimize(run.play(app::Play::cycle));
  }
  state.SetItemsProcessed(frames.count);
}

void BM_VerifyTape(benchmark::State& state) {
  const platform::MemoryFiles::Files files = defaults();
  const std::string text = platform::format_tape(game_tape());
  std::int64_t frames = 0;
  for (auto _ : state) {
    const board::Verdict verdict =
        board::verify_tape(text, files, {1'000'000, std::chrono::seconds(60)});
    if (verdict.games.size() != 1) state.SkipWithError(verdict.reason.c_str());
    frames += verdict.games.empty() ? 0 : verdict.games[0].score + 1;
  }
  state.SetItemsProcessed(frames);
  state.counters["tape_bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_HeadlessGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyTape)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
