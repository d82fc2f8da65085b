// The floor under every frame: clearing one page and copying one page, 64,000 bytes
// each in the screen's own page form (a byte per pixel, pages one after another).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

constexpr std::size_t page_bytes = 320 * 200;

inline void page_clear_and_copy(benchmark::State& state) {
  std::vector<std::uint8_t> pages(2 * page_bytes);
  std::uint8_t* const drawn = pages.data();
  std::uint8_t* const shown = pages.data() + page_bytes;
  benchmark::DoNotOptimize(drawn);
  benchmark::DoNotOptimize(shown);
  for (auto _ : state) {
    std::memcpy(shown, drawn, page_bytes);
    benchmark::ClobberMemory();
    std::memset(drawn, 0, page_bytes);
    benchmark::ClobberMemory();
  }
}

}  // namespace bench
