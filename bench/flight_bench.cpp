// Where a flight frame's time goes: the trench outlines and the fighter's pixels.
#include <benchmark/benchmark.h>

#include "devices/devices.h"
#include "flight/fighter.h"
#include "flight/flight.h"
#include "flight/trench.h"
#include "platform/headless/headless_platform.h"

namespace {

struct FlightScreen {
  FlightScreen() : d(platform), game(d) {
    d.screen.set_screen_mode(7);
    flight::init_flight(game);
  }
  platform::headless::HeadlessPlatform platform;
  devices::Devices d;
  flight::Game game;
};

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
