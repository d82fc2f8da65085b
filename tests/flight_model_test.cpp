// The real flight against a model written separately from the game's rules:
// its own generator, plain loops, every stored value rounded once to single.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "devices/keyboard.h"
#include "flight_recorder.h"

namespace {

using ld = long double;

// One frame as the comparison needs it. The trench, shield and score are taken when the frame
// ends, while x1 to y2 and anchor_y keep what was drawn before any push-back or key moved the
// trench. Index 0 of tx and ty is unused, as sections count from 1.
struct ModelFrame {
  std::array<float, 31> tx, ty;
  float x1, x2, y1, y2;
  float shield, score, anchor_y;
  int colour_30;
  int contacts;
  // Stays empty in a frame without a stroke, and in the frame that ends the flight.
  std::string key;
};

// Generator, trench, shield and score carry over from frame to frame, so one object flies one
// flight.
class ModelFlight {
 public:
  explicit ModelFlight(std::map<int, std::string> keys) : keys_(std::move(keys)) {
    tx_[1] = ty_[1] = 0;
    for (int i = 2; i <= 30; ++i) {
      // Each section lies within half a unit of the one before. Drawing x before y matters: the 58
      // values used here must come in the game's order, or every later frame differs.
      tx_[i] = float((ld(next()) - 0.5L) + tx_[i - 1]);
      ty_[i] = float((ld(next()) - 0.5L) + ty_[i - 1]);
    }
  }

  // All frames up to and including the one that ends the flight.
  std::vector<ModelFrame> fly() {
    std::vector<ModelFrame> frames;
    for (int n = 0;; ++n) {
      ModelFrame f{};
      for (int i = 1; i <= 30; ++i) {
        const float depth = float(ld(i) / 100 * i);
        // Each pass overwrites the corners, so section 30's remain after the loop. Its depth is 30
        // / 100 * 30 = 9, which puts x1 and x2 126 pixels apart.
        f.x1 = float((ld(tx_[i]) - 7) * depth + 160);
        f.x2 = float((ld(tx_[i]) + 7) * depth + 160);
        f.y1 = float((ld(ty_[i]) - 7) * depth + 100);
        f.y2 = float((ld(ty_[i]) + 7) * depth + 100);
        // A value below 2/3 gives colour 1, any other gives 9. Only section 30's colour survives,
        // but all thirty values must be drawn to keep the generator in step.
        f.colour_30 = 1 + 8 * int(std::floor(1.5L * next()));
      }
      f.anchor_y = float(ld(next()) * 3 + 120);
      // The tests use the corners as drawn, so a push-back by one wall cannot change the outcome
      // of the next test in the same frame.
      if (f.x1 > 125) contact(f, tx_, -1);
      if (f.x2 < 195) contact(f, tx_, +1);
      if (f.y1 > 115) contact(f, ty_, -1);
      if (f.y2 < 165) contact(f, ty_, +1);
      // A shield of exactly 0 flies on: 64 contacts use up the 320, and the 65th leaves -5.
      // Returning here skips the advance, the key and the score step.
      if (shield_ < 0) {
        finish(f, frames);
        return frames;
      }
      // Runs from the far end so that each section takes its neighbour's old place; counting
      // upwards would copy section 1 into all of them.
      for (int i = 30; i >= 2; --i) {
        tx_[i] = tx_[i - 1];
        ty_[i] = ty_[i - 1];
      }
      tx_[1] = float((ld(next()) - 0.5L) * 3 + tx_[1]);
      ty_[1] = float((ld(next()) - 0.5L) * 3 + ty_[1]);
      // The key acts after the advance, so it moves the new section 1 too and first shows in the
      // next frame's corners. Any other key is recorded but moves nothing.
      if (auto key = keys_.find(n); key != keys_.end()) {
        f.key = key->second;
        if (f.key == devices::keys::right) shift(tx_, -1);
        if (f.key == devices::keys::left) shift(tx_, +1);
        if (f.key == devices::keys::down) shift(ty_, -1);
        if (f.key == devices::keys::up) shift(ty_, +1);
      }
      score_ = float(ld(score_) + 1);
      finish(f, frames);
    }
  }

