#include "board/verify.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/game_run.h"
#include "board/game_key.h"
#include "devices/keyboard.h"
#include "flight/game_state.h"
#include "platform/forwarding_platform.h"
#include "platform/headless/headless_platform.h"

namespace board {
namespace {

// What the replay's watchers share: whether the game is past a game over and before
// the next flight (on the high-score screen, which only a key ends), and its keyboard.
struct Progress {
  bool on_high_scores = false;
  const devices::Keyboard* keyboard = nullptr;
};

// Ends the replay early in two ways, both through the next key read: when its time is
// up, and when it waits on the high-score screen with no key queued and none left on the
// tape (a session sent at its game over ends so; the screen would repaint for ever).
class Bounds final : public platform::ForwardingPlatform {
 public:
  Bounds(platform::headless::HeadlessPlatform& inner, std::size_t tape_entries,
         const Progress& progress, std::chrono::steady_clock::duration time)
      : ForwardingPlatform(inner),
        headless_(inner),
        tape_entries_(tape_entries),
        progress_(progress),
        end_(std::chrono::steady_clock::now() + time) {}

  platform::InputState poll_input(std::uint64_t read, platform::InputSink& sink) override {
    if (out_of_time()) return platform::InputState::read_limit;
    const platform::InputState state = ForwardingPlatform::poll_input(read, sink);
    if (state == platform::InputState::more && progress_.on_high_scores &&
        headless_.tape_entries_released() == tape_entries_ && progress_.keyboard->queued() == 0) {
      tape_done_ = true;
      return platform::InputState::read_limit;
    }
    return state;
  }
  platform::InputState wait_input(platform::InputSink& sink) override {
    if (out_of_time()) return platform::InputState::read_limit;
    return ForwardingPlatform::wait_input(sink);
  }
  bool expired() const { return expired_; }
  bool tape_done() const { return tape_done_; }

 private:
  // The clock is read once every so many reads: a read costs far less than reading it.
  static constexpr unsigned reads_per_look = 256;
  bool out_of_time() {
    if (++reads_ % reads_per_look == 0 && std::chrono::steady_clock::now() > end_) expired_ = true;
    return expired_;
  }
  platform::headless::HeadlessPlatform& headless_;
  const std::size_t tape_entries_;
  const Progress& progress_;
  std::chrono::steady_clock::time_point end_;
  unsigned reads_ = 0;
  bool expired_ = false;
  bool tape_done_ = false;
};

// Takes the name and the score at every game over: the frame that ends a flight makes no read.
class GameOvers final : public flight::FlightObserver {
 public:
  GameOvers(const platform::headless::HeadlessPlatform& platform, Progress& progress)
      : platform_(platform), progress_(progress) {}
  void flight_started(flight::Game&) override { progress_.on_high_scores = false; }
  void frame_ended(flight::Game& game) override {
    if (game.frame.read) return;
    ends.push_back({game.state.player_name, static_cast<std::int64_t>(game.state.score),
                    platform_.tape_entries_released()});
    progress_.on_high_scores = true;
    progress_.keyboard = &game.devices.keyboard;
  }

  struct End {
    std::string name;
    std::int64_t score;
    std::size_t entries;
  };
  std::vector<End> ends;

 private:
  const platform::headless::HeadlessPlatform& platform_;
  Progress& progress_;
};

Verdict refused(VerdictKind kind, std::string reason) { return {kind, std::move(reason), {}}; }

Verdict replay(const platform::Tape& tape, const platform::MemoryFiles::Files& defaults,
               const ReplayBounds& bounds) {
  platform::MemoryFiles files(defaults);
  platform::headless::HeadlessPlatform headless(tape, bounds.max_reads, &files);
  Progress progress;
  Bounds bounded(headless, tape.size(), progress, bounds.max_time);
  GameOvers game_overs(headless, progress);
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
  if (result.outcome == devices::Outcome::read_limit && !bounded.tape_done()) {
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
  Verdict verdict{VerdictKind::games, {}, {}};
  for (std::size_t i = 0; i < game_overs.ends.size(); ++i) {
    const GameOvers::End& end = game_overs.ends[i];
    verdict.games.push_back({end.name, end.score, game_key(tape, end.entries, i)});
  }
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
