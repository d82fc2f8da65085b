#include "board/game_key.h"

#include <nettle/sha2.h>

#include <array>

#include "devices/keyboard.h"

namespace board {
namespace {

// The keys that steer, with the word each is written as; a flight frame does nothing with
// any other key it reads (and Esc ends the program: such a flight has no game over).
struct SteeringKey {
  const std::string& key;
  std::string_view word;
};
const std::array<SteeringKey, 4> steering_keys = {{
    {devices::keys::up, "up"},
    {devices::keys::down, "down"},
    {devices::keys::left, "left"},
    {devices::keys::right, "right"},
}};

}  // namespace

FlightKey::FlightKey(std::uint32_t random_state)
    : flight_("flight from random state " + std::to_string(random_state) + "\n") {}

void FlightKey::frame_read(std::uint64_t frame, std::string_view key) {
  for (const SteeringKey& steering : steering_keys) {
    if (key == steering.key) {
      flight_ += std::to_string(frame) + " " + std::string(steering.word) + "\n";
      return;
    }
  }
}

std::string FlightKey::game_key(std::int64_t score) const {
  const std::string text = flight_ + "game over at " + std::to_string(score) + "\n";
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
  std::string digest(SHA256_DIGEST_SIZE, '\0');
  sha256_digest(&context, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
  static_assert(SHA256_DIGEST_SIZE == game_key_bytes);
  return digest;
}

}  // namespace board
