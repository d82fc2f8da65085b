// What identifies a game: the tape's entries up to its game over, written in the tape's
// own canonical form and digested (SHA-256), so the same session sent again, or sent
// longer, names its earlier games the same way whatever its comments and spacing.
#pragma once

#include <cstddef>
#include <string>

#include "platform/tapes/tape.h"

namespace board {

constexpr std::size_t game_key_bytes = 32;

// The digest of the tape's first `entries` entries and of the game's number among the
// session's game overs (two games may end on the same entries when the keys for the
// next one were already queued), as 32 bytes.
std::string game_key(const platform::Tape& tape, std::size_t entries, std::size_t game);

}  // namespace board
