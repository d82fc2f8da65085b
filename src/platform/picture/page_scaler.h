// Scaling of a page to its final size in one pass on the CPU: each final pixel along an
// axis is a linear blend of two page pixels (a tap), and a scaling mode says which. Sharp
// scaling's taps are those of the page repeated a whole number of times along each axis
// (nearest neighbour) and then filtered linearly to the final size, which is what the two
// copies would give without the picture in between; smooth scaling filters the page
// itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace platform {

constexpr int blend_one = 256;  // weights are in 1/256

// Where one final pixel along an axis takes its colour from: `weight` of page pixel
// `second` and the rest of page pixel `first`.
struct Tap {
  int first;
  int second;
  int weight;
  friend bool operator==(const Tap&, const Tap&) = default;
};

// The taps of final_side pixels from page_side ones repeated `multiple` times: pixel
// centres of the final side mapped onto the copy, edges clamped.
inline std::vector<Tap> linear_taps(int page_side, int final_side, int multiple) {
  const std::int64_t copy_side = std::int64_t{page_side} * multiple;
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(final_side, 0)));
  for (int i = 0; i < final_side; ++i) {
    // Position on the copy, in 1/blend_one of its pixels: (i + 1/2) * copy / final - 1/2.
    const std::int64_t at =
        std::clamp<std::int64_t>(((2 * i + 1) * copy_side * blend_one / final_side - blend_one) / 2,
                                 0, (copy_side - 1) * blend_one);
    const std::int64_t low = at / blend_one;
    const std::int64_t high = std::min(low + 1, copy_side - 1);
    taps[static_cast<std::size_t>(i)] = {static_cast<int>(low / multiple),
                                         static_cast<int>(high / multiple),
                                         static_cast<int>(at % blend_one)};
  }
  // A blend of a pixel with itself is that pixel.
  for (Tap& tap : taps) {
    if (tap.first == tap.second) tap.weight = 0;
  }
  return taps;
}

// weight/256 of b and the rest of a, channel by channel (alpha opaque).
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = blend_one - weight;
  const std::uint32_t red_blue =
      ((a & 0x00FF'00FFu) * keep + (b & 0x00FF'00FFu) * weight) >> 8 & 0x00FF'00FFu;
  const std::uint32_t green =
      ((a & 0x0000'FF00u) * keep + (b & 0x0000'FF00u) * weight) >> 8 & 0x0000'FF00u;
  return 0xFF00'0000u | red_blue | green;
}

// to[x] = mix(a[x], b[x], weight) for a row. The rows never overlap and are taken in
// blocks of a fixed size, which lets the compiler blend several pixels at once.
inline void mix_rows(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                     std::uint32_t* __restrict to, std::size_t count, std::uint32_t weight) {
  constexpr std::size_t block = 8;
  std::size_t x = 0;
  for (; x + block <= count; x += block) {
    for (std::size_t i = 0; i < block; ++i) to[x + i] = mix(a[x + i], b[x + i], weight);
  }
  for (; x < count; ++x) to[x] = mix(a[x], b[x], weight);
}

// The taps along one axis: final_side pixels from page_side ones.
using TapsFunction = std::vector<Tap> (*)(int page_side, int final_side);

// Scales pages of one size to one final size; the taps are worked out once.
class PageScaler {
 public:
  PageScaler(TapsFunction taps, int page_w, int page_h, int final_w, int final_h)
      : page_w_(page_w),
        columns_(taps(page_w, final_w)),
        rows_(taps(page_h, final_h)),
        rows_across_(2 * columns_.size()) {}

  int final_w() const { return static_cast<int>(columns_.size()); }
  int final_h() const { return static_cast<int>(rows_.size()); }

  // Writes the final picture (opaque ARGB, 0xAARRGGBB) to out, pitch_pixels apart.
  void scale(const std::uint8_t* page, const Palette& palette, std::uint32_t* out,
             std::size_t pitch_pixels) {
    for (std::size_t i = 0; i < argb_.size(); ++i) {
      const Rgb& c = palette[i];
      argb_[i] = 0xFF00'0000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    const std::size_t w = columns_.size();
    // The final rows take from page rows in increasing order, so the two page rows
    // scaled across last are all that is kept (and they stay in the cache).
    cached_[0] = cached_[1] = -1;
    for (std::size_t y = 0; y < rows_.size(); ++y) {
      const Tap& r = rows_[y];
      const std::uint32_t* a = across(page, r.first);
      std::uint32_t* to = out + y * pitch_pixels;
      if (r.weight == 0) {
        std::memcpy(to, a, w * sizeof(std::uint32_t));
        continue;
      }
      const std::uint32_t* b = across(page, r.second);
      mix_rows(a, b, to, w, static_cast<std::uint32_t>(r.weight));
    }
  }

 private:
  // Page row y scaled across to the final width, from the two-row cache.
  const std::uint32_t* across(const std::uint8_t* page, int y) {
    for (std::size_t slot = 0; slot < 2; ++slot) {
      if (cached_[slot] == y) return row_data(slot);
    }
    const std::size_t slot = cached_[0] < cached_[1] ? 0 : 1;  // the older row goes
    cached_[slot] = y;
    std::uint32_t* to = row_data(slot);
    const std::uint8_t* from =
        page + static_cast<std::size_t>(y) * static_cast<std::size_t>(page_w_);
    for (std::size_t x = 0; x < columns_.size(); ++x) {
      const Tap& c = columns_[x];
      const std::uint32_t first = argb_[from[c.first] & 0x0F];
      to[x] = c.weight == 0
                  ? first
                  : mix(first, argb_[from[c.second] & 0x0F], static_cast<std::uint32_t>(c.weight));
    }
    return to;
  }
  std::uint32_t* row_data(std::size_t slot) { return rows_across_.data() + slot * columns_.size(); }

  int page_w_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::array<std::uint32_t, 16> argb_{};
  std::vector<std::uint32_t> rows_across_;  // two page rows scaled across
  std::array<int, 2> cached_{-1, -1};       // the page row in each, -1: none
};

}  // namespace platform
