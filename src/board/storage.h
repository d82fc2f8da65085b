// Where the board keeps its tapes and games: one interface, one schema with its
// migrations, and an engine behind it (SQLite by default, PostgreSQL given a URL). Every
// call may come from any thread at any time. Every read is a lookup in an index, ranks
// included: they come from counts of games per score kept beside the games.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace board {

struct NewGame {
  std::string key;   // what identifies the game (game_key)
  std::string name;  // the game's bytes
  std::int64_t score;
};

struct PostedGame {
  std::string name;  // whoever flew it first
  std::int64_t score;
  std::int64_t rank;  // 1 for the best; ties go to the earlier submission
  std::int64_t id;    // the game's entry
  bool known;         // on the board before this tape came
};

struct Submission {
  std::int64_t tape;  // the tape stored, or the one that brought the last of known games
  bool added;         // whether any game was new (and so the tape stored)
  std::vector<PostedGame> games;  // every game of the tape, in its order
};

struct BoardRow {
  std::int64_t id;    // the game's entry
  std::int64_t rank;  // in the board it was read from (all time, or its period)
  std::string name;
  std::int64_t score;
  std::int64_t tape;          // the tape that brought the game
  std::int64_t submitted_ms;  // milliseconds since 1970 (UTC)
};

// The boards one can read: every game, or those sent on the current UTC day or in the
// current week (Monday to Sunday, UTC).
enum class Period : std::uint8_t { all, week, day };

// Which day or week (counted from 1970) a time falls in.
std::int64_t period_number(Period period, std::int64_t ms_since_1970);

// A place in a board: the row a page starts after.
struct Cursor {
  std::int64_t score;
  std::int64_t id;
};

// A page of a board: `limit` rows after the cursor, or after the first `offset` rows.
struct BoardQuery {
  Period period = Period::all;
  std::int64_t number = 0;  // the period's (period_number)
  std::int64_t limit = 100;
  std::int64_t offset = 0;
  std::optional<Cursor> after;
};

// A player's games: the best first, and the latest first.
struct PlayerGames {
  std::vector<BoardRow> best;
  std::vector<BoardRow> latest;
};

// A failure of the database: the request gets a 503 and the server goes on.
struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class StorageEngine;

class Storage {
 public:
  explicit Storage(std::unique_ptr<StorageEngine> engine);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Stores the tape with the games that are not known yet, in one transaction; a tape
  // whose games are all known is not stored again. A known game is answered as it is on
  // the board: with the name of whoever flew it first.
  Submission submit(std::string_view tape, std::span<const NewGame> games, std::int64_t now_ms);
  // Best first, ties by the earlier submission; each row ranked in its board.
  std::vector<BoardRow> board(const BoardQuery& query);
  // One game, ranked among all.
  std::optional<BoardRow> game(std::int64_t id);
  // Up to `limit` of the games first flown under that name, ranked among all.
  PlayerGames player(std::string_view name, std::int64_t limit);
  std::optional<std::string> tape(std::int64_t id);
  // Whether the database answers a look-up now.
  bool answers();

 private:
  std::unique_ptr<StorageEngine> engine_;
};

// SQLite in `folder` (made if missing), or PostgreSQL when `url` starts with postgresql://
// or postgres://; migrated to the current schema. Throws StorageError.
std::unique_ptr<Storage> open_storage(const std::string& folder, const std::string& url);

}  // namespace board
