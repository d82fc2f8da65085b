// A headless platform with a simple pilot at the keyboard, for long flights without a
// recorded tape: before every non-waiting read it presses the arrow key that brings
// the nearest section's centre closest to the centre of the fighter's box, and it
// keeps every stroke it makes so that the flight can be written out as a tape.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "devices/keyboard.h"
#include "flight/game_state.h"
#include "flight/steering.h"
#include "flight/trench.h"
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
  if (std::fabs(error_x) >= std::fabs(error_y)) {
    if (std::fabs(error_x) <= dead_band_px) return {};
    // Right moves the trench left (trench_x - 1), Left moves it right.
    return error_x > 0 ? devices::keys::right : devices::keys::left;
  }
  if (std::fabs(error_y) <= dead_band_px) return {};
  // Down moves the trench up (trench_y - 1), Up moves it down.
  return error_y > 0 ? devices::keys::down : devices::keys::up;
}

class PilotPlatform final : public platform::Platform {
 public:
  // No read limit of its own: the pilot flies until told to stop.
  PilotPlatform() : inner_({}, UINT64_MAX) {}

  // The game whose state the pilot watches; no keys are pressed before this is set.
  void fly(const flight::Game& game) { game_ = &game; }
  // Presses Esc instead of steering at this read, which ends the program in that frame.
  void press_esc_at(std::uint64_t read) { esc_read_ = read; }
  const platform::headless::Tape& strokes() const { return strokes_; }

  void show(const std::uint8_t* pixels, int width, int height, const platform::Palette& palette,
            platform::Show why) override {
    inner_.show(pixels, width, height, palette, why);
  }
  platform::InputState poll_input(std::uint64_t read, platform::InputSink& sink) override {
    const platform::InputState state = inner_.poll_input(read, sink);
    if (game_ == nullptr) return state;
    const std::string key = read == esc_read_ ? devices::keys::esc : pilot_key(game_->g);
    if (!key.empty()) {
      sink.key_stroke(key);
      strokes_.push_back({read, false, key});
    }
    return state;
  }
  platform::InputState wait_input(platform::InputSink& sink) override {
    return inner_.wait_input(sink);
  }
  void speaker_play(platform::Note note) override { inner_.speaker_play(note); }
  void speaker_stop() override { inner_.speaker_stop(); }
  platform::SpeakerStatus speaker_status() override { return inner_.speaker_status(); }
  void sleep_s(double seconds) override { inner_.sleep_s(seconds); }
  void console_error(std::string_view text) override { inner_.console_error(text); }

 private:
  platform::headless::HeadlessPlatform inner_;
  const flight::Game* game_ = nullptr;
  std::optional<std::uint64_t> esc_read_;
  platform::headless::Tape strokes_;
};

}  // namespace tools
