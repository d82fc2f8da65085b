// Sending tapes to a score board: the board's answers as the player is told them, the
// queue of tapes that wait, and the sender's thread against a stand-in board on
// loopback (up, down, and one that never answers).
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "submit/board_api.h"
#include "submit/board_sender.h"
#include "submit/http_client.h"
#include "submit/tape_queue.h"
#include "temp_dir.h"

namespace {

using submit::BoardReply;

TEST(BoardReply, TellsWhatTheBoardSaid) {
  struct ReplyCase {
    const char* what;
    long status;
    std::string body;
    BoardReply::Kind kind;
    std::string line;  // reply_line
  };
  const ReplyCase cases[] = {
      {"taken", 201,
       R"({"tape":"17","games":[{"name":"Ann","score":90,"rank":4},{"name":"Joe","score":321,"rank":2}]})",
       BoardReply::Kind::taken, "rank 2: Joe, 321"},
      {"taken, a numeric tape ID", 201, R"({"tape":17,"games":[{"name":"A","score":1,"rank":1}]})",
       BoardReply::Kind::taken, "rank 1: A, 1"},
      {"known already", 200, R"({"tape":1,"games":[{"name":"Ann","score":350,"rank":1}]})",
       BoardReply::Kind::taken, "rank 1: Ann, 350"},
      {"taken, no new game", 201, R"({"tape":"17","games":[]})", BoardReply::Kind::taken,
       "the board already has these games"},
      {"a name with control bytes is shown without them", 201,
       "{\"games\":[{\"name\":\"A\\u001b[2Jb\\nc\",\"score\":5,\"rank\":9}]}",
       BoardReply::Kind::taken, "rank 9: A[2Jb, 5"},
      {"201 that is no board's answer", 201, "<html>hello</html>", BoardReply::Kind::failed,
       "the board's answer is not what a board says"},
      {"a game without its rank", 201, R"({"games":[{"name":"A","score":5}]})",
       BoardReply::Kind::failed, "the board's answer is not what a board says"},
      {"no tape: the reader's message", 400,
       R"({"error":"line 1: a line must start with a read number"})", BoardReply::Kind::refused,
       "line 1: a line must start with a read number"},
      {"no finished game", 422, R"({"error":"the tape finishes no game"})",
       BoardReply::Kind::refused, "the tape finishes no game"},
      {"too large for the board", 413, R"({"error":""})", BoardReply::Kind::refused,
       "the board refused the tape (413)"},
      // Only the board's own answers drop a tape: a proxy's refusal keeps it.
      {"a proxy's 413", 413, "<html><head><title>413 Request Entity Too Large</title>",
       BoardReply::Kind::failed,
       "the board answered 413: <html><head><title>413 Request Entity Too Large</title>"},
      {"a 422 without the board's word", 422, "", BoardReply::Kind::failed,
       "the board answered 422"},
      {"busy replaying", 503, R"({"error":"the board is busy replaying tapes"})",
       BoardReply::Kind::failed, "the board answered 503: the board is busy replaying tapes"},
      {"busy", 429, "too many tapes from 127.0.0.1\n", BoardReply::Kind::failed,
       "the board answered 429: too many tapes from 127.0.0.1"},
      {"down behind a proxy", 502, "", BoardReply::Kind::failed, "the board answered 502"},
      {"not a board", 404, std::string(5000, 'x'), BoardReply::Kind::failed,
       "the board answered 404: " + std::string(200, 'x') + "..."},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BoardReply reply = submit::read_reply(c.status, c.body);
    EXPECT_EQ(reply.kind, c.kind);
    EXPECT_EQ(submit::reply_line(reply), c.line);
  }
  EXPECT_EQ(submit::read_reply(201, cases[0].body).tape, "17");
  EXPECT_EQ(submit::read_reply(201, cases[0].body).games.size(), 2u);
}

TEST(BoardReply, SendsToTheBoardsGamesAddress) {
  EXPECT_EQ(submit::games_url("http://127.0.0.1:8370"), "http://127.0.0.1:8370/api/games");
  EXPECT_EQ(submit::games_url("http://board.example/trench/"),
            "http://board.example/trench/api/games");
  EXPECT_TRUE(submit::is_http_url("https://board.example"));
  EXPECT_FALSE(submit::is_http_url("file:///etc/passwd"));
  EXPECT_FALSE(submit::is_http_url("http://"));
  EXPECT_FALSE(submit::is_http_url("board.example"));
}

// Each session's tape is one file, replaced whole by the longer tape; past the bound the
// oldest others go, never the session just written; what a killed write left is no entry.
TEST(TapeQueue, KeepsTheLatestTapeOfEachSessionWithinItsBound) {
  TempDir dir;
  submit::TapeQueue queue(dir.path / "queue", 3);
  EXPECT_TRUE(queue.sessions().empty()) << "no folder yet";
  EXPECT_TRUE(queue.put("20260101T000000Z-5", "0 \"A\" enter\n").empty());
  EXPECT_TRUE(queue.put("20260101T000000Z-5", "0 \"A\" enter\n900 esc\n").empty());
  EXPECT_TRUE(queue.put("20250101T000000Z-9", "1 \"B\"\n").empty());
  EXPECT_TRUE(queue.put("20270101T000000Z-1", "2 \"C\"\n").empty());
  std::ofstream(dir.path / "queue" / ".20280101T000000Z-1.tape.Ab12Cd") << "3 \"D\"\n";
  std::ofstream(dir.path / "queue" / "notes.txt") << "not a tape\n";
  EXPECT_EQ(queue.sessions(), (std::vector<std::string>{"20250101T000000Z-9", "20260101T000000Z-5",
                                                        "20270101T000000Z-1"}));
  std::string problem;
  EXPECT_EQ(queue.tape_of("20260101T000000Z-5", problem), "0 \"A\" enter\n900 esc\n");

  // A fourth session when the oldest waiting is this one's own earlier session.
  EXPECT_EQ(queue.put("20240101T000000Z-2", "4 \"E\"\n"),
            (std::vector<std::string>{"20250101T000000Z-9"}));
  EXPECT_EQ(queue.sessions(), (std::vector<std::string>{"20240101T000000Z-2", "20260101T000000Z-5",
                                                        "20270101T000000Z-1"}));
  queue.remove_sent("20260101T000000Z-5", *queue.tape_of("20260101T000000Z-5", problem));
  EXPECT_EQ(queue.tape_of("20260101T000000Z-5", problem), std::nullopt);
  EXPECT_EQ(problem, "");
  EXPECT_THROW(submit::TapeQueue(dir.path / "queue" / "notes.txt" / "queue").put("x", "0 esc\n"),
               std::runtime_error);
}

// Two games share a queue: a tape one of them sent is removed only while it is still the
// file it read, never the longer tape the other game put there since.
TEST(TapeQueue, RemovesASentTapeOnlyWhileItIsTheOneSent) {
  TempDir dir;
  submit::TapeQueue queue(dir.path);
  std::string problem;
  queue.put("s", "0 \"A\" enter\n");
  const std::string sent = *queue.tape_of("s", problem);
  queue.put("s", "0 \"A\" enter\n900 \"B\" enter\n");
  queue.remove_sent("s", sent);
  ASSERT_TRUE(queue.tape_of("s", problem));
  EXPECT_EQ(queue.tape_of("s", problem), "0 \"A\" enter\n900 \"B\" enter\n");
  queue.remove_sent("s", *queue.tape_of("s", problem));
  EXPECT_TRUE(queue.sessions().empty());
}

// Neither the folder nor an entry is followed when it is a symbolic link, and an entry
// that is no tape is never sent.
TEST(TapeQueue, FollowsNoLinkAndSendsOnlyTapes) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.path / "elsewhere");
  std::ofstream(dir.path / "private.txt") << "0 \"secret\" enter\n";
  fs::create_directory_symlink(dir.path / "elsewhere", dir.path / "linked-queue");
  submit::TapeQueue linked(dir.path / "linked-queue");
  try {
    linked.put("s", "0 esc\n");
    ADD_FAILURE() << "a linked folder was taken";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("is a symbolic link, which is not followed"),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(fs::is_empty(dir.path / "elsewhere"));

  submit::TapeQueue queue(dir.path / "queue");
  queue.put("real", "0 esc\n");
  fs::create_symlink(dir.path / "private.txt", dir.path / "queue" / "linked.tape");
  std::ofstream(dir.path / "queue" / "notes.tape") << "my notes\n";
  EXPECT_EQ(queue.sessions(), (std::vector<std::string>{"notes", "real"}));
  std::string problem;
  EXPECT_EQ(queue.tape_of("linked", problem), std::nullopt);
  EXPECT_NE(problem.find("a symbolic link, which is not followed; it is not sent"),
            std::string::npos)
      << problem;
  problem.clear();
  EXPECT_EQ(queue.tape_of("notes", problem), std::nullopt);
  EXPECT_NE(problem.find("notes.tape: line 1: "), std::string::npos) << problem;
}

