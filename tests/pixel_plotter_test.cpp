// The whole-pixel plotter that pictures drawn point by point use, and the floor of a
// real: both stand in for slower general paths and must give the same results.
#include <gtest/gtest.h>

#include <algorithm>

#include "devices/errors.h"
#include "devices/real.h"
#include "devices/screen.h"
#include "pixel_picture.h"
#include "platform/headless/headless_platform.h"

namespace {

TEST(PixelPlotter, DrawsLikePlotPointAndSkipsPointsOffEachEdge) {
  platform::headless::HeadlessPlatform platform;
  devices::GraphicsScreen screen(platform);
  screen.set_screen_mode(7, 0, 1);
  pixel_picture::poison(screen.active_pixels());
  devices::GraphicsScreen::PixelPlotter plotter = screen.pixel_plotter();
  plotter.plot(0, 0, 4);
  plotter.plot(319, 199, 20);  // above 15 draws as 15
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
  const auto fails = [](auto&& call) {
    try {
      call();
    } catch (const devices::Failure& failure) {
      return failure.error == devices::Error::illegal_function_call;
    }
    return false;
  };
  EXPECT_TRUE(fails([&] { screen.pixel_plotter(); }));
  screen.set_screen_mode(7);
  EXPECT_TRUE(fails([&] { screen.pixel_plotter().plot(1, 1, -1); }));
}

TEST(FloorWhole, RoundsDownWhereNearestWouldRoundUpOrToEven) {
  const struct {
    devices::Real value;
    long floor;
  } cases[] = {{0, 0},       {0.75L, 0},  {1.5L, 1},   {2.5L, 2},   {1.4999L, 1}, {3, 3},
               {-0.25L, -1}, {-0.5L, -1}, {-1.5L, -2}, {-2.5L, -3}, {-3, -3}};
  for (const auto& c : cases) EXPECT_EQ(devices::floor_whole(c.value), c.floor) << c.value;
}

}  // namespace
