// A tape's way onto the board without sockets: the address's share, the memory for bodies,
// each verdict's outcome and status, a database that fails, and the routes' refusals.
#include <gtest/gtest.h>

#include <vector>

#include "board/board_routes.h"
#include "board/replay_pool.h"
#include "board/storage_engine.h"
#include "board/submissions.h"
#include "platform/tapes/tape.h"
#include "temp_dir.h"

namespace board {
namespace {

// Every tape gets the verdict set here at once; none when `full`.
struct StandInReplays final : Verifier {
  // With no verdict set by the test, every tape yields the same game under the same key, so a tape
  // sent a second time holds a flight the storage already knows.
  Verdict verdict{VerdictKind::games, {}, {{"ACE", 350, "key-1"}}};
  bool full = false;
  std::optional<std::future<Verdict>> verify(std::string_view) override {
    // An empty optional says the tape was never queued, which differs from a future that later
    // holds a failed verdict. The future returned below is already fulfilled, so waiting on it
    // ends at once and the tests need no replay thread.
    if (full) return std::nullopt;
    std::promise<Verdict> promise;
    promise.set_value(verdict);
    return promise.get_future();
  }
};

// A database that is down.
struct DownEngine final : StorageEngine {
  // Each override throws the same error, so a test sees the text "down" whichever call the storage
  // makes first.
  std::unique_ptr<SubmitTransaction> begin_submission() override { throw StorageError("down"); }
  std::int64_t games_before(Period, std::int64_t, std::int64_t, std::int64_t) override {
    throw StorageError("down");
  }
  std::vector<BoardRow> rows(const BoardQuery&) override { throw StorageError("down"); }
  std::optional<BoardRow> game(std::int64_t) override { throw StorageError("down"); }
  std::vector<BoardRow> player_best(std::string_view, std::int64_t) override {
    throw StorageError("down");
  }
  std::vector<BoardRow> player_latest(std::string_view, std::int64_t) override {
    throw StorageError("down");
  }
  std::optional<std::string> tape(std::int64_t) override { throw StorageError("down"); }
};

constexpr std::size_t mib = 1 << 20;

class BoardSubmissions : public ::testing::Test {
 protected:
  // Takes the two steps in order: admission by address and size, then the tape itself. The permit
  // lives until the function returns, so each send gives its memory back before the next one. The
  // kind first put in the refusal means nothing; it is returned only after admit has turned the
  // tape away.
  Outcome send(const std::string& address, const std::string& tape) {
    Outcome refusal{OutcomeKind::stored, {}};
    const std::optional<Submissions::Permit> permit =
        submissions_.admit(address, tape.size(), refusal);
    return permit ? submissions_.submit(tape) : refusal;
  }

