// Cost of the PNG pictures: a flight page as a frame dump or screenshot, and the
// 5 x 6 copy the screenshot key also writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "devices/screen.h"
#include "platform/png/png_file.h"

namespace {

// A page that looks like a flight frame: nested outlines in blues on black.
std::vector<std::uint8_t> flight_like_page() {
  constexpr int width = 320, height = 200;
  std::vector<std::uint8_t> page(width * height, 0);
  for (int box = 0; box < 30; ++box) {
    const int x1 = 150 - box * 5, x2 = 170 + box * 5, y1 = 90 - box * 3, y2 = 110 + box * 3;
    const auto colour = std::uint8_t(box % 2 ? 1 : 9);
    for (int x = x1; x <= x2; ++x) page[y1 * width + x] = page[y2 * width + x] = colour;
    for (int y = y1; y <= y2; ++y) page[y * width + x1] = page[y * width + x2] = colour;
  }
  return page;
}

void write_page(benchmark::State& state) {
  const std::vector<std::uint8_t> page = flight_like_page();
  const std::string path = (std::filesystem::temp_directory_path() / "trench-bench.png").string();
  const int scale_x = int(state.range(0)), scale_y = int(state.range(1));
  for (auto _ : state) {
    platform::png::write_indexed_png(path, page, 320, 200, devices::default_palette,
                                     {.scale_x = scale_x, .scale_y = scale_y, .aspect = {}});
  }
  std::filesystem::remove(path);
}
BENCHMARK(write_page)->Args({1, 1})->Args({5, 6})->Unit(benchmark::kMillisecond);

void read_page(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "trench-bench-read.png").string();
  platform::png::write_indexed_png(path, flight_like_page(), 320, 200, devices::default_palette);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        platform::png::read_png_as_colour_numbers(path, devices::default_palette));
  }
  std::filesystem::remove(path);
}
BENCHMARK(read_page)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
