// Scaling on the CPU. Sharp: whole copies of each page pixel, and a linear blend only
// where the final size is not a whole multiple. Smooth: a linear blend everywhere.
#include "platform/picture/scale_modes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::uint32_t argb(Rgb c) {
  return 0xFF00'0000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

std::vector<std::uint32_t> scaled(const std::vector<std::uint8_t>& page, int page_w, int page_h,
                                  const Palette& palette, int final_w, int final_h,
                                  std::string_view mode = "sharp") {
  PageScaler scaler(scale_mode_named(mode).taps, page_w, page_h, final_w, final_h);
  // One spare pixel a row: the pitch is honoured and the spare is never written.
  const auto pitch = static_cast<std::size_t>(final_w) + 1;
  std::vector<std::uint32_t> out(pitch * static_cast<std::size_t>(final_h), 0xDEAD'BEEFu);
  scaler.scale(page.data(), palette, out.data(), pitch);
  for (std::size_t y = 0; y < static_cast<std::size_t>(final_h); ++y) {
    EXPECT_EQ(out[y * pitch + pitch - 1], 0xDEAD'BEEFu) << "spare pixel of row " << y;
  }
  return out;
}

TEST(SharpScale, AWholeMultipleIsANearestNeighbourCopy) {
  // The page at 3 x 3: each pixel a 3 x 3 block of its own colour, nothing blended.
  Palette palette{};
  for (std::uint8_t i = 0; i < 16; ++i) palette[i] = {std::uint8_t(17 * i), std::uint8_t(i), 7};
  std::vector<std::uint8_t> page(320 * 200);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 % 16);
  const auto out = scaled(page, 320, 200, palette, 960, 600);
  for (std::size_t y = 0; y < 600; ++y) {
    for (std::size_t x = 0; x < 960; ++x) {
      ASSERT_EQ(out[y * 961 + x], argb(palette[page[y / 3 * 320 + x / 3]])) << x << ", " << y;
    }
  }
}

TEST(SharpScale, APartMultipleBlendsOnlyWhereTwoPageRowsMeet) {
  // A 2 x 2 page to 4 x 5: 2 x 2 copies of each pixel, then 4 rows filtered to 5, which
  // puts one half-and-half row between the page's two rows and keeps the others pure.
  Palette palette{};
  palette[1] = {200, 0, 100};
  palette[2] = {0, 200, 0};
  palette[3] = {0, 100, 50};
  palette[4] = {255, 255, 255};
  const std::vector<std::uint8_t> page = {1, 2,  //
                                          3, 4};
  const std::uint32_t a = argb(palette[1]), b = argb(palette[2]), c = argb(palette[3]),
                      d = argb(palette[4]);
  const std::uint32_t ac = argb({100, 50, 75}), bd = argb({127, 227, 127});
  const std::vector<std::uint32_t> expected = {
      a,  a,  b,  b,  0xDEAD'BEEFu,  //
      a,  a,  b,  b,  0xDEAD'BEEFu,  //
      ac, ac, bd, bd, 0xDEAD'BEEFu,  //
      c,  c,  d,  d,  0xDEAD'BEEFu,  //
      c,  c,  d,  d,  0xDEAD'BEEFu,
  };
  EXPECT_EQ(scaled(page, 2, 2, palette, 4, 5), expected);
}

TEST(SharpScale, EveryPageRowIsEquallyTallAtTheOpeningSize) {
  // 200 rows to 720: each page row weighs about 3.6 final rows (the top and bottom ones, at the
  // clamped edges, a little more), made of 2 or 3 pure rows and its share of the one or
  // two blended rows where it meets the next, never of a row further away.
  const std::vector<Tap> rows = sharp_taps(200, 720);
  ASSERT_EQ(rows.size(), 720u);
  std::vector<double> weight(200);
  std::vector<int> pure(200);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Tap& r = rows[i];
    if (i > 0) {
      EXPECT_LE(rows[i - 1].first, r.first) << "row " << i;
    }
    EXPECT_TRUE(r.weight == 0 || r.second == r.first + 1) << "row " << i;
    pure[static_cast<std::size_t>(r.first)] += r.weight == 0;
    weight[static_cast<std::size_t>(r.first)] += 1 - r.weight / 256.0;
    weight[static_cast<std::size_t>(r.second)] += r.weight / 256.0;
  }
  for (std::size_t y = 1; y + 1 < weight.size(); ++y) {
    EXPECT_NEAR(weight[y], 3.6, 0.15) << "page row " << y;
    EXPECT_TRUE(pure[y] == 2 || pure[y] == 3) << "page row " << y << ": " << pure[y];
  }
}

