// The board's storage: a tape's games stored once, ranks and order, the tape given back
// byte for byte, and a database that opens again as it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "board/storage.h"
#include "temp_dir.h"

namespace board {
namespace {

NewGame game(std::string key, std::string name, std::int64_t score) {
  return {std::move(key), std::move(name), score};
}

std::vector<BoardRow> page(Storage& storage, std::int64_t limit, std::int64_t offset) {
  return storage.board({Period::all, 0, limit, offset, std::nullopt});
}

std::vector<std::string> names_in_order(Storage& storage) {
  std::vector<std::string> names;
  for (const BoardRow& row : page(storage, 100, 0)) names.push_back(row.name);
  return names;
}

class BoardStorage : public ::testing::Test {
 protected:
  std::unique_ptr<Storage> open() { return open_storage(dir_.path.string(), ""); }
  TempDir dir_;
};

TEST_F(BoardStorage, ATapeSentAgainOrLongerAddsOnlyItsNewGames) {
  const auto storage = open();
  const std::vector<NewGame> first = {game("k1", "ACE", 350)};
  const Submission sent = storage->submit("tape one", first, 1000);
  EXPECT_TRUE(sent.added);
  EXPECT_EQ(sent.games.at(0).rank, 1);

  const Submission again = storage->submit("tape one", first, 2000);
  EXPECT_FALSE(again.added);
  EXPECT_EQ(again.tape, sent.tape);

  const std::vector<NewGame> longer = {game("k1", "ACE", 350), game("k2", "BEE", 400)};
  const Submission more = storage->submit("tape one and two", longer, 3000);
  EXPECT_TRUE(more.added);
  EXPECT_NE(more.tape, sent.tape);
  ASSERT_EQ(more.games.size(), 2u);
  EXPECT_EQ(more.games[0].rank, 2);
  EXPECT_EQ(more.games[1].rank, 1);

  const std::vector<BoardRow> board = page(*storage, 10, 0);
  ASSERT_EQ(board.size(), 2u);
  EXPECT_EQ(board[0].name, "BEE");
  EXPECT_EQ(board[0].tape, more.tape);
  EXPECT_EQ(board[1].tape, sent.tape);  // ACE came with the first tape
  EXPECT_EQ(board[1].submitted_ms, 1000);
}

TEST_F(BoardStorage, AKnownFlightSentUnderAnotherNameIsAnsweredAsTheFirstFlyers) {
  const auto storage = open();
  storage->submit("best", std::vector{game("best", "BEST", 900)}, 1);
  const Submission first = storage->submit("long", std::vector{game("flight", "LONG", 400)}, 2);
  const std::vector<std::string> before = names_in_order(*storage);
  const Submission copy = storage->submit("copy", std::vector{game("flight", "COPY1", 400)}, 3);
  EXPECT_FALSE(copy.added);
  EXPECT_EQ(copy.tape, first.tape);
  ASSERT_EQ(copy.games.size(), 1u);
  EXPECT_EQ(copy.games[0].name, "LONG");
  EXPECT_EQ(copy.games[0].rank, 2);
  EXPECT_EQ(copy.games[0].id, first.games.at(0).id);
  EXPECT_TRUE(copy.games[0].known);
  EXPECT_FALSE(first.games[0].known);
  EXPECT_EQ(names_in_order(*storage), before);
  // The same flight twice in one session (the random sequence come round again) is one game.
  const Submission twice =
      storage->submit("twice", std::vector{game("again", "ONE", 5), game("again", "TWO", 5)}, 4);
  EXPECT_EQ(twice.games.at(1).name, "ONE");
  EXPECT_EQ(twice.games.at(1).id, twice.games.at(0).id);
  EXPECT_EQ(page(*storage, 10, 0).size(), 3u);
}

TEST_F(BoardStorage, BestFirstTiesByTheEarlierSubmissionInPages) {
  const auto storage = open();
  storage->submit("a", std::vector{game("a", "LOW", 100)}, 1);
  storage->submit("b", std::vector{game("b", "FIRST", 500)}, 2);
  storage->submit("c", std::vector{game("c", "SECOND", 500)}, 3);
  const Submission tie = storage->submit("d", std::vector{game("d", "THIRD", 500)}, 4);
  EXPECT_EQ(tie.games.at(0).rank, 3);
  EXPECT_EQ(names_in_order(*storage),
            (std::vector<std::string>{"FIRST", "SECOND", "THIRD", "LOW"}));
  const std::vector<BoardRow> third = page(*storage, 2, 2);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0].rank, 3);
  EXPECT_EQ(third[0].name, "THIRD");
  EXPECT_TRUE(page(*storage, 10, 4).empty());
}

