// Verification by replay: a submitted tape played from the program's start on the
// default title picture and score table, as trench-headless plays it, within bounds on
// key reads and time. Only what the replay shows is kept: the name typed and the score
// flown at each game over, and the flight's key (game_key.h), which identifies the game.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/memory_files.h"

namespace board {

struct VerifiedGame {
  std::string name;  // the game's bytes (code page 437)
  std::int64_t score;
  std::string key;  // what identifies the game: its flight (FlightKey)
};

enum class VerdictKind : std::uint8_t {
  games,        // at least one finished game
  not_a_tape,   // the tape reader refused it (400)
  no_game,      // what the same tape always gets: no finished game, a bound of reads (422)
  unavailable,  // the board cannot replay tapes now (503)
  cut_short,    // the replay died or ran out of time, which may pass another time (503)
};

struct Verdict {
  VerdictKind kind;
  std::string reason;  // for all but games: one line for the player
  std::vector<VerifiedGame> games;
};

struct ReplayBounds {
  std::uint64_t max_reads;
  std::chrono::steady_clock::duration max_time;
};

// The most memory a replay of a tape of that size can hold: the tape's entries as the
// reader makes them (at most one a byte, three entries' room each while the list grows,
// up to the reader's own bound) and the game's pages and files.
std::size_t replay_memory_bound(std::size_t tape_bytes);

// Never throws: every failure of the replay is a verdict.
Verdict verify_tape(std::string_view text, const platform::MemoryFiles::Files& defaults,
                    const ReplayBounds& bounds);

}  // namespace board