// A board on loopback that answers as the real one does, or holds every answer back.
class StandInBoard {
 public:
  // `flaky`: every other tape is answered 503, as a busy board does.
  explicit StandInBoard(std::chrono::seconds hold = std::chrono::seconds(0), bool flaky = false) {
    server_.Post("/api/games", [this, hold, flaky](const httplib::Request& request,
                                                   httplib::Response& response) {
      if (hold.count() > 0) {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, hold, [this] { return stopping_; });
      }
      std::lock_guard lock(mutex_);
      if (flaky && (++answered_ % 2) == 0) {
        response.status = 503;
        response.set_header("Retry-After", "1");
        response.set_content(R"({"error":"the board is busy; try again in a moment"})",
                             "application/json");
        return;
      }
      tapes_.push_back(request.body);
      response.status = request.body.find("enter") == std::string::npos ? 422 : 201;
      response.set_content(response.status == 201
                               ? R"({"tape":"1","games":[{"name":"Joe","score":)" +
                                     std::to_string(request.body.size()) + R"(,"rank":1}]})"
                               : R"({"error":"the tape finishes no game"})",
                           "application/json");
    });
    // One request a connection, and running before anything may stop it: the library's
    // stop() misses a server that has not started listening yet.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StandInBoard() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> tapes() {
    std::lock_guard lock(mutex_);
    return tapes_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  int answered_ = 0;
  std::vector<std::string> tapes_;
};

