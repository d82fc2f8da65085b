/*
 * Builds whole answers from the engine's steps. A submission runs as one transaction in store,
 * which submit starts again when another submission wins a race for a key. The reads hand out the
 * engine's rows after filling in ranks, each being one more than the count from games_before.
 * open_storage chooses the engine from the URL, and Storage owns it from then on and keeps no
 * other state.
 */
#include "board/storage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "board/postgresql_storage.h"
#include "board/sqlite_storage.h"
#include "board/storage_engine.h"

namespace board {

Storage::Storage(std::unique_ptr<StorageEngine> engine) : engine_(std::move(engine)) {}

// Defined here because the header only declares StorageEngine: destroying the unique_ptr needs the
// complete type.
Storage::~Storage() = default;

namespace {

constexpr std::int64_t ms_a_day = 86'400'000;
constexpr std::int64_t first_monday = 4;  // 1970-01-01 was a Thursday
constexpr int race_retries = 5;

// The games stored, or none when another submission stored one of the same flights
// first (the transaction is then rolled back, and the tape tried again).
struct Stored {
  bool added = false;
  std::int64_t tape = 0;
  std::vector<KnownGame> games;
  // By position in the submitted games, like `games` above.
  std::vector<bool> known;
};

std::optional<Stored> store(StorageEngine& engine, std::string_view tape,
                            std::span<const NewGame> games, std::int64_t now_ms) {
  const std::unique_ptr<SubmitTransaction> transaction = engine.begin_submission();
  std::vector<std::optional<KnownGame>> found;
  for (const NewGame& game : games) found.push_back(transaction->find_game(game.key));
  Stored stored;
  // Taken before the additions below fill `found`, after which every game would look known.
  for (const auto& game : found) stored.known.push_back(game.has_value());
  stored.added = std::ranges::any_of(found, [](const auto& game) { return !game; });
  // This value lasts only when all games are known. If the last one is new, the 0 from the empty
  // KnownGame is replaced by the id of the tape added below.
  stored.tape = found.empty() ? 0 : found.back().value_or(KnownGame{}).tape;
  if (stored.added) {
    stored.tape = transaction->add_tape(tape, now_ms);
    // New flights in the order of their keys (two submissions wait for each other's keys
    // in one order only), each once: a flight flown twice in one session is one game.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < games.size(); ++i) {
      if (!found[i]) order.push_back(i);
    }
    // The index breaks ties, so the first of several equal flights comes first and is the one
    // stored. Keys B, A, B give the order 1, 0, 2.
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
      return std::tie(games[a].key, a) < std::tie(games[b].key, b);
    });
    std::vector<std::int64_t> scores;
    for (std::size_t k = 0; k < order.size(); ++k) {
      const std::size_t i = order[k];
      // Equal keys are neighbours after the sort, and the one before is already filled in, so
      // three in a row work too. The repeat adds no score: the counts must match the games stored.
      if (k > 0 && games[order[k - 1]].key == games[i].key) {
        found[i] = found[order[k - 1]];
        continue;
      }
      const std::optional<std::int64_t> id = transaction->add_game(games[i], stored.tape, now_ms);
      // Leaving here destroys the transaction uncommitted, which takes back the tape and the games
      // added so far.
      if (!id) return std::nullopt;
      found[i] = KnownGame{*id, stored.tape, games[i].name};
      scores.push_back(games[i].score);
    }
    // The scores were gathered in the order of the keys, but count_scores needs them ascending.
    std::ranges::sort(scores);
    transaction->count_scores(scores);
  }
  transaction->commit();
  // Each entry has a value by now: found at the start, stored by the loop, or copied from its
  // twin.
  for (const auto& game : found) stored.games.push_back(*game);
  return stored;
}

}  // namespace

std::int64_t period_number(Period period, std::int64_t ms_since_1970) {
  const std::int64_t day = ms_since_1970 / ms_a_day;
  switch (period) {
    case Period::day:
      return day;
    case Period::week:
      // Weeks turn over on Mondays: day 3, a Sunday, gives 6 / 7 = 0 and day 4 gives 7 / 7 = 1.
      // Without the 7 added, division towards zero would put days 0 to 10 in one week.
      return (day + 7 - first_monday) / 7;
    case Period::all:
      break;
  }
  return 0;
}

Submission Storage::submit(std::string_view tape, std::span<const NewGame> games,
                           std::int64_t now_ms) {
  std::optional<Stored> stored;
  for (int attempt = 0; !stored; ++attempt) {
    // Checked before each try, so the first try and five retries run, six in all.
    if (attempt > race_retries) throw StorageError("the same games kept coming from elsewhere");
    stored = store(*engine_, tape, games, now_ms);
  }
  // Ranked after the commit, outside the transaction: nothing is counted while it holds
  // the database.
  Submission submission{stored->tape, stored->added, {}};
  for (std::size_t i = 0; i < games.size(); ++i) {
    const KnownGame& game = stored->games[i];
    submission.games.push_back({game.name, games[i].score,
                                engine_->games_before(Period::all, 0, games[i].score, game.id) + 1,
                                game.id, stored->known[i]});
  }
  return submission;
}

std::vector<BoardRow> Storage::board(const BoardQuery& query) {
  std::vector<BoardRow> rows = engine_->rows(query);
  if (rows.empty()) return rows;
  // A page is an unbroken run of its board, so one rank is enough and the rest count up from it.
  // After an offset of 20 the first row is 21st; a cursor does not tell how many rows precede it,
  // so they are counted.
  const std::int64_t first =
      query.after ? engine_->games_before(query.period, query.number, rows[0].score, rows[0].id) + 1
                  : query.offset + 1;
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = first + static_cast<std::int64_t>(i);
  return rows;
}

std::optional<BoardRow> Storage::game(std::int64_t id) {
  std::optional<BoardRow> row = engine_->game(id);
  if (row) row->rank = engine_->games_before(Period::all, 0, row->score, row->id) + 1;
  return row;
}

PlayerGames Storage::player(std::string_view name, std::int64_t limit) {
  PlayerGames games{engine_->player_best(name, limit), engine_->player_latest(name, limit)};
  // A player's games are scattered over the board, so each row needs its own count, unlike the
  // rows of a page.
  for (auto* rows : {&games.best, &games.latest}) {
    for (BoardRow& row : *rows)
      row.rank = engine_->games_before(Period::all, 0, row.score, row.id) + 1;
  }
  return games;
}

std::optional<std::string> Storage::tape(std::int64_t id) { return engine_->tape(id); }

bool Storage::answers() {
  try {
    engine_->tape(0);  // no tape has that id: a look-up in the index, nothing read
    return true;
  } catch (const StorageError&) {
    return false;
  }
}

std::unique_ptr<Storage> open_storage(const std::string& folder, const std::string& url) {
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    return std::make_unique<Storage>(open_postgresql(url));
  }
  // An empty URL means SQLite. Anything else is refused, so that a mistyped URL does not quietly
  // open a local file.
  if (!url.empty()) throw StorageError("the database must be a postgresql:// URL, not " + url);
  std::error_code error;
  // A folder that already exists is no error. The error_code form lets a failure leave as a
  // StorageError instead of a filesystem exception.
  std::filesystem::create_directories(folder, error);
  if (error) throw StorageError("cannot make the folder " + folder + ": " + error.message());
  return std::make_unique<Storage>(open_sqlite(std::filesystem::path(folder) / sqlite_file_name));
}

}  // namespace board
