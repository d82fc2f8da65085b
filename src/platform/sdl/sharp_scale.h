// Sharp scaling of a page to its final size in one pass on the CPU: the page repeated
// a whole number of times along each axis (nearest neighbour), then filtered linearly
// to the final size, so pixels stay crisp and every page row is equally tall. The
// result is what a nearest-neighbour copy to the whole multiple followed by a linear
// copy to the final size gives, without the picture in between.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/letterbox.h"

namespace platform::sdl {

constexpr int blend_one = 256;  // weights are in 1/256

// Where one final pixel along an axis takes its colour from: `weight` of page pixel
// `second` and the rest of page pixel `first`.
struct Tap {
  int first;
  int second;
  int weight;
  friend bool operator==(const Tap&, const Tap&) = default;
};

// The taps of final_side pixels from page_side ones: pixel centres of the final side
// mapped onto the whole-multiple copy, edges clamped.
inline std::vector<Tap> sharp_taps(int page_side, int final_side) {
  const int multiple = whole_multiple(final_side, page_side);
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

inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0) return a;
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t keep = blend_one - w;
  const std::uint32_t red_blue =
      ((a & 0x00FF'00FFu) * keep + (b & 0x00FF'00FFu) * w) >> 8 & 0x00FF'00FFu;
  const std::uint32_t green =
      ((a & 0x0000'FF00u) * keep + (b & 0x0000'FF00u) * w) >> 8 & 0x0000'FF00u;
  return 0xFF00'0000u | red_blue | green;
}

// Scales pages of one size to one final size; the taps are worked out once.
class SharpScaler {
 public:
  SharpScaler(int page_w, int page_h, int final_w, int final_h)
      : page_w_(page_w),
        page_h_(page_h),
        columns_(sharp_taps(page_w, final_w)),
        rows_(sharp_taps(page_h, final_h)),
        row_cache_(static_cast<std::size_t>(page_h) * columns_.size()),
        rows_used_(static_cast<std::size_t>(page_h)) {
    for (const Tap& row : rows_) {
      rows_used_[static_cast<std::size_t>(row.first)] = true;
      rows_used_[static_cast<std::size_t>(row.second)] = true;
    }
  }

  int final_w() const { return static_cast<int>(columns_.size()); }
  int final_h() const { return static_cast<int>(rows_.size()); }

  // Writes the final picture (opaque ARGB, 0xAARRGGBB) to out, pitch_pixels apart.
  void scale(const std::uint8_t* page, const Palette& palette, std::uint32_t* out,
             std::size_t pitch_pixels) {
    std::array<std::uint32_t, 16> argb{};
    for (std::size_t i = 0; i < argb.size(); ++i) {
      const Rgb& c = palette[i];
      argb[i] = 0xFF00'0000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
    }
    const std::size_t w = columns_.size();
    // Every page row that the final rows use, scaled across once.
    for (int y = 0; y < page_h_; ++y) {
      if (!rows_used_[static_cast<std::size_t>(y)]) continue;
      const std::uint8_t* from = page + static_cast<std::size_t>(y) * page_w_;
      std::uint32_t* to = row_cache_.data() + static_cast<std::size_t>(y) * w;
      for (std::size_t x = 0; x < w; ++x) {
        const Tap& c = columns_[x];
        to[x] = blend(argb[from[c.first] & 0x0F], argb[from[c.second] & 0x0F], c.weight);
      }
    }
    for (std::size_t y = 0; y < rows_.size(); ++y) {
      const Tap& r = rows_[y];
      const std::uint32_t* a = row_cache_.data() + static_cast<std::size_t>(r.first) * w;
      std::uint32_t* to = out + y * pitch_pixels;
      if (r.weight == 0) {
        std::memcpy(to, a, w * sizeof(std::uint32_t));
        continue;
      }
      const std::uint32_t* b = row_cache_.data() + static_cast<std::size_t>(r.second) * w;
      for (std::size_t x = 0; x < w; ++x) to[x] = blend(a[x], b[x], r.weight);
    }
  }

 private:
  int page_w_;
  int page_h_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<std::uint32_t> row_cache_;  // page rows scaled across, page_h x final_w
  std::vector<bool> rows_used_;           // the page rows that some final row takes from
};

}  // namespace platform::sdl
