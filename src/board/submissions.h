// A submitted tape's way onto the board, with no HTTP in it: the address's share of
// submissions and the memory its body may hold are checked before the body is read; then
// the replay and the storage. Each step ends in an outcome that the server turns into
// its answer.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "board/memory_budget.h"
#include "board/metrics.h"
#include "board/rate_limit.h"
#include "board/storage.h"
#include "board/verify.h"

namespace board {

enum class OutcomeKind : std::uint8_t {
  stored,       // the tape is on the board (new or known games alike)
  not_a_tape,   // the tape reader refused it, or the request holds no tape
  too_large,    // larger than a tape may be
  no_game,      // a verdict the same tape always gets: no finished game, a bound exceeded
  too_many,     // over the address's share of submissions
  busy,         // the board is full of tapes being read or replayed
  unavailable,  // replays or the database cannot be had now
};

struct Outcome {
  OutcomeKind kind;
  std::string reason;       // one line for the sender (none when stored)
  int retry_after_s = 0;    // for too_many, busy and unavailable
  Submission submission{};  // when stored
};

// Where tapes are replayed (the replay pool; a stand-in in tests).
class Verifier {
 public:
  virtual ~Verifier() = default;
  // The verdict to come; none when no more tapes can wait. `tape` must live until it comes.
  virtual std::optional<std::future<Verdict>> verify(std::string_view tape) = 0;
};

class Submissions {
 public:
  using Clock = std::function<std::int64_t()>;         // milliseconds since 1970
  using Note = std::function<void(std::string_view)>;  // a failure for the operator's log
  Submissions(Storage& storage, Verifier& replays, RateLimit& rate, std::size_t body_memory,
              Clock clock, Note note);

  // The memory for bodies, in all and for each address (an IPv4 address, an IPv6 /64):
  // no address holds more than a quarter of it (or one whole tape), so the bodies of one
  // address leave room for everyone else's.
  class BodyMemory {
   public:
    explicit BodyMemory(std::size_t bytes);
    bool try_take(const std::string& key, std::size_t bytes);
    void give_back(const std::string& key, std::size_t bytes);

   private:
    const std::size_t all_;
    const std::size_t per_address_;
    std::mutex lock_;
    std::size_t taken_ = 0;
    std::unordered_map<std::string, std::size_t> by_address_;
  };

  // A body that may be read, and the share of the memory for tapes it holds while it
  // lives: taken as the bytes come, so a body that trickles in holds only what it sent.
  class Permit {
   public:
    Permit(Permit&& other) noexcept
        : memory_(std::exchange(other.memory_, nullptr)),
          key_(std::move(other.key_)),
          held_(other.held_) {}
    Permit& operator=(Permit&& other) noexcept {
      std::swap(memory_, other.memory_);
      std::swap(key_, other.key_);
      std::swap(held_, other.held_);
      return *this;
    }
    ~Permit() {
      if (memory_ != nullptr) memory_->give_back(key_, held_);
    }
    // Whether the memory holds `bytes` of body in all; false: the board, or this body's
    // address, holds too much.
    bool hold(std::size_t bytes);

   private:
    friend class Submissions;
    Permit(BodyMemory& memory, std::string key, std::size_t held)
        : memory_(&memory), key_(std::move(key)), held_(held) {}
    BodyMemory* memory_;
    std::string key_;
    std::size_t held_;
  };

  // Before a body from `address` is read: the permit to read it, or the refusal. `declared` is the
  // length the request says its body has (none: unknown).
  std::optional<Permit> admit(const std::string& address, std::optional<std::uint64_t> declared,
                              Outcome& refusal);
  // A tape read under a permit (held until this returns), replayed and stored.
  Outcome submit(std::string_view tape);

  // Replay times and games stored go to these metrics from now on.
  void count_into(Metrics& metrics) { metrics_ = &metrics; }

  static Outcome too_large();
  std::int64_t now_ms() const { return clock_(); }
  static Outcome busy_reading();

 private:
  Storage& storage_;
  Verifier& replays_;
  RateLimit& rate_;
  BodyMemory bodies_;
  Clock clock_;
  Note note_;
  Metrics* metrics_ = nullptr;
};

}  // namespace board