  // Members are built in this order and destroyed in reverse. The storage needs the folder to
  // exist first and closes before the folder object ends, and the submissions come last because
  // they use the storage, replays, rate and notes declared above them.
  TempDir dir_;
  std::unique_ptr<Storage> storage_ = open_storage(dir_.path.string(), "");
  StandInReplays replays_;
  RateLimit rate_{2};
  std::vector<std::string> notes_;
  // The budget for bodies is 20 MiB and the clock always reads 1000, so no address regains any of
  // its share while a test runs.
  Submissions submissions_{*storage_,
                           replays_,
                           rate_,
                           20 * mib,
                           [] { return 1000; },
                           [this](std::string_view line) { notes_.emplace_back(line); }};
};

// The rate here is 2, so the third send from one address is refused while another address still
// gets through. The wait of 30 seconds matches two tapes a minute: 60 / 2.
TEST_F(BoardSubmissions, AVerifiedTapeIsStoredAndTheAddressesShareIsKept) {
  const Outcome stored = send("10.0.0.1", "0 \"ACE\" enter\n");
  ASSERT_EQ(stored.kind, OutcomeKind::stored) << stored.reason;
  EXPECT_EQ(stored.submission.games.at(0).name, "ACE");
  EXPECT_EQ(storage_->board({Period::all, 0, 10, 0, std::nullopt}).at(0).submitted_ms, 1000);
  // The repeat adds no new game, yet it is answered as stored and still uses up the second place
  // in the address's share.
  EXPECT_EQ(send("10.0.0.1", "0 \"ACE\" enter\n").kind, OutcomeKind::stored);
  const Outcome third = send("10.0.0.1", "0 \"ACE\" enter\n");
  EXPECT_EQ(third.kind, OutcomeKind::too_many);
  EXPECT_EQ(third.retry_after_s, 30);
  EXPECT_EQ(send("10.0.0.2", "0 \"ACE\" enter\n").kind, OutcomeKind::stored);
}

// Memory is taken as a body's bytes come, so bodies that trickle hold little; one that
// grows past what the budget has left is turned away, and gives its share back.
TEST_F(BoardSubmissions, BodiesHoldTheMemoryTheirBytesTakeUntilTheirPermitEnds) {
  Outcome refusal{OutcomeKind::stored, {}};
  EXPECT_FALSE(submissions_.admit("a", platform::max_tape_bytes + 1, refusal));
  EXPECT_EQ(refusal.kind, OutcomeKind::too_large);
  std::vector<Submissions::Permit> trickles;
  // Together these declare 1600 MiB against a budget of 20, so a declared size cannot be what is
  // charged. The 6.25 MiB they hold comes to 64 KiB each. Each has its own address, which keeps
  // the per-address limits out of the way.
  for (int i = 0; i < 100; ++i) {
    std::optional<Submissions::Permit> permit =
        submissions_.admit("b" + std::to_string(i), 16 * mib, refusal);
    ASSERT_TRUE(permit) << i;
    trickles.push_back(std::move(*permit));
  }
  // A body whose length is not declared is admitted too; its size is checked as it grows.
  std::optional<Submissions::Permit> whole = submissions_.admit("c", std::nullopt, refusal);
  ASSERT_TRUE(whole);
  // hold takes the body's total so far, not an increase: 12 + 6.25 = 18.25 MiB fits in 20, while
  // 16 + 6.25 = 22.25 does not. Once the trickles are gone, 16 fits, which it would not if it were
  // added to the earlier 12.
  EXPECT_TRUE(whole->hold(12 * mib));
  EXPECT_FALSE(whole->hold(16 * mib));  // 20 MiB in all, 6.25 of them held by the trickles
  trickles.clear();
  EXPECT_TRUE(whole->hold(16 * mib));
  whole.reset();
  // These 8 MiB fit only because the 16 held before came back when that permit ended: 16 + 8 would
  // be 24.
  std::optional<Submissions::Permit> next = submissions_.admit("e", 8 * mib, refusal);
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->hold(8 * mib));
  EXPECT_EQ(Submissions::busy_reading().kind, OutcomeKind::busy);
  EXPECT_GT(Submissions::busy_reading().retry_after_s, 0);
}

// One address (an IPv6 /64 whole) holds at most a quarter of the memory for bodies, or
// one whole tape: the rest stays for the others.
TEST_F(BoardSubmissions, OneAddressLeavesTheOthersTheirShareOfMemory) {
  Outcome refusal{OutcomeKind::stored, {}};
  std::optional<Submissions::Permit> first = submissions_.admit("2001:db8::1", 16 * mib, refusal);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->hold(16 * mib));
  std::optional<Submissions::Permit> second =
      submissions_.admit("2001:db8::2", 16 * mib, refusal);  // the same /64
  ASSERT_TRUE(second);
  // The budget alone would allow this, as 16 + 1 = 17 MiB is under 20. The refusal comes from the
  // address's own limit: a quarter of the budget is 5 MiB, so the larger allowance of one whole
  // tape applies, and the first permit has used it.
  EXPECT_FALSE(second->hold(mib));
  std::optional<Submissions::Permit> other = submissions_.admit("10.0.0.9", 16 * mib, refusal);
  ASSERT_TRUE(other);
  // A different address draws on what is left: 16 + 3 = 19 MiB, with room for the little the
  // second permit holds.
  EXPECT_TRUE(other->hold(3 * mib));
  first.reset();
  EXPECT_TRUE(second->hold(mib));
}

