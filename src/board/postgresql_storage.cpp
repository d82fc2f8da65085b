#include "board/postgresql_storage.h"

#include <endian.h>
#include <libpq-fe.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "board/migrations.h"

namespace board {
namespace {

// Every board process takes this lock for a submission or a migration, so the check for
// known games and the insert of new ones are one step across all of them.
constexpr std::int64_t board_lock_key = 0x7472656e6368;  // "trench"

struct Finisher {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, Finisher>;

struct Clearer {
  void operator()(PGresult* result) const { PQclear(result); }
};

// Parameters by position ($1, $2, ...), never spliced into the text: whole numbers as
// text, bytes as bytes.
class Parameters {
 public:
  Parameters& whole(std::int64_t value) {
    texts_.push_back(std::to_string(value));
    values_.push_back(nullptr);
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
  }
  Parameters& bytes(std::string_view value) {
    texts_.emplace_back(value);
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
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return formats_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> values_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
};

// A result in binary form: whole numbers as 8 bytes in network order, bytes as they are.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  int rows() const { return PQntuples(result_.get()); }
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
  PGresult* result = PQexecParams(db, sql, parameters.count(), nullptr, parameters.values(),
                                  parameters.lengths(), parameters.formats(), 1);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    throw StorageError("PostgreSQL: " + message.substr(0, message.find('\n')));
  }
  return Result(result);
}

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
    if (!done_) std::unique_ptr<PGresult, Clearer>(PQexec(db_, "ROLLBACK"));
  }
  void commit() {
    run(db_, "COMMIT");
    done_ = true;
  }

 private:
  PGconn* db_;
  bool done_ = false;
};

Connection connect(const std::string& url) {
  Connection db(PQconnectdb(url.c_str()));
  if (!db || PQstatus(db.get()) != CONNECTION_OK) {
    const std::string message = db ? PQerrorMessage(db.get()) : "out of memory";
    throw StorageError("cannot connect to PostgreSQL: " + message.substr(0, message.find('\n')));
  }
  // Quiet: notices (a table that exists already) would go to standard error.
  PQsetNoticeProcessor(
      db.get(), [](void*, const char*) {}, nullptr);
  return db;
}

void lock_board(PGconn* db) {
  run(db, "SELECT pg_advisory_xact_lock($1)", Parameters().whole(board_lock_key));
}

void migrate(PGconn* db) {
  Transaction transaction(db);
  lock_board(db);
  run(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  const std::int64_t version =
      run(db, "SELECT COALESCE(MAX(version), 0)::BIGINT FROM schema_version").whole(0, 0);
  for (const Migration& migration : migrations) {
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

// A submission on a lent connection, under the lock every board process takes for one.
class PostgresqlSubmission final : public SubmitTransaction {
 public:
  explicit PostgresqlSubmission(Connections& connections)
      : lent_(connections), db_(lent_.get()), transaction_(db_) {
    lock_board(db_);
  }

  std::optional<KnownGame> find_game(std::string_view key) override {
    const Result found =
        run(db_, "SELECT id, tape_id, name FROM games WHERE game_key = $1", Parameters().bytes(key));
    if (found.rows() == 0) return std::nullopt;
    return KnownGame{found.whole(0, 0), found.whole(0, 1), found.bytes(0, 2)};
  }
  std::int64_t add_tape(std::string_view body, std::int64_t now_ms) override {
    return run(db_, "INSERT INTO tapes (body, submitted_ms) VALUES ($1, $2::BIGINT) RETURNING id",
               Parameters().bytes(body).whole(now_ms))
        .whole(0, 0);
  }
  std::int64_t add_game(const NewGame& game, std::int64_t tape, std::int64_t now_ms) override {
    return run(db_,
               "INSERT INTO games (game_key, tape_id, name, score, submitted_ms)"
               " VALUES ($1, $2::BIGINT, $3, $4::BIGINT, $5::BIGINT) RETURNING id",
               Parameters()
                   .bytes(game.key)
                   .whole(tape)
                   .bytes(game.name)
                   .whole(game.score)
                   .whole(now_ms))
        .whole(0, 0);
  }
  std::int64_t rank_of(std::int64_t score, std::int64_t id) override {
    return run(db_,
               "SELECT COUNT(*) FROM games WHERE score > $1::BIGINT"
               " OR (score = $1::BIGINT AND id < $2::BIGINT)",
               Parameters().whole(score).whole(id))
               .whole(0, 0) +
           1;
  }
  void commit() override {
    transaction_.commit();
    lent_.keep();
  }

 private:
  Lent lent_;
  PGconn* db_;
  Transaction transaction_;
};

class PostgresqlStorage final : public StorageEngine {
 public:
  explicit PostgresqlStorage(std::string url) : connections_{std::move(url), {}, {}} {
    Lent db(connections_);
    migrate(db.get());
  }

  std::unique_ptr<SubmitTransaction> begin_submission() override {
    return std::make_unique<PostgresqlSubmission>(connections_);
  }

  std::vector<BoardRow> board(std::int64_t limit, std::int64_t offset) override {
    Lent lent(connections_);
    const Result rows = run(lent.get(),
                            "SELECT name, score, tape_id, submitted_ms FROM games"
                            " ORDER BY score DESC, id ASC LIMIT $1::BIGINT OFFSET $2::BIGINT",
                            Parameters().whole(limit).whole(offset));
    std::vector<BoardRow> board;
    for (int row = 0; row < rows.rows(); ++row) {
      board.push_back({offset + row + 1, rows.bytes(row, 0), rows.whole(row, 1), rows.whole(row, 2),
                       rows.whole(row, 3)});
    }
    lent.keep();
    return board;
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
  Connections connections_;
};

}  // namespace

std::unique_ptr<StorageEngine> open_postgresql(const std::string& url) {
  return std::make_unique<PostgresqlStorage>(url);
}

}  // namespace board
