#include "board/sqlite_storage.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <stop_token>
#include <thread>

#include "board/migrations.h"
#include "board/sql_text.h"

namespace board {
namespace {

constexpr int busy_timeout_ms = 10'000;
// The write-ahead log is copied into the database once it holds so many pages.
constexpr int checkpoint_pages = 1000;
constexpr int writer_cache_kib = 64 * 1024;  // the pages of the indexes that submissions touch

struct Closer {
  // The _v2 form tolerates statements still open and frees the connection when the last is
  // finalized.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

// sqlite3_errmsg describes the latest call on the connection, so this must come before any other
// call on it.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw StorageError(std::string(what) + ": " + sqlite3_errmsg(db));
}

// One prepared statement, its parameters bound by position (from 1), never spliced in.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql) : db_(db) {
    // Compiles just the first statement in the text. On failure statement_ stays null and the
    // destructor does not run, so there is nothing to finalize.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK) {
      fail(db, "cannot prepare a statement");
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  Statement& bind_bytes(int index, std::string_view bytes) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
    check(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  // Whether a row came; throws on a failure.
  bool step() {
    const int status = sqlite3_step(statement_);
    if (status == SQLITE_ROW) return true;
    if (status == SQLITE_DONE) return false;
    fail(db_, "the database refused a statement");
  }
  // Columns count from 0, while parameters count from 1.
  std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
  std::string bytes(int column) {
    // The pointer is fetched before the size, the order SQLite asks for, and holds until the next
    // step, hence the copy. An empty blob comes back as null.
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
  }

 private:
  void check(int status) {
    if (status != SQLITE_OK) fail(db_, "cannot bind a parameter");
  }
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Accepts several statements separated by semicolons, as a migration script may have; the first
// failure stops the rest. The message quotes up to 40 characters.
void execute(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    fail(db, "the database refused \"" + sql.substr(0, 40) + "\"");
  }
}

Connection connect(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int status =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually returns a handle even when opening fails, so it is owned before the status is
  // checked. NOMUTEX leaves locking to the callers: one connection must not serve two threads at
  // once.
  Connection db(raw);
  if (status != SQLITE_OK) {
    throw StorageError("cannot open " + file.string() + ": " +
                       (raw != nullptr ? sqlite3_errmsg(raw) : "out of memory"));
  }
  sqlite3_busy_timeout(db.get(), busy_timeout_ms);
  // WAL: readers never wait for the writer; FULL: a commit answered is on the disk.
  execute(db.get(), "PRAGMA journal_mode = WAL");
  // This and foreign_keys belong to the connection, not to the file, so each new connection has to
  // set them again.
  execute(db.get(), "PRAGMA synchronous = FULL");
  execute(db.get(), "PRAGMA foreign_keys = ON");
  return db;
}

// Rolls back unless committed, so a failure midway leaves the database as it was.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
  // which can fail if another process wrote after this one had read.
  explicit Transaction(sqlite3* db) : db_(db) { execute(db, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    // Goes past execute(), which throws, as this may run during another exception.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    execute(db_, "COMMIT");
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

void migrate(sqlite3* db) {
  execute(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  Transaction transaction(db);
  // (Read and let go: a statement under way would keep a migration from dropping a table.)
  const std::int64_t version = [&] {
    Statement current(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    current.step();
    return current.integer(0);
  }();
  for (const Migration& migration : migrations) {
    if (migration.version <= version) continue;
    execute(db, std::string(migration.sqlite));
    Statement(db, "INSERT INTO schema_version (version) VALUES (?)")
        .bind(1, migration.version)
        .step();
  }
  transaction.commit();
}

BoardRow board_row(Statement& row) {
  return {row.integer(0), 0, row.bytes(1), row.integer(2), row.integer(3), row.integer(4)};
}

std::vector<BoardRow> board_rows(Statement& rows) {
  std::vector<BoardRow> board;
  while (rows.step()) board.push_back(board_row(rows));
  return board;
}

// The writing connection, which submissions take in turns. Those that come while one
// has it join its transaction, each in a savepoint of its own: the last of such a group
// (no one waiting, or the group full) commits for all of them, one flush of the log for
// many submissions, and each is answered only once that commit is on the disk. A
// submission that fails undoes its own savepoint and leaves the others' as they were.
class WriterTurns {
 public:
  explicit WriterTurns(sqlite3* db) : db_(db) {}

  // Waits for the writer and opens the group's transaction if none is open; the group's
  // number. The writer is this thread's until finish().
  std::uint64_t begin() {
    ++waiting_;
    turn_.lock();
    --waiting_;
    try {
      if (!open_) {
        execute(db_, "BEGIN IMMEDIATE");
        open_ = true;
        ++group_;
        members_ = 0;
      }
      execute(db_, "SAVEPOINT submission");
    } catch (const StorageError& failure) {
      if (open_) close(failure.what());
      turn_.unlock();
      throw;
    }
    return group_;
  }

  // Ends the turn begun for `group`, keeping its steps or undoing them. A kept turn
  // returns once its group is committed, or throws when the commit failed.
  void finish(std::uint64_t group, bool keep) {
    try {
      execute(db_, keep ? "RELEASE submission" : "ROLLBACK TO submission");
      if (!keep) execute(db_, "RELEASE submission");
      if (keep) ++members_;
      if (waiting_ == 0 || members_ >= max_group) close({});
    } catch (const StorageError& failure) {
      close(failure.what());  // the transaction may be gone: the whole group with it
    }
    turn_.unlock();
    if (!keep) return;
    std::unique_lock hold(state_lock_);
    closed_.wait(hold, [&] { return done_ >= group; });
    if (failed_ == group) throw StorageError(failure_);
  }

 private:
  static constexpr int max_group = 64;

  // Commits the open group (or, after `failure`, rolls it back) and wakes its members.
  // With the turn held.
  void close(std::string failure) {
    if (failure.empty() && members_ > 0) {
      try {
        execute(db_, "COMMIT");
      } catch (const StorageError& commit_failure) {
        failure = commit_failure.what();
      }
    }
    if (!failure.empty() || members_ == 0) {
      if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    open_ = false;
    const std::lock_guard hold(state_lock_);
    done_ = group_;
    if (!failure.empty()) {
      failed_ = group_;
      failure_ = std::move(failure);
    }
    closed_.notify_all();
  }

  sqlite3* db_;
  std::mutex turn_;
  std::atomic<int> waiting_ = 0;  // submissions waiting for their turn
  bool open_ = false;             // (these four with the turn held)
  std::uint64_t group_ = 0;
  int members_ = 0;  // kept turns in the open group
  std::mutex state_lock_;
  std::condition_variable closed_;
  std::uint64_t done_ = 0;    // the last group committed or failed
  std::uint64_t failed_ = 0;  // the last group that failed, and why
  std::string failure_;
};

// A submission in its turn on the writing connection.
class SqliteSubmission final : public SubmitTransaction {
 public:
  SqliteSubmission(WriterTurns& turns, sqlite3* db)
      : turns_(turns), db_(db), group_(turns.begin()) {}
  ~SqliteSubmission() override {
    if (finished_) return;
    try {
      turns_.finish(group_, false);
    } catch (...) {  // undoing a turn throws only when memory runs out: nothing is kept
    }
  }
  SqliteSubmission(const SqliteSubmission&) = delete;
  SqliteSubmission& operator=(const SqliteSubmission&) = delete;

  std::optional<KnownGame> find_game(std::string_view key) override {
    Statement find(db_, "SELECT id, tape_id, name FROM games WHERE game_key = ?");
    find.bind_bytes(1, key);
    if (!find.step()) return std::nullopt;
    return KnownGame{find.integer(0), find.integer(1), find.bytes(2)};
  }
  std::int64_t add_tape(std::string_view body, std::int64_t now_ms) override {
    Statement(db_, "INSERT INTO tapes (body, submitted_ms) VALUES (?, ?)")
        .bind_bytes(1, body)
        .bind(2, now_ms)
        .step();
    return sqlite3_last_insert_rowid(db_);
  }
  std::optional<std::int64_t> add_game(const NewGame& game, std::int64_t tape,
                                       std::int64_t now_ms) override {
    Statement add(db_,
                  "INSERT INTO games (game_key, tape_id, name, score, submitted_ms, day, week)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (game_key) DO NOTHING");
    add.bind_bytes(1, game.key).bind(2, tape).bind_bytes(3, game.name);
    add.bind(4, game.score).bind(5, now_ms);
    add.bind(6, period_number(Period::day, now_ms)).bind(7, period_number(Period::week, now_ms));
    add.step();
    if (sqlite3_changes(db_) == 0) return std::nullopt;
    return sqlite3_last_insert_rowid(db_);
  }
  void count_scores(std::span<const std::int64_t> scores) override {
    for (const std::int64_t score : scores) {
      Statement(db_,
                "INSERT INTO score_blocks (block, shard, games) VALUES (?1 / ?2, 0, 1)"
                " ON CONFLICT (block, shard) DO UPDATE SET games = games + 1")
          .bind(1, score)
          .bind(2, score_block)
          .step();
      Statement(db_,
                "INSERT INTO score_counts (score, shard, games) VALUES (?, 0, 1)"
                " ON CONFLICT (score, shard) DO UPDATE SET games = games + 1")
          .bind(1, score)
          .step();
    }
  }
  void commit() override {
    finished_ = true;
    turns_.finish(group_, true);
  }

 private:
  WriterTurns& turns_;
  sqlite3* db_;
  std::uint64_t group_;
  bool finished_ = false;
};

// Copies the write-ahead log into the database in a thread of its own, on a connection of
// its own, when the writer's commits have made it long: a commit that did it itself would
// hold every other submission while it writes pages all over a large database and flushes
// it. A passive checkpoint never waits for the writer, nor the writer for it.
class Checkpointer {
 public:
  Checkpointer(const std::filesystem::path& file, sqlite3* writer)
      : writer_(writer), db_(connect(file)), thread_([this](std::stop_token stop) { run(stop); }) {
    sqlite3_wal_hook(writer, &Checkpointer::committed, this);  // in place of the writer's own
  }
  ~Checkpointer() { sqlite3_wal_hook(writer_, nullptr, nullptr); }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

 private:
  static int committed(void* self, sqlite3*, const char*, int pages) {
    auto& checkpointer = *static_cast<Checkpointer*>(self);
    if (pages >= checkpoint_pages && !checkpointer.due_.exchange(true)) {
      const std::lock_guard hold(checkpointer.lock_);
      checkpointer.wake_.notify_one();
    }
    return SQLITE_OK;
  }
  void run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      {
        std::unique_lock hold(lock_);
        wake_.wait(hold, stop, [this] { return due_.load(); });
      }
      if (stop.stop_requested()) break;
      due_ = false;
      sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
  }

  sqlite3* writer_;
  Connection db_;
  std::mutex lock_;
  std::condition_variable_any wake_;
  std::atomic<bool> due_ = false;
  std::jthread thread_;  // last: stopped and joined first
};

class SqliteStorage final : public StorageEngine {
 public:
  explicit SqliteStorage(std::filesystem::path file)
      : file_(std::move(file)), writer_(connect(file_)) {
    migrate(writer_.get());
    execute(writer_.get(), "PRAGMA cache_size = -" + std::to_string(writer_cache_kib));
    turns_ = std::make_unique<WriterTurns>(writer_.get());
    checkpointer_ = std::make_unique<Checkpointer>(file_, writer_.get());
  }

  std::unique_ptr<SubmitTransaction> begin_submission() override {
    return std::make_unique<SqliteSubmission>(*turns_, writer_.get());
  }

  std::int64_t games_before(Period period, std::int64_t number, std::int64_t score,
                            std::int64_t id) override {
    Reader reader(*this);
    const std::string in_period = period_condition(period, "?9");
    const std::string ties =
        "(SELECT COUNT(*) FROM games" + where({in_period, "score = ?1", "id < ?2"}) + ")";
    const std::string sql =
        period == Period::all
            ? "SELECT COALESCE((SELECT SUM(games) FROM score_blocks WHERE block > ?1 / ?3), 0)"
              " + COALESCE((SELECT SUM(games) FROM score_counts WHERE score > ?1"
              " AND score < (?1 / ?3 + 1) * ?3), 0) + " +
                  ties
            : "SELECT (SELECT COUNT(*) FROM games" + where({in_period, "score > ?1"}) + ") + " +
                  ties;
    Statement count(reader.db(), sql);
    count.bind(1, score).bind(2, id);
    if (period == Period::all) count.bind(3, score_block);
    if (period != Period::all) count.bind(9, number);
    count.step();
    return count.integer(0);
  }

  std::vector<BoardRow> rows(const BoardQuery& query) override {
    Reader reader(*this);
    const std::string in_period = period_condition(query.period, "?9");
    const std::string sql =
        "SELECT " + std::string(row_columns) + " FROM games" +
        (query.after ? where({in_period, "score <= ?1", "(score < ?1 OR id > ?2)"})
                     : where({in_period})) +
        " ORDER BY score DESC, id LIMIT ?3" + (query.after ? "" : " OFFSET ?4");
    Statement rows(reader.db(), sql);
    rows.bind(3, query.limit);
    if (query.after) {
      rows.bind(1, query.after->score).bind(2, query.after->id);
    } else {
      rows.bind(4, query.offset);
    }
    if (query.period != Period::all) rows.bind(9, query.number);
    return board_rows(rows);
  }

  std::optional<BoardRow> game(std::int64_t id) override {
    Reader reader(*this);
    Statement find(reader.db(), "SELECT " + std::string(row_columns) + " FROM games WHERE id = ?");
    find.bind(1, id);
    if (!find.step()) return std::nullopt;
    return board_row(find);
  }

  std::vector<BoardRow> player_best(std::string_view name, std::int64_t limit) override {
    Reader reader(*this);
    Statement rows(reader.db(), "SELECT " + std::string(row_columns) +
                                    " FROM games WHERE name = ? ORDER BY score DESC, id LIMIT ?");
    rows.bind_bytes(1, name).bind(2, limit);
    return board_rows(rows);
  }

  std::vector<BoardRow> player_latest(std::string_view name, std::int64_t limit) override {
    Reader reader(*this);
    Statement rows(reader.db(), "SELECT " + std::string(row_columns) +
                                    " FROM games WHERE name = ? ORDER BY id DESC LIMIT ?");
    rows.bind_bytes(1, name).bind(2, limit);
    return board_rows(rows);
  }

  std::optional<std::string> tape(std::int64_t id) override {
    Reader reader(*this);
    Statement find(reader.db(), "SELECT body FROM tapes WHERE id = ?");
    find.bind(1, id);
    if (!find.step()) return std::nullopt;
    return find.bytes(0);
  }

 private:
  // A reading connection lent for one call: readers run side by side, each on its own.
  class Reader {
   public:
    explicit Reader(SqliteStorage& storage) : storage_(storage) {
      {
        const std::lock_guard hold(storage.readers_lock_);
        if (!storage.idle_readers_.empty()) {
          db_ = std::move(storage.idle_readers_.back());
          storage.idle_readers_.pop_back();
        }
      }
      // Opened outside the lock, so a slow open does not hold up other readers.
      if (!db_) db_ = connect(storage.file_);
    }
    ~Reader() {
      const std::lock_guard hold(storage_.readers_lock_);
      // The connection goes back even after a failed call and stays open until the storage is
      // destroyed.
      storage_.idle_readers_.push_back(std::move(db_));
    }
    sqlite3* db() const { return db_.get(); }

   private:
    SqliteStorage& storage_;
    Connection db_;
  };

  std::filesystem::path file_;
  Connection writer_;
  std::unique_ptr<WriterTurns> turns_;
  std::mutex readers_lock_;
  std::vector<Connection> idle_readers_;
  std::unique_ptr<Checkpointer> checkpointer_;  // last: gone before the writer
};

}  // namespace

std::unique_ptr<StorageEngine> open_sqlite(const std::filesystem::path& file) {
  return std::make_unique<SqliteStorage>(file);
}

}  // namespace board
