// What identifies a game: its flight. A flight is fixed by the random generator's state
// when it starts and by the steering key each of its frames reads, so those, digested
// (SHA-256), name it. The name typed before it, the keys of the title and high-score
// screens, keys that steer nothing and the game's place in its session are no part of
// it: a renamed copy of a flight is the same game, and a longer tape of the same session
// names its earlier games the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace board {

constexpr std::size_t game_key_bytes = 32;

class FlightKey {
 public:
  explicit FlightKey(std::uint32_t random_state);
  // A frame's key read, as the read returned it, frames counted from 0.
  void frame_read(std::uint64_t frame, std::string_view key);
  // The game's key, told its score (the frames flown): 32 bytes.
  std::string game_key(std::int64_t score) const;

 private:
  std::string flight_;  // the flight written out: its start, then each frame that steered
};

}  // namespace board
