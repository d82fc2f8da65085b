#include "board/postgresql_storage.h"

#include <endian.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "board/migrations.h"
#include "board/sql_text.h"

namespace board {
namespace {

// Every board process takes this lock to migrate, so that one of them brings the schema
// up to date while the others wait.
constexpr std::int64_t board_lock_key = 0x7472656e6368;  // "trench"
// The shards of the counts that ranks are read from: submissions add to shards 1 to 63,
// and shard 0 holds what has been folded out of them.
constexpr std::int64_t count_shards = 64;
constexpr std::chrono::seconds fold_interval{1};

// Moves the counts of shards 1 to 63 into shard 0, each table in a statement of its own.
// Rows a submission holds now are skipped (they go at the next fold), so a fold never
// waits for a submission; two folds (two board processes) take shard 0's rows in the
// order of their keys, as submissions take theirs, and so wait for each other at most.
constexpr const char* fold_statements[] = {
    "WITH moved AS (DELETE FROM score_counts WHERE (score, shard) IN"
    " (SELECT score, shard FROM score_counts WHERE shard <> 0 FOR UPDATE SKIP LOCKED)"
    " RETURNING score, games)"
    " INSERT INTO score_counts (score, shard, games)"
    " SELECT score, 0, SUM(games) FROM moved GROUP BY score ORDER BY score"
    " ON CONFLICT (score, shard) DO UPDATE SET games = score_counts.games + EXCLUDED.games",
    "WITH moved AS (DELETE FROM score_blocks WHERE (block, shard) IN"
    " (SELECT block, shard FROM score_blocks WHERE shard <> 0 FOR UPDATE SKIP LOCKED)"
    " RETURNING block, games)"
    " INSERT INTO score_blocks (block, shard, games)"
    " SELECT block, 0, SUM(games) FROM moved GROUP BY block ORDER BY block"
    " ON CONFLICT (block, shard) DO UPDATE SET games = score_blocks.games + EXCLUDED.games",
};

struct Finisher {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, Finisher>;

struct Clearer {
  void operator()(PGresult* result) const { PQclear(result); }
};

// Parameters by position ($1, $2, ...), never spliced into the text: whole numbers as
// text, bytes as bytes, each with its type (so that a statement may leave one unused).
class Parameters {
 public:
  Parameters& whole(std::int64_t value) {
    texts_.push_back(std::to_string(value));
    types_.push_back(int8_type);
    values_.push_back(nullptr);
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
  }
  Parameters& bytes(std::string_view value) {
    texts_.emplace_back(value);
    types_.push_back(bytea_type);
    values_.push_back(nullptr);
    lengths_.push_back(static_cast<int>(value.size()));
    formats_.push_back(1);
    return *this;
  }
  int count() const { return static_cast<int>(texts_.size()); }
  const char* const* values() {
    for (std::size_t i = 0; i < texts_.size(); ++i) values_[i] = texts_[i].data();
    return values_.data();
  }
  const Oid* types() const { return types_.data(); }
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return formats_.data(); }

 private:
  static constexpr Oid int8_type = 20;  // the server's type numbers (pg_type.h)
  static constexpr Oid bytea_type = 17;
  std::vector<std::string> texts_;
  std::vector<Oid> types_;
  std::vector<const char*> values_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
};

// A result in binary form: whole numbers as 8 bytes in network order, bytes as they are.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  int rows() const { return PQntuples(result_.get()); }
  // The column must be a BIGINT: a 4-byte INTEGER would be read past its end. The copy through
  // memcpy avoids relying on the alignment of libpq's buffer.
  std::int64_t whole(int row, int column) const {
    std::uint64_t big_endian = 0;
    std::memcpy(&big_endian, PQgetvalue(result_.get(), row, column), sizeof big_endian);
    return static_cast<std::int64_t>(be64toh(big_endian));
  }
  std::string bytes(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
  }

 private:
  std::unique_ptr<PGresult, Clearer> result_;
};

Result run(PGconn* db, const char* sql, Parameters parameters = {}) {
  PGresult* result =
      PQexecParams(db, sql, parameters.count(), parameters.types(), parameters.values(),
                   parameters.lengths(), parameters.formats(), 1);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    throw StorageError("PostgreSQL: " + message.substr(0, message.find('\n')));
  }
  return Result(result);
}