// The lines a sender told, as they come from its thread.
class Reports {
 public:
  submit::BoardSender::Report report() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
      added_.notify_all();
    };
  }
  // Waits for a line that starts with `start`; the lines so far in the failure.
  ::testing::AssertionResult wait_for(const std::string& start) {
    std::unique_lock lock(mutex_);
    const auto found = [&] {
      for (const std::string& line : lines_)
        if (line.starts_with(start)) return true;
      return false;
    };
    if (added_.wait_for(lock, std::chrono::seconds(60), found))
      return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : lines_) all += "\n  " + line;
    return ::testing::AssertionFailure() << "no \"" << start << "\" among:" << all;
  }

 private:
  std::mutex mutex_;
  std::condition_variable added_;
  std::vector<std::string> lines_;
};

submit::HttpLibrary http_library;

// A free port on loopback: bound once and let go, so nothing answers there.
std::string closed_board() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), size), 0);
  EXPECT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size), 0);
  ::close(socket);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// With the board down the tape waits in the queue; the next start sends it, with the
// newer session's tape after it, and the queue is empty again. A tape the board
// refuses is not kept.
TEST(BoardSender, ATapeWaitsWhileTheBoardIsDownAndGoesAtTheNextStart) {
  TempDir dir;
  const std::string first_tape = "0 \"Joe\" enter\n";
  {
    Reports reports;
    submit::BoardSender sender(closed_board(), dir.path, "20260101T000000Z-1", reports.report());
    sender.send(first_tape);
    EXPECT_TRUE(reports.wait_for("not sent to the board (Failed to connect"));
  }
  ASSERT_EQ(submit::TapeQueue(dir.path).sessions(), std::vector<std::string>{"20260101T000000Z-1"});

  StandInBoard board;
  {
    Reports reports;
    submit::BoardSender sender(board.url(), dir.path, "20260101T000001Z-2", reports.report());
    EXPECT_TRUE(reports.wait_for("an earlier session's tape: on the board: rank 1: Joe, 14"));
    sender.send("0 \"Anna\" enter\n");
    EXPECT_TRUE(reports.wait_for("on the board: rank 1: Joe, 15"));
    sender.send("0 esc\n");
    EXPECT_TRUE(reports.wait_for("refused by the board: the tape finishes no game"));
  }
  EXPECT_EQ(board.tapes(), (std::vector<std::string>{first_tape, "0 \"Anna\" enter\n", "0 esc\n"}));
  EXPECT_TRUE(submit::TapeQueue(dir.path).sessions().empty());
}

