// A submitted tape's way onto the board, with no HTTP in it: the address's share of
// submissions and the memory its body may hold are checked before the body is read; then
// the replay and the storage. Each step ends in an outcome that the server turns into
// its answer.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/memory_budget.h"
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

  // A body that may be read: its share of the memory for tapes, held while it lives.
  class Permit {
   public:
    std::size_t max_bytes() const { return max_bytes_; }

   private:
    friend class Submissions;
    Permit(MemoryBudget& budget, std::size_t bytes)
        : share_(std::make_unique<MemoryShare>(budget, bytes)), max_bytes_(bytes) {}
    std::unique_ptr<MemoryShare> share_;
    std::size_t max_bytes_;
  };

  // Before a body from `address` is read: the permit to read at most so many bytes, or
  // the refusal. `declared` is the length the request says its body has (none: unknown).
  std::optional<Permit> admit(const std::string& address, std::optional<std::uint64_t> declared,
                              Outcome& refusal);
  // A tape read under a permit (held until this returns), replayed and stored.
  Outcome submit(std::string_view tape);

  static Outcome too_large();
  std::int64_t now_ms() const { return clock_(); }

 private:
  Storage& storage_;
  Verifier& replays_;
  RateLimit& rate_;
  MemoryBudget bodies_;
  Clock clock_;
  Note note_;
};

}  // namespace board