// A migration may hold several statements, which PQexec accepts and PQexecParams does not. The
// view is copied because PQexec needs a terminated string.
void run_script(PGconn* db, std::string_view sql) {
  const std::string text(sql);
  std::unique_ptr<PGresult, Clearer> result(PQexec(db, text.c_str()));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    const std::string message = PQresultErrorMessage(result.get());
    throw StorageError("PostgreSQL: " + message.substr(0, message.find('\n')));
  }
}

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(PGconn* db) : db_(db) { run(db, "BEGIN"); }
  ~Transaction() {
    // Plain PQexec, since run() throws and this destructor may run while another exception
    // unwinds; the temporary pointer frees the result.
    if (!done_) std::unique_ptr<PGresult, Clearer>(PQexec(db_, "ROLLBACK"));
  }
  void commit() {
    run(db_, "COMMIT");
    // Set after COMMIT succeeds, so a COMMIT that throws is still followed by a ROLLBACK.
    done_ = true;
  }

 private:
  PGconn* db_;
  bool done_ = false;
};

Connection connect(const std::string& url) {
  Connection db(PQconnectdb(url.c_str()));
  // libpq hands back a connection object even when connecting fails, and null only when it cannot
  // allocate one; the object holds the error text and is closed by its owner as the exception
  // leaves.
  if (!db || PQstatus(db.get()) != CONNECTION_OK) {
    const std::string message = db ? PQerrorMessage(db.get()) : "out of memory";
    throw StorageError("cannot connect to PostgreSQL: " + message.substr(0, message.find('\n')));
  }
  // Quiet: notices (a table that exists already) would go to standard error.
  PQsetNoticeProcessor(
      db.get(), [](void*, const char*) {}, nullptr);
  return db;
}

// Waits while another session holds the lock. The lock belongs to the transaction and goes with
// its commit or rollback, so this must be called inside a Transaction to cover more than its own
// statement.
void lock_board(PGconn* db) {
  run(db, "SELECT pg_advisory_xact_lock($1)", Parameters().whole(board_lock_key));
}

