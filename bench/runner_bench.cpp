// Speed of headless flights: frames per second of a flight-only run without keys,
// with and without the trace (written to /dev/null).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "cycle/cycle.h"
#include "devices/devices.h"
#include "devices/program.h"
#include "flight/flight.h"
#include "platform/headless/headless_platform.h"
#include "runner/trace_writer.h"

namespace {

// Counts frames, and passes them on to the trace when there is one.
struct FrameCounter final : flight::FlightObserver {
  runner::TraceWriter* trace = nullptr;
  std::int64_t frames = 0;
  void flight_started(flight::Game& game) override {
    if (trace) trace->flight_started(game);
  }
  void frame_ended(flight::Game& game) override {
    ++frames;
    if (trace) trace->frame_ended(game);
  }
};

void fly(benchmark::State& state, bool with_trace) {
  std::FILE* null_file = std::fopen("/dev/null", "wb");
  FrameCounter counter;
  for (auto _ : state) {
    platform::headless::HeadlessPlatform platform;
    devices::Devices devices(platform);
    runner::TraceWriter trace(null_file, platform);
    counter.trace = with_trace ? &trace : nullptr;
    flight::Game game(devices, &counter);
    devices::run_program(devices, [&] { cycle::flight_only(game); });
  }
  std::fclose(null_file);
  state.SetItemsProcessed(counter.frames);  // items per second: frames per second
}

void BM_FlightOnly(benchmark::State& state) { fly(state, false); }
void BM_FlightOnlyWithTrace(benchmark::State& state) { fly(state, true); }
BENCHMARK(BM_FlightOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlightOnlyWithTrace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
