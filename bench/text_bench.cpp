// The text that every flight frame writes: the score's number text and its cells.
#include <benchmark/benchmark.h>

#include "devices/devices.h"
#include "platform/headless/headless_platform.h"

namespace {

void BM_NumberTextWholeScore(benchmark::State& state) {
  float score = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(devices::number_text(score));
    score = score < 9'999'999 ? score + 1 : 1;
  }
}
BENCHMARK(BM_NumberTextWholeScore);

void BM_NumberTextGeneralReal(benchmark::State& state) {
  float value = 0.1f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(devices::number_text(value));
    value *= 1.001f;
  }
}
BENCHMARK(BM_NumberTextGeneralReal);

// locate_cursor (2, 1) and print_number with a line end, as the frame loop does.
void BM_PrintScore(benchmark::State& state) {
  platform::headless::HeadlessPlatform platform;
  devices::Devices d(platform);
  d.screen.set_screen_mode(devices::mode_320x200, devices::drawing_page, devices::shown_page);
  float score = 123'456;
  for (auto _ : state) {
    d.text.locate_cursor(2, 1);
    d.text.print_number(score, true);
    score += 1;
  }
}
BENCHMARK(BM_PrintScore);

}  // namespace

BENCHMARK_MAIN();