void migrate(PGconn* db) {
  Transaction transaction(db);
  // Taken before the version is read: of two processes starting together, the second waits here
  // and then finds the migrations of the first already recorded.
  lock_board(db);
  run(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  const std::int64_t version =
      run(db, "SELECT COALESCE(MAX(version), 0)::BIGINT FROM schema_version").whole(0, 0);
  for (const Migration& migration : migrations) {
    // With version 2 recorded, entries 1 and 2 are skipped and later ones run in list order.
    // Script and version row share the transaction, so a failure records neither.
    if (migration.version <= version) continue;
    run_script(db, migration.postgresql);
    run(db, "INSERT INTO schema_version (version) VALUES ($1::INTEGER)",
        Parameters().whole(migration.version));
  }
  transaction.commit();
}

// The connections kept open between calls, one lent to each call at a time.
struct Connections {
  std::string url;
  std::mutex lock;
  std::vector<Connection> idle;
};

// A connection lent for one call; kept for the next only when the call went well (a
// failed one may have lost its server).
class Lent {
 public:
  explicit Lent(Connections& connections) : connections_(connections) {
    {
      const std::lock_guard hold(connections.lock);
      if (!connections.idle.empty()) {
        db_ = std::move(connections.idle.back());
        connections.idle.pop_back();
      }
    }
    if (!db_) db_ = connect(connections.url);
  }
  ~Lent() {
    if (!kept_) return;
    const std::lock_guard hold(connections_.lock);
    connections_.idle.push_back(std::move(db_));
  }
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
  PGconn* get() const { return db_.get(); }
  void keep() { kept_ = true; }

 private:
  Connections& connections_;
  Connection db_;
  bool kept_ = false;
};

std::vector<BoardRow> board_rows(const Result& rows) {
  std::vector<BoardRow> board;
  for (int row = 0; row < rows.rows(); ++row) {
    board.push_back({rows.whole(row, 0), 0, rows.bytes(row, 1), rows.whole(row, 2),
                     rows.whole(row, 3), rows.whole(row, 4)});
  }
  return board;
}

// A submission on a lent connection. Submissions run side by side: of two that bring the
// same flight, the unique key lets the first store it, and the second waits for the first's
// commit, stores nothing and is tried again.
class PostgresqlSubmission final : public SubmitTransaction {
 public:
  PostgresqlSubmission(Connections& connections, std::atomic<bool>& counted)
      : lent_(connections), db_(lent_.get()), transaction_(db_), counted_(counted) {}

  std::optional<KnownGame> find_game(std::string_view key) override {
    const Result found = run(db_, "SELECT id, tape_id, name FROM games WHERE game_key = $1",
                             Parameters().bytes(key));
    if (found.rows() == 0) return std::nullopt;
    return KnownGame{found.whole(0, 0), found.whole(0, 1), found.bytes(0, 2)};
  }
  std::int64_t add_tape(std::string_view body, std::int64_t now_ms) override {
    return run(db_, "INSERT INTO tapes (body, submitted_ms) VALUES ($1, $2::BIGINT) RETURNING id",
               Parameters().bytes(body).whole(now_ms))
        .whole(0, 0);
  }
  std::optional<std::int64_t> add_game(const NewGame& game, std::int64_t tape,
                                       std::int64_t now_ms) override {
    const Result added =
        run(db_,
            "INSERT INTO games (game_key, tape_id, name, score, submitted_ms, day, week)"
            " VALUES ($1, $2::BIGINT, $3, $4::BIGINT, $5::BIGINT, $6::BIGINT, $7::BIGINT)"
            " ON CONFLICT (game_key) DO NOTHING RETURNING id",
            Parameters()
                .bytes(game.key)
                .whole(tape)
                .bytes(game.name)
                .whole(game.score)
                .whole(now_ms)
                .whole(period_number(Period::day, now_ms))
                .whole(period_number(Period::week, now_ms)));
    if (added.rows() == 0) return std::nullopt;
    return added.whole(0, 0);
  }
  // Into the shard of this connection's server process: two submissions on two
  // connections never wait for each other's commit here.
  void count_scores(std::span<const std::int64_t> scores) override {
    const std::int64_t shard = 1 + PQbackendPID(db_) % (count_shards - 1);
    for (const std::int64_t score : scores) {
      run(db_,
          "INSERT INTO score_blocks (block, shard, games)"
          " VALUES ($1::BIGINT / $2::BIGINT, $3::INTEGER, 1)"
          " ON CONFLICT (block, shard) DO UPDATE SET games = score_blocks.games + 1",
          Parameters().whole(score).whole(score_block).whole(shard));
      run(db_,
          "INSERT INTO score_counts (score, shard, games) VALUES ($1::BIGINT, $2::INTEGER, 1)"
          " ON CONFLICT (score, shard) DO UPDATE SET games = score_counts.games + 1",
          Parameters().whole(score).whole(shard));
    }
  }
  void commit() override {
    transaction_.commit();
    lent_.keep();
    counted_ = true;
  }

 private:
  Lent lent_;
  PGconn* db_;
  Transaction transaction_;
  std::atomic<bool>& counted_;
};

// Folds the shards' counts into shard 0 (fold_statements) at most once a second while
// submissions come, on a connection of its own: a rank then sums about one row per score
// above it in its block, however long the board has run, where the shards alone would
// make it up to 64 (several milliseconds a rank, and a player's page ranks 40 games).
class CountFolder {
 public:
  explicit CountFolder(std::string url)
      : url_(std::move(url)), thread_([this](const std::stop_token& stop) { run(stop); }) {}
  std::atomic<bool>& counted() { return counted_; }

 private:
  void run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      {
        std::unique_lock hold(lock_);
        wake_.wait_for(hold, stop, fold_interval, [] { return false; });
      }
      if (stop.stop_requested() || !counted_.exchange(false)) continue;
      try {
        if (!db_) db_ = connect(url_);
        for (const char* sql : fold_statements) run_script(db_.get(), sql);
      } catch (const StorageError&) {
        db_.reset();      // a new connection at the next fold; the counts wait in their shards
        counted_ = true;  // and are folded then
      }
    }
  }

  std::string url_;
  Connection db_;
  std::atomic<bool> counted_ = false;
  std::mutex lock_;
  std::condition_variable_any wake_;
  std::jthread thread_;  // last: stopped and joined first
};

class PostgresqlStorage final : public StorageEngine {
 public:
  explicit PostgresqlStorage(std::string url) : connections_{std::move(url), {}, {}} {
    {
      Lent db(connections_);
      migrate(db.get());
    }
    folder_ = std::make_unique<CountFolder>(connections_.url);
    folder_->counted() = true;  // what the last run left in the shards
  }

  std::unique_ptr<SubmitTransaction> begin_submission() override {
    return std::make_unique<PostgresqlSubmission>(connections_, folder_->counted());
  }

