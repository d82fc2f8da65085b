// A headless platform with a simple player at the keyboard, for long runs without a
// recorded tape. In a flight, before every non-waiting read, it presses the arrow key
// that brings the nearest section's centre closest to the centre of the fighter's box.
// Playing whole cycles, it types a name at every title and presses Esc at the first
// repaint of every high-score screen. It keeps every stroke it makes, so that the run
// can be written out as a tape and replayed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devices/keyboard.h"
#include "flight/game_state.h"
#include "flight/steering.h"
#include "flight/trench.h"
#include "platform/forwarding_platform.h"
#include "platform/headless/headless_platform.h"

namespace tools {

// The arrow key (its key string) that the pilot presses for this state, or "" for none.
// Section 30 is drawn next frame where it stands now, at depth 30 * 30 / 100 = 9 pixels
// a unit; a steering step moves it by one unit, so an error below half a step is left.
inline std::string pilot_key(const flight::GameState& g) {
  constexpr devices::Real nearest_depth = 9;
  constexpr devices::Real box_centre_x_px =
      (flight::fighter_box_left_px + flight::fighter_box_right_px) / 2;
  constexpr devices::Real box_centre_y_px =
      (flight::fighter_box_top_px + flight::fighter_box_bottom_px) / 2;
  constexpr devices::Real dead_band_px = nearest_depth / 2;
  const devices::Real error_x =
      g.trench_x[flight::SECTION_COUNT] * nearest_depth + flight::vanishing_x_px - box_centre_x_px;
  const devices::Real error_y =
      g.trench_y[flight::SECTION_COUNT] * nearest_depth + flight::vanishing_y_px - box_centre_y_px;
  if (devices::magnitude(error_x) >= devices::magnitude(error_y)) {
    if (devices::magnitude(error_x) <= dead_band_px) return {};
    // Right moves the trench left (trench_x - 1), Left moves it right.
    return error_x > 0 ? devices::keys::right : devices::keys::left;
  }
  if (devices::magnitude(error_y) <= dead_band_px) return {};
  // Down moves the trench up (trench_y - 1), Up moves it down.
  return error_y > 0 ? devices::keys::down : devices::keys::up;
}

// The headless platform the pilot sits at, made before the forwarding base that uses it.
struct PilotHeadless {
  // No read limit of its own: the pilot flies until told to stop.
  platform::headless::HeadlessPlatform headless{{}, UINT64_MAX};
};

class PilotPlatform final : private PilotHeadless, public platform::ForwardingPlatform {
 public:
  PilotPlatform() : ForwardingPlatform(headless) {}

  // The game whose state the pilot watches; no keys are pressed before this is set.
  void fly(const flight::Game& game) { game_ = &game; }
  // Presses Esc instead of steering at this read, which ends the program in that frame.
  void press_esc_at(std::uint64_t read) { esc_read_ = read; }
  // Whole cycles: names "P0", "P1", ... at the titles, no steering (short flights), Esc
  // on every high-score screen; no name at the title after the last game over, so a
  // replay ends there (tape-end).
  void play_cycles(int games) {
    games_ = games;
    steer_ = false;
  }
  const platform::Tape& strokes() const { return strokes_; }
  const std::string& console() const { return headless.console(); }

  platform::InputState poll_input(std::uint64_t read, platform::InputSink& sink) override {
    const platform::InputState state = ForwardingPlatform::poll_input(read, sink);
    next_read_ = read + 1;
    if (game_ == nullptr) return state;
    // The shield is below 0 only from the end of a flight to the next one's start.
    const bool high_scores_shown = game_->state.shield < 0;
    if (high_scores_shown || read == esc_read_) {
      press(read, devices::keys::esc, sink);
    } else if (steer_) {
      press(read, pilot_key(game_->state), sink);
    }
    return state;
  }
  // Only a title's name prompt waits for keys in a game that goes well.
  platform::InputState wait_input(platform::InputSink& sink) override {
    if (names_typed_ < games_) {
      for (const char c : 'P' + std::to_string(names_typed_)) press(next_read_, {c}, sink);
      press(next_read_, devices::keys::enter, sink);
      ++names_typed_;
      return platform::InputState::more;
    }
    return ForwardingPlatform::wait_input(sink);
  }

 private:
  void press(std::uint64_t read, const std::string& key, platform::InputSink& sink) {
    if (key.empty()) return;
    sink.key_stroke(key);
    strokes_.push_back({read, false, key});
  }

  const flight::Game* game_ = nullptr;
  std::optional<std::uint64_t> esc_read_;
  bool steer_ = true;
  int games_ = 0;
  int names_typed_ = 0;
  std::uint64_t next_read_ = 0;  // the number of the next non-waiting read
  platform::Tape strokes_;
};

}  // namespace tools
