// The player's volume: the speaker's wave scaled, and nothing else changed (its notes'
// pitches and lengths are the game's).
#pragma once

#include <cstdint>

namespace platform {

constexpr int max_volume = 100;  // percent of the speaker's own level

// The wave's level at `volume` percent of `full` (0 when muted), rounded to the nearest.
constexpr std::int16_t volume_level(std::int16_t full, int volume, bool muted) {
  if (muted || volume <= 0) return 0;
  if (volume >= max_volume) return full;
  return static_cast<std::int16_t>((full * volume + max_volume / 2) / max_volume);
}

}  // namespace platform
