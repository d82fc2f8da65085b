// Quicker stand-ins for general paths, each of which must give the same results: the
// whole-pixel plotter and its row plotting, the floor of a real, a single's pixel
// coordinate, and the section colour as one comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "devices/errors.h"
#include "devices/real.h"
#include "devices/screen.h"
#include "flight/trench.h"
#include "floor_whole.h"
#include "pixel_picture.h"
#include "platform/headless/headless_platform.h"

namespace {

// The end count of poison bytes, 320 * 200 less the two pixels drawn, is what catches a write
// anywhere else on page 0.
TEST(PixelPlotter, DrawsLikePlotPointAndSkipsPointsOffEachEdge) {
  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen(platform);
  screen.set_screen_mode(7, 0, 1);
  pixel_picture::poison(screen.active_pixels());
  devices::GraphicsScreen::PixelPlotter plotter = screen.pixel_plotter();
  plotter.plot(0, 0, 4);
  plotter.plot(319, 199, 20);  // above 15 draws as 15
  // Each point lies one step off one edge. Without the skip, row * 320 + column would still find a
  // byte for two of them: (-1, 5) is index 1599, the end of row 4, and (320, 5) is 1920, the start
  // of row 6. The other two give -315 and 64005, outside the page's 64000 bytes.
  for (const auto& [x, y] : {std::pair{-1L, 5L}, {320L, 5L}, {5L, -1L}, {5L, 200L}})
    plotter.plot(x, y, 7);
  const auto page = screen.page(0);
  EXPECT_EQ(page[0], 4);
  EXPECT_EQ(page[199 * 320 + 319], 15);
  EXPECT_EQ(std::count(page.begin(), page.end(), pixel_picture::poison_byte), 64'000 - 2);
  EXPECT_EQ(screen.page(1)[0], 0) << "drew on the shown page";
}

TEST(PixelPlotter, NegativeColourOrNoGraphicsModeIsAnIllegalFunctionCall) {
  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen(platform);
  // True only for a Failure that carries this error: a call that returns gives false, and an
  // exception of another type leaves the lambda and fails the test.
  const auto fails = [](auto&& call) {
    try {
      call();
    } catch (const devices::Failure& failure) {
      return failure.error == devices::Error::illegal_function_call;
    }
    return false;
  };
  // No graphics mode is set yet, so asking for the plotter must already throw. In the second check
  // the point is on the screen, which leaves the colour as the only cause.
  EXPECT_TRUE(fails([&] { screen.pixel_plotter(); }));
  screen.set_screen_mode(7);
  EXPECT_TRUE(fails([&] { screen.pixel_plotter().plot(1, 1, -1); }));
}

TEST(FloorWhole, RoundsDownWhereNearestWouldRoundUpOrToEven) {
  // Rounding to nearest even would turn 0.75 into 1, 1.5 into 2 and -0.5 into 0; cutting off the
  // fraction would turn -0.25 into 0.
  const struct {
    devices::Real value;
    long floor;
  } cases[] = {{0, 0},       {0.75L, 0},  {1.5L, 1},   {2.5L, 2},   {1.4999L, 1}, {3, 3},
               {-0.25L, -1}, {-0.5L, -1}, {-1.5L, -2}, {-2.5L, -3}, {-3, -3}};
  for (const auto& c : cases) EXPECT_EQ(bench::floor_whole(c.value), c.floor) << c.value;
}

// A row of cells plotted at once sets the pixels that plotting them one by one sets,
// on the screen, overhanging either side, and off the top or bottom.
TEST(PixelPlotter, PlotsARowAsItsCellsOneByOne) {
  std::array<std::uint8_t, 16> colours{}, mask{};
  // Cells 0, 3, 6, 9, 12 and 15 are drawn. Cell 0 has colour 0, so a row that took its holes from
  // the colour instead of the mask would fail.
  for (std::size_t i = 0; i < 16; i += 3) {
    colours[i] = static_cast<std::uint8_t>(i % 16);
    mask[i] = 0xFF;
  }
  // At x = -5 the first cell on the screen is cell 6, at column 1; at x = 310 the last is cell 9,
  // at column 319.
  const std::pair<long, long> places[] = {{0, 0},     {100, 7}, {-5, 9},
                                          {310, 199}, {50, -1}, {50, 200}};
  for (const auto& [x, y] : places) {
    SCOPED_TRACE(::testing::Message() << "at " << x << ", " << y);
    platform::headless::HeadlessPlatform platform;
    devices::GraphicsScreen by_row(platform), by_cell(platform);
    for (devices::GraphicsScreen* screen : {&by_row, &by_cell}) {
      screen->set_screen_mode(7, 0, 1);
      pixel_picture::poison(screen->active_pixels());
    }
    by_row.pixel_plotter().plot_row(x, y, colours, mask);
    for (std::size_t i = 0; i < 16; ++i)
      if (mask[i] != 0) by_cell.pixel_plotter().plot(x + static_cast<long>(i), y, colours[i]);
    const auto a = by_row.page(0), b = by_cell.page(0);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
  }
}

TEST(SinglePixelCoordinate, RoundsAsTheSinglesRealValueDoes) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,   -0.0f, 0.5f,        1.5f,         2.5f,           -0.5f,
                          -1.5f,  -2.5f, 0.49999997f, 126.5f,       127.5f,         -37.25f,
                          1e9f,   -1e9f, 0x1p30f,     -0x1p30f,     0x1.000002p30f, 3e38f,
                          -3e38f, inf,   -inf,        std::nanf("")};
  for (const float v : values)
    EXPECT_EQ(devices::single_pixel_coordinate(v), devices::pixel_coordinate(devices::Real(v)))
        << v;
}

// Every value random_unit can give, k / 2^24.
TEST(SectionColour, IsOnePlusEightTimesTheFloorOfOneAndAHalfR) {
  // k has at most 24 bits, so the conversion to float and the scaling by a power of two are exact.
  for (std::uint32_t k = 0; k < (1u << 24); ++k) {
    const float r = static_cast<float>(k) * 0x1p-24f;
    // The rule gives 1 below r = 2/3 and 9 from there on: k = 11184810 makes 1.5 * k = 16777215,
    // just under 2^24, and the next k passes it.
    const long rule = 1 + 8 * bench::floor_whole(devices::Real(1.5) * r);
    if (flight::section_colour(r) != rule) FAIL() << "r = " << k << " / 2^24";
  }
}

}  // namespace
