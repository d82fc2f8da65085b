// GameState, the one record of the game's values, and Game, the context that
// every operation of the game acts on: the record, the devices, and what the
// current flight frame did (for a trace or a replay viewer to observe).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "devices/devices.h"

namespace flight {

constexpr int SECTION_COUNT = 30;

struct GameState {
  std::array<float, SECTION_COUNT + 1> trench_x{};  // indices 1 to 30; 0 unused
  std::array<float, SECTION_COUNT + 1> trench_y{};
  float half_width = 0;
  float drift = 0;
  float shield = 0;
  float score = 0;
  float depth = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // corners of the section projected last
  std::string last_key;
  std::string player_name;
};

enum class Wall : std::uint8_t { left, right, ceiling, floor };

// What one flight frame did, beyond the GameState fields.
struct FrameReport {
  std::optional<std::uint64_t> read;  // number of the frame's key read; none if it ended the flight
  std::string key;                    // what that read returned
  std::array<Wall, 4> contacts{};     // in test order
  int contact_count = 0;
  float anchor_y = 0;     // the fighter's anchor, as drawn
  float corners[4] = {};  // x1, x2, y1, y2 as drawn (section 30)
};

class Game;

// Told of every flight: its start, each frame when it ends (after its score step, or at
// the game-over test), and the game over, after that last frame. Each call does nothing
// unless an observer says otherwise.
class FlightObserver {
 public:
  virtual void flight_started(Game& /*game*/) {}
  virtual void frame_ended(Game& /*game*/) {}
  virtual void flight_ended(Game& /*game*/) {}  // the shield is gone: the game is over

 protected:
  ~FlightObserver() = default;
};

class Game {
 public:
  explicit Game(devices::Devices& bundle, FlightObserver* frame_observer = nullptr)
      : devices(bundle), observer(frame_observer) {}

  // Ends the program if Ctrl+Break was struck; called before every step of the game's code.
  void check_break() const { devices.keyboard.check_break(); }

  GameState state;
  devices::Devices& devices;
  FlightObserver* observer;
  FrameReport frame;
};

}  // namespace flight