// Faults in the tape itself get a 4xx status and no Retry-After, since sending it again would
// change nothing. Failures on the board's side get 503 with Retry-After, since the same tape may
// pass later.
TEST_F(BoardSubmissions, EachVerdictHasItsOutcomeAndStatus) {
  struct Case {
    const char* what;
    Verdict verdict;
    bool queue_full;
    OutcomeKind kind;
    int status;
    bool retry;
  };
  const Case cases[] = {
      {"a game",
       {VerdictKind::games, {}, {{"ACE", 350, "k"}}},
       false,
       OutcomeKind::stored,
       201,
       false},
      {"no tape",
       {VerdictKind::not_a_tape, "line 1: \x01", {}},
       false,
       OutcomeKind::not_a_tape,
       400,
       false},
      {"no game",
       {VerdictKind::no_game, "the tape finishes no game", {}},
       false,
       OutcomeKind::no_game,
       422,
       false},
      {"replay died",
       {VerdictKind::cut_short, "the replay crashed", {}},
       false,
       OutcomeKind::unavailable,
       503,
       true},
      {"no replays",
       {VerdictKind::unavailable, "cannot start", {}},
       false,
       OutcomeKind::unavailable,
       503,
       true},
      {"queue full", {}, true, OutcomeKind::busy, 503, true},
  };
  for (const Case& c : cases) {
    replays_.verdict = c.verdict;
    replays_.full = c.queue_full;
    // The case's label doubles as the address, so each case has its own share and the rate of 2
    // never refuses one.
    const Outcome outcome = send(c.what, "0 enter\n");
    EXPECT_EQ(outcome.kind, c.kind) << c.what;
    const Response response = BoardRoutes::from_outcome(outcome);
    EXPECT_EQ(response.status, c.status) << c.what;
    EXPECT_EQ(response.header_value("Retry-After").has_value(), c.retry) << c.what;
    // The "no tape" reason carries a raw control byte, which must not reach the response body as
    // it is.
    EXPECT_EQ(response.body.find('\x01'), std::string::npos) << c.what;
  }
}

TEST(BoardSubmissionsDatabase, ADatabaseThatFailsIsTransientAndNoted) {
  Storage storage(std::make_unique<DownEngine>());
  StandInReplays replays;
  RateLimit rate(0);
  std::vector<std::string> notes;
  Submissions submissions(
      storage, replays, rate, mib, [] { return 0; },
      [&](std::string_view line) { notes.emplace_back(line); });
  // submit is called without a permit. The default verdict holds a game, so the tape gets as far
  // as the database, and the error thrown there must come back as an outcome, not as an exception.
  const Outcome outcome = submissions.submit("0 enter\n");
  EXPECT_EQ(outcome.kind, OutcomeKind::unavailable);
  EXPECT_GT(outcome.retry_after_s, 0);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "database: down");

  BoardRoutes routes(storage, submissions, {},
                     [&](std::string_view line) { notes.emplace_back(line); });
  // Pages, API reads and the health check all need the database, so each must turn its error into
  // a 503 that invites another try.
  for (const char* path :
       {"/", "/api/board", "/api/tapes/1", "/api/games/1", "/players/A", "/healthz"}) {
    Request request{"GET", path, {}, {}, "a", {}, {}};
    const Routing routing = routes.route(request, std::nullopt);
    const Response response = routes.answer(routing, request);
    EXPECT_EQ(response.status, 503) << path;
    EXPECT_TRUE(response.header_value("Retry-After")) << path;
  }
}

// Healthy when the database answers and the replay processes start.
TEST(BoardSubmissionsRoutes, HealthSaysWhatIsWrong) {
  TempDir dir;
  const std::unique_ptr<Storage> storage = open_storage(dir.path.string(), "");
  StandInReplays replays;
  RateLimit rate(0);
  Submissions submissions(
      *storage, replays, rate, mib, [] { return 0; }, [](std::string_view) {});
  BoardRoutes routes(*storage, submissions, {}, [](std::string_view) {});
  bool running = true;
  // The callback reads the local flag by reference, so clearing it below changes the next answer
  // without building the routes again.
  routes.operate({nullptr, {}, [&] { return running; }});
  Request request{"GET", "/healthz", {}, {}, "a", {}, {}};
  EXPECT_EQ(routes.answer(routes.route(request, std::nullopt), request).status, 200);
  running = false;
  const Response response = routes.answer(routes.route(request, std::nullopt), request);
  EXPECT_EQ(response.status, 503);
  EXPECT_NE(response.body.find("replay"), std::string::npos) << response.body;
}

