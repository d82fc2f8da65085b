// What a database engine does for the board's storage, each call its own SQL: the steps of
// a submission inside one transaction, and the reads. Storage writes the submission's
// algorithm and the ranks once over these steps; an engine throws StorageError on any
// failure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/storage.h"

namespace board {

// A game already on the board: its row, the tape that brought it and its first flyer's name.
struct KnownGame {
  std::int64_t id;
  std::int64_t tape;
  std::string name;
};

// One submission's transaction. Submissions may run side by side (several board
// processes on one database): the unique key on a game's flight decides which of two
// stores it. Rolled back when destroyed uncommitted.
class SubmitTransaction {
 public:
  virtual ~SubmitTransaction() = default;
  virtual std::optional<KnownGame> find_game(std::string_view key) = 0;
  // The new tape's id.
  virtual std::int64_t add_tape(std::string_view body, std::int64_t now_ms) = 0;
  // The new game's id; none when another submission stored the same flight meanwhile.
  virtual std::optional<std::int64_t> add_game(const NewGame& game, std::int64_t tape,
                                               std::int64_t now_ms) = 0;
  // Adds new games' scores, in ascending order, to the counts that ranks are read from (so
  // that two submissions take the counts' rows in the same order and never wait in a circle).
  virtual void count_scores(std::span<const std::int64_t> scores) = 0;
  virtual void commit() = 0;
};

// Rows as stored; Storage ranks them.
class StorageEngine {
 public:
  virtual ~StorageEngine() = default;
  virtual std::unique_ptr<SubmitTransaction> begin_submission() = 0;
  // How many games of the board come before a game of that score and id (all time: from
  // the counts per score; a period: counted in its index).
  virtual std::int64_t games_before(Period period, std::int64_t number, std::int64_t score,
                                    std::int64_t id) = 0;
  // Best first, ties by the earlier game.
  virtual std::vector<BoardRow> rows(const BoardQuery& query) = 0;
  virtual std::optional<BoardRow> game(std::int64_t id) = 0;
  virtual std::vector<BoardRow> player_best(std::string_view name, std::int64_t limit) = 0;
  virtual std::vector<BoardRow> player_latest(std::string_view name, std::int64_t limit) = 0;
  virtual std::optional<std::string> tape(std::int64_t id) = 0;
};

// Score blocks: a rank adds up the counts of the blocks above a score, then those of the
// scores above it in its own block, then its ties.
constexpr std::int64_t score_block = 1024;

}  // namespace board
