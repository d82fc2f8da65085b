#include "flight/trench.h"

#include <array>

namespace flight {

using devices::Real;
using devices::round_to_single;

namespace {

constexpr Real random_step_centre = 0.5;  // (r - 0.5) lies in [-0.5, 0.5)
constexpr Real depth_divisor = 100;       // depth of section i is i * i / 100

// The depth of every section, i * i / 100 evaluated and stored as the rule says: the
// same singles every frame, so they are worked out once.
const std::array<float, SECTION_COUNT + 1> section_depths = [] {
  std::array<float, SECTION_COUNT + 1> depths{};
  for (int i = 1; i <= SECTION_COUNT; ++i) depths[i] = round_to_single(Real(i) / depth_divisor * i);
  return depths;
}();

}  // namespace

// 1 + 8 * floor(1.5 * r) is light blue exactly when 1.5 * r >= 1, that is when r >= 2/3,
// and the least single from 2/3 on is 11,184,811 / 2^24 (2^25 / 3 rounded up).
int section_colour(float r) {
  constexpr float light_blue_from = 11'184'811 * 0x1p-24f;
  return r >= light_blue_from ? section_light_blue : section_blue;
}

void init_trench(Game& game) {
  GameState& g = game.state;
  game.check_break();
  g.trench_x[1] = 0;
  game.check_break();
  g.trench_y[1] = 0;
  for (int i = 2; i <= SECTION_COUNT; ++i) {
    game.check_break();
    g.trench_x[i] = round_to_single((game.devices.random.random_unit() - random_step_centre) +
                                    g.trench_x[i - 1]);
    game.check_break();
    g.trench_y[i] = round_to_single((game.devices.random.random_unit() - random_step_centre) +
                                    g.trench_y[i - 1]);
  }
}

void project_section(Game& game, int i) {
  GameState& g = game.state;
  game.check_break();
  g.depth = section_depths[i];
  game.check_break();
  g.x1 = round_to_single((Real(g.trench_x[i]) - g.half_width) * g.depth + vanishing_x_px);
  game.check_break();
  g.x2 = round_to_single((Real(g.trench_x[i]) + g.half_width) * g.depth + vanishing_x_px);
  game.check_break();
  g.y1 = round_to_single((Real(g.trench_y[i]) - g.half_width) * g.depth + vanishing_y_px);
  game.check_break();
  g.y2 = round_to_single((Real(g.trench_y[i]) + g.half_width) * g.depth + vanishing_y_px);
}

// Every section is projected and given its colour first, then the boxes are drawn: the
// projections of one section after another then overlap in the processor, where a call
// that draws came between each two. The random values come in the same order, and the
// state is left as by section 30; nothing between a projection and its box can fail or
// break (the break flag is only raised while the platform delivers input).
void draw_trench(Game& game) {
  GameState& g = game.state;
  struct Box {
    long x1, y1, x2, y2;
    int colour;
  };
  std::array<Box, SECTION_COUNT + 1> boxes;
  for (int i = 1; i <= SECTION_COUNT; ++i) {
    project_section(game, i);
    game.check_break();
    const int colour = section_colour(game.devices.random.random_unit());
    game.check_break();
    // The corners are singles: each rounds to its pixel as its Real value would.
    boxes[i] = {devices::single_pixel_coordinate(g.x1), devices::single_pixel_coordinate(g.y1),
                devices::single_pixel_coordinate(g.x2), devices::single_pixel_coordinate(g.y2),
                colour};
  }
  devices::GraphicsScreen& screen = game.devices.screen;
  for (int i = 1; i <= SECTION_COUNT; ++i)
    screen.draw_pixel_box(boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2, boxes[i].colour);
}

void advance_trench(Game& game) {
  GameState& g = game.state;
  for (int i = SECTION_COUNT; i >= 2; --i) {
    game.check_break();
    g.trench_x[i] = g.trench_x[i - 1];
    game.check_break();
    g.trench_y[i] = g.trench_y[i - 1];
  }
  game.check_break();
  g.trench_x[1] = round_to_single(
      (game.devices.random.random_unit() - random_step_centre) * g.drift + g.trench_x[1]);
  game.check_break();
  g.trench_y[1] = round_to_single(
      (game.devices.random.random_unit() - random_step_centre) * g.drift + g.trench_y[1]);
}

}  // namespace flight