// A board that never answers holds the end of the program only for the sender's
// bounds. Every tape is in the queue, whole, by the time send() returns: the later one
// too, while the earlier is still on its way.
TEST(BoardSender, ATapeIsQueuedBeforeSendReturnsAndTheEndDoesNotWaitForTheBoard) {
  TempDir dir;
  const auto hold = std::chrono::seconds(60);
  StandInBoard board(hold);
  const std::string session = "20260101T000000Z-1";
  const auto queued = [&] {
    std::string problem;
    const auto tape = submit::TapeQueue(dir.path).tape_of(session, problem);
    return tape ? *tape : "none (" + problem + ")";
  };
  const auto start = std::chrono::steady_clock::now();
  {
    Reports reports;
    submit::BoardSender sender(board.url(), dir.path, session, reports.report(),
                               {std::chrono::milliseconds(200), std::chrono::milliseconds(200)});
    sender.send("0 \"Joe\" enter\n");
    EXPECT_EQ(queued(), "0 \"Joe\" enter\n");
    EXPECT_TRUE(reports.wait_for("sending the tape to the board"));
    sender.send("0 \"Joe\" enter\n900 \"Ann\" enter\n");
    EXPECT_EQ(queued(), "0 \"Joe\" enter\n900 \"Ann\" enter\n");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, hold / 2) << "the end waited for the board";
  EXPECT_EQ(queued(), "0 \"Joe\" enter\n900 \"Ann\" enter\n");
}

// Two games in one folder against a board that is busy every other time: each sends the
// other's waiting tapes too, and no game's latest tape is lost; the next start sends
// what still waits.
TEST(BoardSender, TwoGamesInOneFolderKeepEachOthersTapes) {
  TempDir dir;
  std::vector<std::string> last(2);
  std::vector<std::string> sent;
  {
    StandInBoard flaky(std::chrono::seconds(0), true);
    Reports reports[2];
    std::vector<std::unique_ptr<submit::BoardSender>> games;
    for (int game = 0; game < 2; ++game) {
      games.push_back(std::make_unique<submit::BoardSender>(
          flaky.url(), dir.path, "20260101T000000Z-" + std::to_string(game),
          reports[game].report()));
    }
    std::string tapes[2];
    for (int round = 0; round < 6; ++round) {
      for (int game = 0; game < 2; ++game) {
        tapes[game] += std::to_string(round * 100) + " \"G" + std::to_string(game) + "\" enter\n";
        games[game]->send(tapes[game]);
        last[game] = tapes[game];
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    games.clear();
    sent = flaky.tapes();
  }
  StandInBoard board;
  {
    Reports reports;
    submit::BoardSender next_start(board.url(), dir.path, "20260101T000001Z-9", reports.report());
    for (int waiting = 0; waiting < 600 && !submit::TapeQueue(dir.path).sessions().empty();
         ++waiting) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  for (const std::string& tape : board.tapes()) sent.push_back(tape);
  for (const std::string& tape : last) {
    EXPECT_NE(std::find(sent.begin(), sent.end(), tape), sent.end()) << "lost:\n" << tape;
  }
}

}  // namespace
