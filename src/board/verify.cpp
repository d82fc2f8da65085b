#include "board/verify.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/game_run.h"
#include "board/game_key.h"
#include "flight/game_state.h"
#include "platform/forwarding_platform.h"
#include "platform/headless/headless_platform.h"

namespace board {
namespace {

// Ends the replay when its time is up, through the next key read. A session sent at its
// game over ends on the high-score screen as every replay does: the keyboard ends the
// run (tape-end) when that screen finds no key queued and none left on the tape.
class TimeBound final : public platform::ForwardingPlatform {
 public:
  TimeBound(platform::Platform& inner, std::chrono::steady_clock::duration time)
      : ForwardingPlatform(inner), end_(std::chrono::steady_clock::now() + time) {}

  platform::InputState poll_input(std::uint64_t read, platform::InputSink& sink) override {
    if (out_of_time()) return platform::InputState::read_limit;
    return ForwardingPlatform::poll_input(read, sink);
  }
  platform::InputState wait_input(platform::InputSink& sink) override {
    if (out_of_time()) return platform::InputState::read_limit;
    return ForwardingPlatform::wait_input(sink);
  }
  bool expired() const { return expired_; }

 private:
  // The clock is read once every so many reads: a read costs far less than reading it.
  static constexpr unsigned reads_per_look = 256;
  bool out_of_time() {
    if (++reads_ % reads_per_look == 0 && std::chrono::steady_clock::now() > end_) expired_ = true;
    return expired_;
  }
  std::chrono::steady_clock::time_point end_;
  unsigned reads_ = 0;
  bool expired_ = false;
};

// Takes the name, the score and the flight's key at every game over.
class GameOvers final : public flight::FlightObserver {
 public:
  void flight_started(flight::Game& game) override {
    flight_.emplace(game.devices.random.state());
    frames_ = 0;
  }
  void frame_ended(flight::Game& game) override {
    if (game.frame.read) flight_->frame_read(frames_++, game.frame.key);
  }
  void flight_ended(flight::Game& game) override {
    const auto score = static_cast<std::int64_t>(game.state.score);
    ends.push_back({game.state.player_name, score, flight_->game_key(score)});
  }

  std::vector<VerifiedGame> ends;

 private:
  std::optional<FlightKey> flight_;
  std::uint64_t frames_ = 0;
};

Verdict refused(VerdictKind kind, std::string reason) { return {kind, std::move(reason), {}}; }

Verdict replay(const platform::Tape& tape, const platform::MemoryFiles::Files& defaults,
               const ReplayBounds& bounds) {
  platform::MemoryFiles files(defaults);
  platform::headless::HeadlessPlatform headless(tape, bounds.max_reads, &files);
  TimeBound bounded(headless, bounds.max_time);
  GameOvers game_overs;
  app::GameRun run(bounded, &game_overs);
  const devices::RunResult result = run.play(app::Play::cycle);
  if (bounded.expired()) {
    return refused(
        VerdictKind::cut_short,
        "the replay took longer than " +
            std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(bounds.max_time).count()) +
            " s without ending");
  }
  if (result.outcome == devices::Outcome::read_limit) {
    return refused(VerdictKind::no_game, "the replay made " + std::to_string(bounds.max_reads) +
                                             " key reads without ending");
  }
  if (game_overs.ends.empty()) {
    if (result.outcome == devices::Outcome::error) {
      return refused(VerdictKind::no_game,
                     "the replay ended in an error (" + devices::end_text(result) + ")");
    }
    return refused(VerdictKind::no_game, "the tape finishes no game");
  }
  Verdict verdict{VerdictKind::games, {}, std::move(game_overs.ends)};
  return verdict;
}

}  // namespace

std::size_t replay_memory_bound(std::size_t tape_bytes) {
  constexpr std::size_t game_bytes = 1 << 20;  // pages, picture, table, key queue
  return game_bytes +
         std::min(platform::max_tape_memory_bytes, tape_bytes * 3 * sizeof(platform::TapeEntry));
}

Verdict verify_tape(std::string_view text, const platform::MemoryFiles::Files& defaults,
                    const ReplayBounds& bounds) {
  try {
    if (text.size() > platform::max_tape_bytes) {
      return refused(
          VerdictKind::not_a_tape,
          "the tape is larger than " + std::to_string(platform::max_tape_bytes) + " bytes");
    }
    platform::Tape tape;
    try {
      tape = platform::parse_tape(text);
    } catch (const platform::TapeError& error) {
      return refused(VerdictKind::not_a_tape, error.what());
    }
    return replay(tape, defaults, bounds);
  } catch (const std::exception& failure) {
    return refused(VerdictKind::no_game, std::string("the replay failed: ") + failure.what());
  }
}

}  // namespace board
