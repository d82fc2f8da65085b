// The four wall tests on section 30's corners as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "flight/game_state.h"
#include "flight/steering.h"
#include "platform/headless/headless_platform.h"

namespace {

using flight::Wall;

// A quarter plus or minus 1 is exact in a float, so the pushed sections can be compared without a
// tolerance.
constexpr float trench_start = 0.25f;

// One set of corners and what it must cause. `contacts` lists the walls in the order they are
// expected to be reported.
struct WallCase {
  std::string name;
  float x1, x2, y1, y2;
  float shield_before;
  std::vector<Wall> contacts;
  float push_x, push_y;  // trench units the push-backs move every section
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const WallCase& c, std::ostream* out) { *out << c.name; }

// The nearest float beyond an edge, so a case misses the limit by the least possible amount:
// above(125) is 125 + 2^-17, a contact, where 125 itself is none.
float above(float v) { return std::nextafter(v, 1000.0f); }
float below(float v) { return std::nextafter(v, -1000.0f); }

// Clear of every wall: x1 <= 125, x2 >= 195, y1 <= 115, y2 >= 165.
const std::vector<WallCase> wall_cases = {
    {"ExactlyOnEveryEdge", 125, 195, 115, 165, 320, {}, 0, 0},
    {"LeftWall", above(125), 251, 100, 170, 320, {Wall::left}, -1, 0},
    {"RightWall", 69, below(195), 100, 170, 320, {Wall::right}, +1, 0},
    {"Ceiling", 100, 200, above(115), 241, 320, {Wall::ceiling}, 0, -1},
    {"Floor", 100, 200, 39, below(165), 320, {Wall::floor}, 0, +1},
    {"LeftAndFloor", 130, 256, 37, 163, 320, {Wall::left, Wall::floor}, -1, +1},
    {"RightAndCeilingWithTheShieldAlreadyAtZero",
     60,
     186,
     120,
     246,
     0,
     {Wall::right, Wall::ceiling},
     +1,
     -1},
};

class WallTest : public ::testing::TestWithParam<WallCase> {};

// The corners are set by hand instead of being drawn, so they need not agree with the trench, and
// check_walls runs alone without a frame around it.
TEST_P(WallTest, ContactsTonesPenaltyAndPushBack) {
  const WallCase& c = GetParam();
  platform::headless::HeadlessPlatform platform;
  devices::Devices d(platform);
  flight::Game game(d);
  flight::GameState& g = game.state;
  g.trench_x.fill(trench_start);
  g.trench_y.fill(trench_start);
  g.x1 = c.x1, g.x2 = c.x2, g.y1 = c.y1, g.y2 = c.y2;
  g.shield = c.shield_before;

  flight::check_walls(game);

  const int contacts = static_cast<int>(c.contacts.size());
  // Stops the test on a wrong count, before the loop compares entries that were never expected.
  ASSERT_EQ(game.frame.contact_count, contacts);
  for (int k = 0; k < contacts; ++k) EXPECT_EQ(game.frame.contacts[k], c.contacts[k]);
  // The penalty is taken for each contact and does not stop at zero: the case that starts at 0
  // with two contacts must end at -10.
  EXPECT_EQ(g.shield, c.shield_before - 5.0f * static_cast<float>(contacts));
  const auto notes = platform.take_notes();
  ASSERT_EQ(static_cast<int>(notes.size()), contacts);
  for (const auto& note : notes) {
    EXPECT_EQ(note.divisor, 5965);  // 200 Hz
    EXPECT_EQ(note.periods, 3u);    // 0.1 ticks: d = 2, 2 + 1 periods
  }
  // A push moves every section alike, and each axis on its own: LeftAndFloor leaves x at -0.75 and
  // y at 1.25.
  for (int i = 1; i <= flight::SECTION_COUNT; ++i) {
    EXPECT_EQ(g.trench_x[i], trench_start + c.push_x) << "section " << i;
    EXPECT_EQ(g.trench_y[i], trench_start + c.push_y) << "section " << i;
  }
  // The corners are the ones drawn; a push-back does not recompute them.
  EXPECT_EQ(g.x1, c.x1);
  EXPECT_EQ(g.y2, c.y2);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Walls, WallTest, ::testing::ValuesIn(wall_cases),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
