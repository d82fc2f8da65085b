// The fighter's picture and where its pixels land.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "devices/devices.h"
#include "flight/fighter.h"
#include "flight/fighter_picture.h"
#include "flight/game_state.h"
#include "pixel_picture.h"
#include "platform/headless/headless_platform.h"

namespace {

using flight::fighter_pixels;

TEST(FighterPicture, KeepsEveryFigureOfTheCellList) {
  EXPECT_EQ(fighter_pixels.size(), 493u);
  int min_dx = 99, max_dx = 0, min_dy = 99, max_dy = 0;
  std::map<int, int> colours;
  std::set<std::pair<int, int>> seen;
  std::pair<int, int> previous{0, 0};
  for (const auto& cell : fighter_pixels) {
    const std::pair<int, int> at{cell.dx, cell.dy};
    EXPECT_LT(previous, at) << "column order, no cell twice: (" << at.first << ", " << at.second
                            << ")";
    previous = at;
    seen.insert(at);
    min_dx = std::min(min_dx, at.first), max_dx = std::max(max_dx, at.first);
    min_dy = std::min(min_dy, at.second), max_dy = std::max(max_dy, at.second);
    ++colours[cell.colour];
  }
  EXPECT_EQ(seen.size(), 493u);
  EXPECT_EQ(min_dx, 2);
  EXPECT_EQ(max_dx, 62);
  EXPECT_EQ(min_dy, 1);
  EXPECT_EQ(max_dy, 38);
  const std::map<int, int> expected = {{8, 221}, {7, 197}, {15, 29}, {11, 22},
                                       {9, 12},  {0, 8},   {1, 4}};
  EXPECT_EQ(colours, expected);
}

TEST(FighterPicture, IsSymmetricAboutTheScreenCentre) {
  for (const auto& row : flight::fighter_picture)
    EXPECT_EQ(std::string(row), std::string(row.rbegin(), row.rend()));
}

struct Plotted {
  Plotted() : d(platform), game(d) {
    d.screen.set_screen_mode(7);
    pixel_picture::poison(d.screen.active_pixels());
  }
  std::uint8_t at(int x, int y) const { return d.screen.page(0)[y * 320 + x]; }

  platform::headless::HeadlessPlatform platform;
  devices::Devices d;
  flight::Game game;
};

// The picture character of the cell at (dx, dy) as a page character ('.' where nothing is drawn).
char expected_char(int dx, int dy) {
  const char symbol = flight::fighter_picture[dy - 1][dx - 2];
  for (const auto& ink : flight::fighter_inks)
    if (ink.symbol == symbol) return pixel_picture::pixel_char(ink.colour);
  return '.';
}

// The whole page must be the picture shifted down by `shift` rows, and nothing else.
void expect_picture_at(const Plotted& p, int shift) {
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int dx = x - 128, dy = y - shift;
      const char want = (dx >= 2 && dx <= 62 && dy >= 1 && dy <= 38) ? expected_char(dx, dy) : '.';
      if (pixel_picture::pixel_char(p.at(x, y)) != want && wrong++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct AnchorCase {
  std::string name;
  float r;
  float anchor_y;  // and the row shift it gives
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const AnchorCase& c, std::ostream* out) { *out << c.name; }

class FighterAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(FighterAnchorTest, PicturePlottedWithItsRowShift) {
  const AnchorCase& c = GetParam();
  EXPECT_EQ(flight::fighter_anchor_y(c.r), c.anchor_y);
  Plotted p;
  flight::plot_fighter(p.game, c.anchor_y);
  expect_picture_at(p, static_cast<int>(c.anchor_y));
}

INSTANTIATE_TEST_SUITE_P(Fighter, FighterAnchorTest,
                         ::testing::Values(AnchorCase{"RandomZeroCoversRows121To158", 0.0f, 120.0f},
                                           // 123 - 3/2^24 rounds to 123 when it is stored
                                           AnchorCase{"RandomJustBelowOneCoversRows124To161",
                                                      16'777'215.0f / 16'777'216.0f, 123.0f}),
                         [](const auto& param_info) { return param_info.param.name; });

// At 120.5 and 121.5 the ties go to even: rows dy and dy + 1 meet on one screen row,
// where the larger dy wins, and the rows between those pairs stay undrawn (at 120.5 the
// pairs start from dy 1, at 121.5 from dy 0: row 1 alone).
TEST(Fighter, HalfwayAnchorPairsRowsAndLeavesGaps) {
  float r = 0;
  for (std::uint32_t k = 2'796'000; k < 2'797'000 && r == 0; ++k)
    if (flight::fighter_anchor_y(static_cast<float>(k) / 16'777'216.0f) == 120.5f)
      r = static_cast<float>(k) / 16'777'216.0f;
  ASSERT_NE(r, 0) << "no random value gives 120.5";
  ASSERT_EQ(flight::fighter_anchor_y(0.5f), 121.5f);

  for (const float anchor_y : {flight::fighter_anchor_y(r), flight::fighter_anchor_y(0.5f)}) {
    SCOPED_TRACE(anchor_y);
    const int whole_below = static_cast<int>(anchor_y);  // 120 or 121
    Plotted p;
    flight::plot_fighter(p.game, anchor_y);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int dx = x - 128;
        const int upper = y - whole_below - 1, lower = y - whole_below;  // the rows at y
        const auto cell = [&](int dy) { return dy >= 1 && dy <= 38 ? expected_char(dx, dy) : '.'; };
        char want = '.';
        if (dx >= 2 && dx <= 62 && y % 2 == 0)
          want = cell(lower) != '.' ? cell(lower) : cell(upper);
        if (pixel_picture::pixel_char(p.at(x, y)) != want && wrong++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Fighter, DrawTakesOneRandomValueForItsAnchor) {
  Plotted p;
  devices::RandomUnit same;
  flight::draw_fighter(p.game);
  const float anchor_y = flight::fighter_anchor_y(same.random_unit());
  EXPECT_EQ(p.game.frame.anchor_y, anchor_y);
  EXPECT_EQ(p.d.random.state(), same.state());
  expect_picture_at(p, static_cast<int>(devices::whole(anchor_y)));
}

}  // namespace
