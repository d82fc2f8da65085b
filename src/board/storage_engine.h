// What a database engine does for the board's storage, each call its own SQL: the steps of
// a submission inside one transaction, and the reads. Storage writes the submission's
// algorithm once over these steps; an engine throws StorageError on any failure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// One submission's transaction; submissions take turns (across every board process that
// shares the database). Rolled back when destroyed uncommitted.
class SubmitTransaction {
 public:
  virtual ~SubmitTransaction() = default;
  virtual std::optional<KnownGame> find_game(std::string_view key) = 0;
  // The new tape's id.
  virtual std::int64_t add_tape(std::string_view body, std::int64_t now_ms) = 0;
  // The new game's id.
  virtual std::int64_t add_game(const NewGame& game, std::int64_t tape, std::int64_t now_ms) = 0;
  // 1 for the best; ties go to the earlier game (the smaller id).
  virtual std::int64_t rank_of(std::int64_t score, std::int64_t id) = 0;
  virtual void commit() = 0;
};

class StorageEngine {
 public:
  virtual ~StorageEngine() = default;
  virtual std::unique_ptr<SubmitTransaction> begin_submission() = 0;
  // Best first, ties by the earlier game.
  virtual std::vector<BoardRow> board(std::int64_t limit, std::int64_t offset) = 0;
  virtual std::optional<std::string> tape(std::int64_t id) = 0;
};

}  // namespace board
