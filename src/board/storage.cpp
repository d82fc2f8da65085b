#include "board/storage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "board/postgresql_storage.h"
#include "board/sqlite_storage.h"
#include "board/storage_engine.h"

namespace board {

Storage::Storage(std::unique_ptr<StorageEngine> engine) : engine_(std::move(engine)) {}

Storage::~Storage() = default;

Submission Storage::submit(std::string_view tape, std::span<const NewGame> games,
                           std::int64_t now_ms) {
  const std::unique_ptr<SubmitTransaction> transaction = engine_->begin_submission();
  std::vector<std::optional<KnownGame>> known;
  for (const NewGame& game : games) known.push_back(transaction->find_game(game.key));
  const std::vector<std::optional<KnownGame>> before = known;
  const bool any_new = std::ranges::any_of(known, [](const auto& game) { return !game; });
  Submission submission{known.empty() ? 0 : known.back().value_or(KnownGame{}).tape, any_new, {}};
  if (any_new) {
    submission.tape = transaction->add_tape(tape, now_ms);
    for (std::size_t i = 0; i < games.size(); ++i) {
      if (known[i]) continue;
      // A flight flown twice in one session is one game, the first time's.
      const auto same = std::ranges::find_if(games.first(i), [&](const NewGame& earlier) {
        return earlier.key == games[i].key;
      });
      known[i] = same != games.begin() + static_cast<std::ptrdiff_t>(i)
                     ? known[static_cast<std::size_t>(same - games.begin())]
                     : KnownGame{transaction->add_game(games[i], submission.tape, now_ms),
                                 submission.tape, games[i].name};
    }
  }
  for (std::size_t i = 0; i < games.size(); ++i) {
    submission.games.push_back({known[i]->name, games[i].score,
                                transaction->rank_of(games[i].score, known[i]->id), known[i]->id,
                                before[i].has_value()});
  }
  transaction->commit();
  return submission;
}

std::vector<BoardRow> Storage::board(std::int64_t limit, std::int64_t offset) {
  return engine_->board(limit, offset);
}

std::optional<std::string> Storage::tape(std::int64_t id) { return engine_->tape(id); }

std::unique_ptr<Storage> open_storage(const std::string& folder, const std::string& url) {
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    return std::make_unique<Storage>(open_postgresql(url));
  }
  if (!url.empty()) throw StorageError("the database must be a postgresql:// URL, not " + url);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StorageError("cannot make the folder " + folder + ": " + error.message());
  return std::make_unique<Storage>(open_sqlite(std::filesystem::path(folder) / sqlite_file_name));
}

}  // namespace board