  std::int64_t games_before(Period period, std::int64_t number, std::int64_t score,
                            std::int64_t id) override {
    const std::string in_period = period_condition(period, "$9::BIGINT");
    const std::string ties = "(SELECT COUNT(*) FROM games" +
                             where({in_period, "score = $1::BIGINT", "id < $2::BIGINT"}) + ")";
    const std::string sql =
        period == Period::all
            ? "SELECT (COALESCE((SELECT SUM(games) FROM score_blocks"
              " WHERE block > $1::BIGINT / $3::BIGINT), 0)"
              " + COALESCE((SELECT SUM(games) FROM score_counts WHERE score > $1::BIGINT"
              " AND score < ($1::BIGINT / $3::BIGINT + 1) * $3::BIGINT), 0) + " +
                  ties + ")::BIGINT"
            : "SELECT ((SELECT COUNT(*) FROM games" + where({in_period, "score > $1::BIGINT"}) +
                  ") + " + ties + ")::BIGINT";
    Parameters parameters;
    parameters.whole(score).whole(id);
    if (period == Period::all) {
      parameters.whole(score_block);
    } else {
      for (int unused = 3; unused < 9; ++unused) parameters.whole(0);
      parameters.whole(number);
    }
    Lent lent(connections_);
    // cppcheck-suppress accessMoved ; the one use of the parameters, moved into the query
    const std::int64_t before = run(lent.get(), sql.c_str(), std::move(parameters)).whole(0, 0);
    lent.keep();
    return before;
  }

  std::vector<BoardRow> rows(const BoardQuery& query) override {
    const std::string in_period = period_condition(query.period, "$9::BIGINT");
    const std::string sql =
        "SELECT " + std::string(row_columns) + " FROM games" +
        (query.after
             ? where({in_period, "score <= $1::BIGINT", "(score < $1::BIGINT OR id > $2::BIGINT)"})
             : where({in_period})) +
        " ORDER BY score DESC, id LIMIT $3::BIGINT" + (query.after ? "" : " OFFSET $4::BIGINT");
    Parameters parameters;
    parameters.whole(query.after ? query.after->score : 0)
        .whole(query.after ? query.after->id : 0)
        .whole(query.limit)
        .whole(query.offset);
    if (query.period != Period::all) {
      for (int unused = 5; unused < 9; ++unused) parameters.whole(0);
      parameters.whole(query.number);
    }
    Lent lent(connections_);
    const Result rows = run(lent.get(), sql.c_str(), std::move(parameters));
    lent.keep();
    return board_rows(rows);
  }

  std::optional<BoardRow> game(std::int64_t id) override {
    const std::string sql =
        "SELECT " + std::string(row_columns) + " FROM games WHERE id = $1::BIGINT";
    std::vector<BoardRow> rows = read(sql, Parameters().whole(id));
    if (rows.empty()) return std::nullopt;
    return rows[0];
  }

  std::vector<BoardRow> player_best(std::string_view name, std::int64_t limit) override {
    return read("SELECT " + std::string(row_columns) +
                    " FROM games WHERE name = $1 ORDER BY score DESC, id LIMIT $2::BIGINT",
                Parameters().bytes(name).whole(limit));
  }

  std::vector<BoardRow> player_latest(std::string_view name, std::int64_t limit) override {
    return read("SELECT " + std::string(row_columns) +
                    " FROM games WHERE name = $1 ORDER BY id DESC LIMIT $2::BIGINT",
                Parameters().bytes(name).whole(limit));
  }

  std::optional<std::string> tape(std::int64_t id) override {
    Lent lent(connections_);
    const Result found =
        run(lent.get(), "SELECT body FROM tapes WHERE id = $1::BIGINT", Parameters().whole(id));
    lent.keep();
    if (found.rows() == 0) return std::nullopt;
    return found.bytes(0, 0);
  }

 private:
  std::vector<BoardRow> read(const std::string& sql, Parameters parameters) {
    Lent lent(connections_);
    const Result rows = run(lent.get(), sql.c_str(), std::move(parameters));
    lent.keep();
    return board_rows(rows);
  }

  Connections connections_;
  std::unique_ptr<CountFolder> folder_;
};

}  // namespace

std::unique_ptr<StorageEngine> open_postgresql(const std::string& url) {
  return std::make_unique<PostgresqlStorage>(url);
}

}  // namespace board