TEST(SmoothScale, BlendsBetweenPixelCentresWhereSharpCopiesWholePixels) {
  // Two pixels to four: sharp gives two copies of each, smooth a ramp from the first
  // pixel's centre to the second's (the outer pixels clamped to the edge colours).
  Palette palette{};
  palette[1] = {0, 0, 0};
  palette[2] = {200, 100, 40};
  const std::vector<std::uint8_t> page = {1, 2};
  const std::uint32_t a = argb(palette[1]), b = argb(palette[2]);
  const std::vector<std::uint32_t> sharp = {a, a, b, b, 0xDEAD'BEEFu};
  const std::vector<std::uint32_t> smooth = {a, argb({50, 25, 10}), argb({150, 75, 30}), b,
                                             0xDEAD'BEEFu};
  EXPECT_EQ(scaled(page, 2, 1, palette, 4, 1, "sharp"), sharp);
  EXPECT_EQ(scaled(page, 2, 1, palette, 4, 1, "smooth"), smooth);
}

TEST(SmoothScale, OneToOneIsACopyAndAWholeMultipleIsBlended) {
  Palette palette{};
  for (std::uint8_t i = 0; i < 16; ++i) palette[i] = {std::uint8_t(17 * i), std::uint8_t(i), 7};
  std::vector<std::uint8_t> page(320 * 200);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 % 16);
  EXPECT_EQ(scaled(page, 320, 200, palette, 320, 200, "smooth"),
            scaled(page, 320, 200, palette, 320, 200, "sharp"));
  // Three times as wide: sharp copies whole pixels, smooth blends two columns of every three.
  const auto count_pure_columns = [&](std::string_view mode) {
    int pure = 0;
    for (const Tap& tap : scale_mode_named(mode).taps(320, 960)) pure += tap.weight == 0;
    return pure;
  };
  EXPECT_EQ(count_pure_columns("sharp"), 960);
  EXPECT_EQ(count_pure_columns("smooth"), 960 / 3 + 2);  // and the two clamped to the edges
}

TEST(PixelScale, WholeMultiplesInTheFourByThreeShapeWhereTheyFit) {
  // Window sizes and where a 320 x 200 page goes: 5 x 6 blocks (or 10 x 12) where they
  // fit, square ones otherwise, centred; every final pixel a pure copy of one page pixel.
  struct Case {
    int out_w, out_h;
    Rect expected;
  };
  const Case cases[] = {
      {1600, 1200, {0, 0, 1600, 1200}},     // 5 x 6 exactly
      {1920, 1200, {160, 0, 1600, 1200}},   // 5 x 6, bars left and right
      {3300, 2500, {50, 50, 3200, 2400}},   // 10 x 12
      {960, 720, {0, 60, 960, 600}},        // the opening size: 3 x 3
      {1920, 1080, {160, 40, 1600, 1000}},  // too low for 5 x 6: 5 x 5
      {1280, 1024, {0, 112, 1280, 800}},    // 4 x 4
      {320, 240, {0, 20, 320, 200}},        // the smallest window: 1 x 1
      {1599, 1199, {159, 199, 1280, 800}},  // a pixel short of 5 x 6: 4 x 4
  };
  const ScaleMode& pixel = scale_mode_named("pixel");
  for (const Case& c : cases) {
    const Rect rect = pixel.layout(c.out_w, c.out_h, 320, 200);
    EXPECT_EQ(rect, c.expected) << c.out_w << " x " << c.out_h;
    for (const auto& [page_side, final_side] : {std::pair{320, rect.w}, std::pair{200, rect.h}}) {
      for (const Tap& tap : pixel.taps(page_side, final_side)) {
        ASSERT_EQ(tap.weight, 0) << c.out_w << " x " << c.out_h << ": a blended pixel";
      }
    }
  }
  // Before the first page there is no page size to multiply: the plain 4:3 area.
  EXPECT_EQ(pixel.layout(960, 720, 0, 0), (Rect{0, 0, 960, 720}));
}

}  // namespace
}  // namespace platform
