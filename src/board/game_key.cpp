/*
 * Digests the canonical text of a tape's first entries, with the game's number appended, into 32
 * raw bytes, not hex.
 */
#include "board/game_key.h"

#include <nettle/sha2.h>

namespace board {

std::string game_key(const platform::Tape& tape, std::size_t entries, std::size_t game) {
  // `entries` must not exceed the tape's size, or the range runs past its end.
  const platform::Tape prefix(tape.begin(), tape.begin() + static_cast<std::ptrdiff_t>(entries));
  const std::string text = platform::format_tape(prefix) + "# game over " + std::to_string(game);
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
  std::string digest(SHA256_DIGEST_SIZE, '\0');
  sha256_digest(&context, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
  static_assert(SHA256_DIGEST_SIZE == game_key_bytes);
  return digest;
}

}  // namespace board
