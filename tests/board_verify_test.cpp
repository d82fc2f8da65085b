// Verification by replay: what a tape's games are, how they are known again in a longer
// tape of the same session, and the bounds that end a replay.
#include <gtest/gtest.h>

#include <chrono>

#include "board/verify.h"
#include "board_defaults.h"

namespace board {
namespace {

using std::chrono::seconds;

const platform::MemoryFiles::Files& defaults() {
  static const platform::MemoryFiles::Files files = board_defaults();
  return files;
}

Verdict verify(std::string_view tape, std::uint64_t max_reads = 1'000'000,
               std::chrono::steady_clock::duration time = seconds(20)) {
  return verify_tape(tape, defaults(), {max_reads, time});
}

// Two cycles: a name at each title, a flight without steering, Esc on the high scores.
// A flight without keys lasts 350 frames; the second game's reads follow the first's.
constexpr std::string_view two_games =
    "0 \"ACE\" enter\n350 esc\n"
    "351 \"BEE\" enter\n"
    "701 up up up\n"
    "1200 esc\n";

TEST(BoardVerify, EachGameOverGivesTheNameTypedAndTheScoreFlown) {
  const Verdict verdict = verify(two_games);
  ASSERT_EQ(verdict.kind, VerdictKind::games) << verdict.reason;
  ASSERT_EQ(verdict.games.size(), 2u);
  EXPECT_EQ(verdict.games[0].name, "ACE");
  EXPECT_EQ(verdict.games[0].score, 350);
  EXPECT_EQ(verdict.games[1].name, "BEE");
  EXPECT_NE(verdict.games[0].key, verdict.games[1].key);
}

TEST(BoardVerify, ALongerTapeOfTheSessionKnowsItsEarlierGamesByTheSameKey) {
  const Verdict first = verify("# the first game over\n0   \"ACE\"  enter\n350 esc\n");
  const Verdict longer = verify(two_games);
  ASSERT_EQ(first.games.size(), 1u);
  ASSERT_EQ(longer.games.size(), 2u);
  EXPECT_EQ(first.games[0].key, longer.games[0].key);
  // The same session cut at other places after the game over (sent as the high-score
  // screen shows, or typing the next name): the same game still.
  EXPECT_EQ(verify("0 \"ACE\" enter\n").games.at(0).key, first.games[0].key);
  EXPECT_EQ(verify("0 \"ACE\" enter\n350 esc\n351 \"B\"\n").games.at(0).key, first.games[0].key);
}

// A game is its flight: what happens before the flight and keys it reads to no effect
// are no part of it, but where in its session it starts is (the random sequence runs on).
TEST(BoardVerify, AGameIsKnownByItsFlightNotByTheNameTypedBeforeIt) {
  const std::string flown = verify("0 \"LONG\" enter\n40 up\n90 left left\n").games.at(0).key;
  struct Case {
    const char* what;
    std::string_view tape;
    std::size_t game;
    bool same;
  };
  const Case cases[] = {
      {"renamed", "0 \"COPY1\" enter\n40 up\n90 left left\n", 0, true},
      {"renamed with its line edited",
       "0 \"LONGX\" backspace home \"A\" enter\n40 up\n90 left left\n", 0, true},
      {"keys that steer nothing added", "0 \"LONG\" enter\n40 up\n60 \"x\" f1\n90 left left\n", 0,
       true},
      {"one key later", "0 \"LONG\" enter\n41 up\n90 left left\n", 0, false},
      {"the same keys a game later",
       "0 \"A\" enter\n350 esc\n351 \"LONG\" enter\n391 up\n441 left left\n", 1, false},
  };
  for (const Case& c : cases) {
    const Verdict verdict = verify(c.tape);
    ASSERT_EQ(verdict.games.size(), c.game + 1) << c.what << ": " << verdict.reason;
    EXPECT_EQ(verdict.games[c.game].key == flown, c.same) << c.what;
  }
}

TEST(BoardVerify, AnEditedKeyGivesTheEditedFlightsScore) {
  const Verdict plain = verify("0 \"ACE\" enter\n");
  const Verdict steered = verify("0 \"ACE\" enter\n40 up\n");
  ASSERT_EQ(plain.games.size(), 1u);
  ASSERT_EQ(steered.games.size(), 1u);
  EXPECT_NE(plain.games[0].score, steered.games[0].score);
  EXPECT_NE(plain.games[0].key, steered.games[0].key);
}

TEST(BoardVerify, TapesThatAreNoneOrFinishNoGameAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::string_view tape;
    VerdictKind kind;
    std::string reason;
  };
  const Case cases[] = {
      {"cut in a quote", "0 \"AC", VerdictKind::not_a_tape, "line 1: missing closing quote"},
      {"no read number", "enter\n", VerdictKind::not_a_tape,
       "line 1: a line must start with a read number: enter"},
      {"empty", "", VerdictKind::no_game, "the tape finishes no game"},
      {"Esc in the flight", "0 \"ACE\" enter\n20 esc\n", VerdictKind::no_game,
       "the tape finishes no game"},
  };
  for (const Case& c : cases) {
    const Verdict verdict = verify(c.tape);
    EXPECT_EQ(verdict.kind, c.kind) << c.what;
    EXPECT_EQ(verdict.reason, c.reason) << c.what;
    EXPECT_TRUE(verdict.games.empty()) << c.what;
  }
}

// Too many reads is the tape's own (the same every time); out of time may pass another time.
TEST(BoardVerify, AReplayEndsAtItsBoundsOnReadsAndTime) {
  const Verdict reads = verify(two_games, 100);
  EXPECT_EQ(reads.kind, VerdictKind::no_game);
  EXPECT_EQ(reads.reason, "the replay made 100 key reads without ending");
  const Verdict time = verify(two_games, 1'000'000, seconds(0));
  EXPECT_EQ(time.kind, VerdictKind::cut_short);
  EXPECT_EQ(time.reason, "the replay took longer than 0 s without ending");
}

}  // namespace
}  // namespace board