TEST(BoardSubmissionsRoutes, RequestsNoRouteTakesAreRefusedBeforeTheirBody) {
  TempDir dir;
  const std::unique_ptr<Storage> storage = open_storage(dir.path.string(), "");
  StandInReplays replays;
  // A rate of 0 sets no limit, so the POST that is taken below is not refused for its address.
  RateLimit rate(0);
  Submissions submissions(
      *storage, replays, rate, mib, [] { return 0; }, [](std::string_view) {});
  BoardRoutes routes(*storage, submissions, {}, [](std::string_view) {});
  struct Case {
    const char* method;
    const char* path;
    const char* content_type;
    // 0 stands for a request that is taken, not for a real status.
    int status;
  };
  const Case cases[] = {
      {"PUT", "/api/games", "text/plain", 405},
      {"POST", "/api/board", "text/plain", 405},
      {"GET", "/nowhere", "", 404},
      {"POST", "/api/games", "multipart/form-data; boundary=x", 400},
      {"POST", "/api/games", "text/plain", 0},  // taken: its body may be read
  };
  for (const Case& c : cases) {
    Request head{c.method, c.path, {}, {{"content-type", c.content_type}}, "a", {}, {}};
    // Routing sees only the head and a declared length of 100 bytes. A request that is taken
    // leaves with its permit, so its memory is accounted for before any of the body is read.
    const Routing routing = routes.route(head, 100);
    if (c.status == 0) {
      EXPECT_FALSE(routing.refusal) << c.path;
      EXPECT_TRUE(routing.permit) << c.path;
      continue;
    }
    ASSERT_TRUE(routing.refusal) << c.method << " " << c.path;
    EXPECT_EQ(routing.refusal->status, c.status) << c.method << " " << c.path;
    // A refused request may still have its body on the way. Unless the connection closes, those
    // unread bytes would be taken for the start of the next request. A GET is exempt here.
    EXPECT_TRUE(routing.refusal->close || c.method == std::string("GET")) << c.path;
  }
}

// The queue of tapes that wait for a replay thread is bounded: with no thread to take
// them, the third of two places is turned away at once.
TEST(BoardReplayPool, ATapeThatFindsTheQueueFullIsTurnedAway) {
  // No threads and two places: nothing ever leaves the queue, so the outcome does not depend on
  // timing and the program path is never run.
  ReplayPool pool(0, 2, mib, {"/nonexistent", {}, std::chrono::seconds(1)});
  EXPECT_TRUE(pool.verify("a"));
  EXPECT_TRUE(pool.verify("b"));
  EXPECT_FALSE(pool.verify("c"));
}

// The operator's counts in the Prometheus text format: a histogram's buckets count every
// replay at or below their bound, and a route's pattern is quoted as a label's value.
TEST(BoardMetrics, CountsComeOutAsPrometheusText) {
  Metrics metrics;
  metrics.request(R"x(/api/tapes/(\d{1,18}))x", 200);
  metrics.request(R"x(/api/tapes/(\d{1,18}))x", 200);
  metrics.request("", 400);
  // 0.02 is over the 0.01 bound and so counts from the 0.05 bucket up; 100 is over 30 and counts
  // only in +Inf. That gives 0, 1, 1 and 2 in the lines below.
  metrics.replay(0.02);
  metrics.replay(100);
  metrics.games_stored(3);
  const Gauge gauges[] = {{"replays_waiting", "Tapes waiting.", 2}};
  const std::string text = metrics.text(gauges);
  const char* const lines[] = {
      R"x(trench_board_requests_total{route="/api/tapes/(\\d{1,18})",status="200"} 2)x",
      R"x(trench_board_requests_total{route="",status="400"} 1)x",
      R"x(trench_board_replay_seconds_bucket{le="0.01"} 0)x",
      R"x(trench_board_replay_seconds_bucket{le="0.05"} 1)x",
      R"x(trench_board_replay_seconds_bucket{le="30"} 1)x",
      R"x(trench_board_replay_seconds_bucket{le="+Inf"} 2)x",
      "trench_board_replay_seconds_count 2",
      "trench_board_games_stored_total 3",
      "# TYPE trench_board_replays_waiting gauge",
      "trench_board_replays_waiting 2",
  };
  for (const char* line : lines) {
    // The newline added to each line makes its value match in full, so an expected 2 is not found
    // in a 20. Each line is searched for on its own, so their order in the text is not checked.
    EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
  }
}

}  // namespace
}  // namespace board
