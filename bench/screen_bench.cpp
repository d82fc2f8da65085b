// The drawing of one flight frame against the floor it cannot beat: one memset and
// one memcpy of a page.
#include <benchmark/benchmark.h>

#include "devices/screen.h"
#include "page_floor.h"
#include "platform/headless/headless_platform.h"

namespace {

void PageFillAndCopy(benchmark::State& state) { bench::page_clear_and_copy(state); }
BENCHMARK(PageFillAndCopy);

// Squares 14 units across at depth i * i / 100 around a slightly wandering centre,
// as the trench draws them.
void draw_sections(devices::GraphicsScreen& screen) {
  for (int i = 1; i <= 30; ++i) {
    const devices::Real depth = devices::Real(i) * i / 100, wander = 0.3L * i;
    screen.draw_box((wander - 7) * depth + 160, (-wander - 7) * depth + 100,
                    (wander + 7) * depth + 160, (-wander + 7) * depth + 100, 1 + i % 2 * 8);
  }
}

// Thirty section outlines from far (small, centred) to near (larger than the screen),
// the shield bar, 493 fighter pixels, the copy onto the shown page and the clear.
void FlightFrame(benchmark::State& state) {
  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen(platform);
  screen.set_screen_mode(devices::mode_320x200, devices::drawing_page, devices::shown_page);
  for (auto _ : state) {
    draw_sections(screen);
    screen.fill_box(10, 1, 210, 6, 12);
    screen.draw_box(9, 0, 211, 7, 15);
    for (int p = 0; p < 493; ++p)
      screen.plot_point(136 + p % 48 + 0.25L, 120 + p / 48 + 0.5L, p % 16);
    screen.copy_page(devices::drawing_page, devices::shown_page);
    screen.fill_box(0, 0, 320, 200, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FlightFrame);

void SectionOutlines(benchmark::State& state) {
  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen(platform);
  screen.set_screen_mode(devices::mode_320x200, devices::drawing_page, devices::shown_page);
  for (auto _ : state) {
    draw_sections(screen);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SectionOutlines);

void PlotPoints(benchmark::State& state) {
  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen(platform);
  screen.set_screen_mode(devices::mode_320x200, devices::drawing_page, devices::shown_page);
  for (auto _ : state) {
    for (int p = 0; p < 493; ++p)
      screen.plot_point(136 + p % 48 + 0.25L, 120 + p / 48 + 0.5L, p % 16);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlotPoints);

}  // namespace

BENCHMARK_MAIN();
