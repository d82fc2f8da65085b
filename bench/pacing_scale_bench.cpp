// The CPU side of presenting a picture: a page scaled to its final size by each scaling
// mode, at the window's opening size, a whole multiple, and a wide full screen's 4:3 part.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/picture/scale_modes.h"

namespace {

void Scale(benchmark::State& state, const platform::ScaleMode& mode) {
  const int final_w = static_cast<int>(state.range(0));
  const int final_h = static_cast<int>(state.range(1));
  std::vector<std::uint8_t> page(320 * 200);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i / 7 % 16);
  platform::Palette palette{};
  for (std::uint8_t i = 0; i < 16; ++i) palette[i] = {std::uint8_t(16 * i), std::uint8_t(i), 99};
  platform::PageScaler scaler(mode.taps, 320, 200, final_w, final_h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(final_w) * final_h);
  for (auto _ : state) {
    scaler.scale(page.data(), palette, out.data(), static_cast<std::size_t>(final_w));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size() * 4));
}
BENCHMARK_CAPTURE(Scale, sharp, platform::scale_mode_named("sharp"))
    ->Args({960, 720})
    ->Args({1600, 1200})
    ->Args({1440, 1080})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Scale, smooth, platform::scale_mode_named("smooth"))
    ->Args({960, 720})
    ->Args({1440, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