// Ranks come from counts per score and per block of scores, pages from the row they start
// after: every way of reading the board must agree with the board read from its top.
TEST_F(BoardStorage, RanksAndPagesAgreeHoweverTheBoardIsRead) {
  const auto storage = open();
  constexpr std::int64_t day_ms = 86'400'000;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 60; ++i) {
    // Scores across several blocks, with ties (i and i + 30 share one), over three days.
    const std::int64_t score = (i % 30) * 211 % 3100;
    const std::string key = "k" + std::to_string(i);
    const std::int64_t when = (i % 3) * day_ms + i;
    ids.push_back(
        storage->submit(key, std::vector{game(key, "P" + std::to_string(i % 4), score)}, when)
            .games.at(0)
            .id);
  }
  const std::vector<BoardRow> top = page(*storage, 100, 0);
  ASSERT_EQ(top.size(), 60u);
  std::vector<BoardRow> walked;
  std::optional<Cursor> after;
  for (;;) {
    const std::vector<BoardRow> rows = storage->board({Period::all, 0, 7, 0, after});
    if (rows.empty()) break;
    walked.insert(walked.end(), rows.begin(), rows.end());
    after = Cursor{rows.back().score, rows.back().id};
  }
  ASSERT_EQ(walked.size(), top.size());
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i) + 1);
    if (i > 0) {
      EXPECT_TRUE(top[i - 1].score > top[i].score ||
                  (top[i - 1].score == top[i].score && top[i - 1].id < top[i].id))
          << i;
    }
    EXPECT_EQ(walked[i].id, top[i].id) << i;
    EXPECT_EQ(walked[i].rank, top[i].rank) << i;
    EXPECT_EQ(storage->game(top[i].id)->rank, top[i].rank) << i;
  }
  // A day's board holds that day's games in the same order, ranked among themselves.
  const std::vector<BoardRow> day = storage->board({Period::day, 1, 100, 0, std::nullopt});
  std::vector<std::int64_t> expected;
  for (const BoardRow& row : top) {
    if (row.submitted_ms / day_ms == 1) expected.push_back(row.id);
  }
  ASSERT_EQ(day.size(), expected.size());
  for (std::size_t i = 0; i < day.size(); ++i) {
    EXPECT_EQ(day[i].id, expected[i]);
    EXPECT_EQ(day[i].rank, static_cast<std::int64_t>(i) + 1);
  }
  const std::vector<BoardRow> day_after =
      storage->board({Period::day, 1, 3, 0, Cursor{day[4].score, day[4].id}});
  ASSERT_EQ(day_after.size(), 3u);
  EXPECT_EQ(day_after[0].id, day[5].id);
  EXPECT_EQ(day_after[0].rank, 6);
  // A player's games: the best first, the latest first, each ranked among all.
  const PlayerGames player = storage->player("P1", 5);
  ASSERT_EQ(player.best.size(), 5u);
  ASSERT_EQ(player.latest.size(), 5u);
  EXPECT_EQ(player.latest[0].id, ids[57]);
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_GT(player.best[i].rank, player.best[i - 1].rank);
    EXPECT_LT(player.latest[i].id, player.latest[i - 1].id);
  }
  EXPECT_EQ(player.best[0].rank, storage->game(player.best[0].id)->rank);
  EXPECT_TRUE(storage->player("NOBODY", 5).best.empty());
  EXPECT_EQ(storage->game(ids.back() + 1), std::nullopt);
}

// Submissions from many threads at once share the writer's commits: each is answered
// once its game is stored for good, a flight sent from two threads at once is stored once,
// and the ranks they are answered with are their places on the board.
TEST_F(BoardStorage, SubmissionsSideBySideAreEachStoredOnceAndRankedAtTheirPlace) {
  constexpr int threads = 8;
  constexpr int each = 40;
  std::vector<std::vector<Submission>> answers(threads);
  {
    const auto storage = open();
    std::vector<std::jthread> senders;
    for (int t = 0; t < threads; ++t) {
      senders.emplace_back([&, t] {
        for (int i = 0; i < each; ++i) {
          // Every fourth game is one flight sent by two threads (t and t ^ 1).
          const int n = i % 4 == 0 ? (t / 2) * each + i : t * each + i + threads * each;
          answers[t].push_back(storage->submit(
              "tape", std::vector{game("k" + std::to_string(n), "P" + std::to_string(t), n)},
              t * 1000 + i));
        }
      });
    }
  }
  const auto storage = open();  // what was answered is on the disk
  const std::vector<BoardRow> board = page(*storage, 1000, 0);
  EXPECT_EQ(board.size(), std::size_t{threads * each - threads / 2 * each / 4});
  for (const auto& sent : answers) {
    for (const Submission& submission : sent) {
      const PostedGame& posted = submission.games.at(0);
      const auto row = std::ranges::find(board, posted.id, &BoardRow::id);
      ASSERT_NE(row, board.end()) << posted.name << " " << posted.score;
      EXPECT_EQ(row->score, posted.score);
      EXPECT_EQ(storage->game(posted.id)->rank, row->rank);
    }
  }
}

TEST_F(BoardStorage, TapesAndNamesComeBackByteForByte) {
  const auto storage = open();
  const std::string tape("0 \"A\" enter\r\n\0\xff# end", 19);
  const std::string name("Robert'); DROP TABLE games;--\x01\xc8", 31);
  const Submission sent = storage->submit(tape, std::vector{game("k", name, 7)}, 1);
  EXPECT_EQ(storage->tape(sent.tape), tape);
  EXPECT_EQ(page(*storage, 1, 0).at(0).name, name);
  EXPECT_EQ(storage->tape(sent.tape + 1), std::nullopt);
}

TEST_F(BoardStorage, ADatabaseOpensAgainAsItWasLeft) {
  std::int64_t tape = 0;
  {
    const auto storage = open();
    tape = storage->submit("t", std::vector{game("k", "ACE", 9)}, 1).tape;
  }
  const auto reopened = open();
  EXPECT_EQ(names_in_order(*reopened), std::vector<std::string>{"ACE"});
  EXPECT_FALSE(reopened->submit("t", std::vector{game("k", "ACE", 9)}, 2).added);
  EXPECT_EQ(reopened->tape(tape), "t");
}

TEST(BoardStorageUrl, AnotherKindOfUrlIsRefused) {
  EXPECT_THROW(open_storage("/nonexistent", "mysql://x"), StorageError);
}

}  // namespace
}  // namespace board
