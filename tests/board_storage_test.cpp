// The board's storage: a tape's games stored once, ranks and order, the tape given back
// byte for byte, and a database that opens again as it was left.
#include <gtest/gtest.h>

#include <vector>

#include "board/storage.h"
#include "temp_dir.h"

namespace board {
namespace {

NewGame game(std::string key, std::string name, std::int64_t score) {
  return {std::move(key), std::move(name), score};
}

std::vector<std::string> names_in_order(Storage& storage) {
  std::vector<std::string> names;
  for (const BoardRow& row : storage.board(100, 0)) names.push_back(row.name);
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

  const std::vector<BoardRow> board = storage->board(10, 0);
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
  const Submission twice = storage->submit(
      "twice", std::vector{game("again", "ONE", 5), game("again", "TWO", 5)}, 4);
  EXPECT_EQ(twice.games.at(1).name, "ONE");
  EXPECT_EQ(twice.games.at(1).id, twice.games.at(0).id);
  EXPECT_EQ(storage->board(10, 0).size(), 3u);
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
  const std::vector<BoardRow> page = storage->board(2, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].rank, 3);
  EXPECT_EQ(page[0].name, "THIRD");
  EXPECT_TRUE(storage->board(10, 4).empty());
}

TEST_F(BoardStorage, TapesAndNamesComeBackByteForByte) {
  const auto storage = open();
  const std::string tape("0 \"A\" enter\r\n\0\xff# end", 19);
  const std::string name("Robert'); DROP TABLE games;--\x01\xc8", 31);
  const Submission sent = storage->submit(tape, std::vector{game("k", name, 7)}, 1);
  EXPECT_EQ(storage->tape(sent.tape), tape);
  EXPECT_EQ(storage->board(1, 0).at(0).name, name);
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