 private:
  float next() {
    // The product may wrap at 32 bits without harm, because 2^24 divides 2^32. The first step from
    // 327680 gives 11837123, or about 0.7055. States below 2^24 fit a float exactly, so the
    // division loses nothing.
    state_ = (state_ * 16'598'013u + 12'820'163u) % (1u << 24);
    return float(state_) / float(1u << 24);
  }
  static void shift(std::array<float, 31>& v, int by) {
    for (int i = 1; i <= 30; ++i) v[i] = float(ld(v[i]) + by);
  }
  void contact(ModelFrame& f, std::array<float, 31>& v, int push) {
    shield_ = float(ld(shield_) - 5);
    shift(v, push);
    ++f.contacts;
  }
  void finish(ModelFrame& f, std::vector<ModelFrame>& frames) {
    f.tx = tx_;
    f.ty = ty_;
    f.shield = shield_;
    f.score = score_;
    frames.push_back(f);
  }

  std::uint32_t state_ = 327'680;
  std::array<float, 31> tx_{}, ty_{};
  float shield_ = 320, score_ = 0;
  std::map<int, std::string> keys_;
};

// Is the pixel at section 30's bottom-left corner still the outline's colour in the picture?
bool corner_shows_outline(long x, long y) {
  // The fighter's columns are 128 + 2 to 128 + 62. Its rows run from 120 + 1 to 123 + 38, the
  // reach of the lowest and highest anchors.
  const bool under_fighter = x >= 130 && x <= 190 && y >= 121 && y <= 161;
  const bool under_score_or_bar = y < 16;
  return x >= 0 && x < 320 && y >= 0 && y < 200 && !under_fighter && !under_score_or_bar;
}

// `keys` and `tape` must describe the same strokes, one for the model and one for the real
// keyboard. Values are compared for exact equality, and the first difference ends the comparison.
void expect_same_flight(const std::map<int, std::string>& keys, std::string_view tape) {
  const std::vector<ModelFrame> model = ModelFlight(keys).fly();
  flight_test::FlightRun run(tape);
  ASSERT_EQ(run.run(), flight_test::FlightRun::End::returned);
  const auto& real = run.recorder.frames;
  ASSERT_EQ(real.size(), model.size());
  for (std::size_t n = 0; n < model.size(); ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const ModelFrame& m = model[n];
    const flight_test::FrameRecord& r = real[n];
    for (int i = 1; i <= 30; ++i) {
      ASSERT_EQ(r.g.trench_x[i], m.tx[i]) << "section " << i;
      ASSERT_EQ(r.g.trench_y[i], m.ty[i]) << "section " << i;
    }
    ASSERT_EQ(r.frame.corners[0], m.x1);
    ASSERT_EQ(r.frame.corners[1], m.x2);
    ASSERT_EQ(r.frame.corners[2], m.y1);
    ASSERT_EQ(r.frame.corners[3], m.y2);
    ASSERT_EQ(r.g.shield, m.shield);
    ASSERT_EQ(r.g.score, m.score);
    ASSERT_EQ(r.frame.anchor_y, m.anchor_y);
    ASSERT_EQ(r.frame.contact_count, m.contacts);
    ASSERT_EQ(r.frame.key, m.key);
    if (corner_shows_outline(devices::whole(m.x1), devices::whole(m.y2))) {
      ASSERT_EQ(r.colour_at_section_30_corner, m.colour_30);
    }
  }
}

TEST(FlightModel, FlightWithoutKeysMatchesTheModelFrameForFrame) { expect_same_flight({}, ""); }

// Single strokes, an ignored key, and the left arrow held into the left wall: there the
// push-back and the key cancel, and the contact repeats until the trench winds away.
TEST(FlightModel, SteeredFlightMatchesTheModelFrameForFrame) {
  std::map<int, std::string> keys = {
      {2, devices::keys::right},
      {3, devices::keys::right},
      {7, devices::keys::up},
      {12, devices::keys::down},
      {13, "x"},
  };
  std::string tape = "2 right\n3 right\n7 up\n12 down\n13 \"x\"\n";
  // Each stroke moves the trench by +1, about 9 pixels at section 30, until x1 passes 125 and the
  // wall's -1 cancels it.
  for (int n = 40; n < 120; ++n) {
    keys[n] = devices::keys::left;
    tape += std::to_string(n) + " left\n";
  }
  expect_same_flight(keys, tape);

  // The held key did run into the wall, and more than once in a row.
  flight_test::FlightRun run(tape);
  run.run();
  int longest = 0, current = 0;
  for (const auto& r : run.recorder.frames) {
    // The left wall is tested first, so its contact can only be entry 0.
    const bool left_contact =
        r.frame.contact_count > 0 && r.frame.contacts[0] == flight::Wall::left;
    // A frame lacking either the contact or the key starts the count again.
    current = (left_contact && r.frame.key == devices::keys::left) ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  EXPECT_GE(longest, 3);
}

}  // namespace
