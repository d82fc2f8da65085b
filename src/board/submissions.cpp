/*
 * Takes a submission from its first check to its outcome. admit applies the size limit, the
 * address's rate and the body memory, in that order; the Permit it returns grows its share through
 * hold and gives it back when destroyed; submit then waits for the replay and stores the games.
 * Requests share the body memory under its own lock. The storage, verifier and rate limit are held
 * by reference and must outlive this object, as this object must outlive its permits.
 */
#include "board/submissions.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "board/client_address.h"
#include "board/text.h"
#include "platform/tapes/tape.h"

namespace board {
namespace {

constexpr std::size_t reason_bytes = 300;  // of a reader's message in an answer
constexpr int busy_retry_s = 1;
constexpr int unavailable_retry_s = 10;
// The memory a body takes at a time as it comes.
constexpr std::size_t body_step = 64 << 10;

Outcome refused(OutcomeKind kind, std::string reason, int retry_after_s = 0) {
  return {kind, std::move(reason), retry_after_s, {}};
}

}  // namespace

Submissions::Submissions(Storage& storage, Verifier& replays, RateLimit& rate,
                         std::size_t body_memory, Clock clock, Note note)
    : storage_(storage),
      replays_(replays),
      rate_(rate),
      bodies_(body_memory),
      clock_(std::move(clock)),
      note_(std::move(note)) {}

// The extra step in an address's share is for rounding: hold takes at least body_step at a time,
// so a body of the largest size can hold almost one step more than its length.
Submissions::BodyMemory::BodyMemory(std::size_t bytes)
    : all_(bytes), per_address_(std::max(bytes / 4, platform::max_tape_bytes + body_step)) {}

bool Submissions::BodyMemory::try_take(const std::string& key, std::size_t bytes) {
  const std::lock_guard hold(lock_);
  std::size_t& address = by_address_[key];
  // A share larger than the whole goes alone, as the only body being read.
  if ((taken_ > 0 && taken_ + bytes > all_) || (address > 0 && address + bytes > per_address_)) {
    // The look-up above made an entry if there was none. Dropping it keeps refused addresses from
    // piling up in the map.
    if (address == 0) by_address_.erase(key);
    return false;
  }
  taken_ += bytes;
  address += bytes;
  return true;
}

void Submissions::BodyMemory::give_back(const std::string& key, std::size_t bytes) {
  const std::lock_guard hold(lock_);
  taken_ -= bytes;
  const auto address = by_address_.find(key);
  // The subtraction happens inside the condition. An address that holds nothing more leaves the
  // map.
  if (address != by_address_.end() && (address->second -= bytes) == 0) by_address_.erase(address);
}

bool Submissions::Permit::hold(std::size_t bytes) {
  if (bytes <= held_) return true;
  // Growing by whole steps spares the lock for small reads. With 65536 held, asking for 70000
  // takes another 65536, and requests up to 131072 then return at once. A refusal leaves held_ as
  // it was, so the destructor gives back exactly what was taken.
  const std::size_t more = std::max(bytes - held_, body_step);
  if (!memory_->try_take(key_, more)) return false;
  held_ += more;
  return true;
}

Outcome Submissions::busy_reading() {
  return refused(OutcomeKind::busy, "the board is busy reading tapes; try again in a moment",
                 busy_retry_s);
}

Outcome Submissions::too_large() {
  return refused(OutcomeKind::too_large,
                 "the tape is larger than " + std::to_string(platform::max_tape_bytes) + " bytes");
}

std::optional<Submissions::Permit> Submissions::admit(const std::string& address,
                                                      std::optional<std::uint64_t> declared,
                                                      Outcome& refusal) {
  // Comes first, so a body declared too large does not reach the rate limit. An undeclared length
  // passes here, and its reader must apply the limit as the bytes come.
  if (declared && *declared > platform::max_tape_bytes) {
    refusal = too_large();
    return std::nullopt;
  }
  if (const int wait_s = rate_.take(address); wait_s > 0) {
    refusal = refused(
        OutcomeKind::too_many,
        "too many tapes from this address; try again in " + std::to_string(wait_s) + " s", wait_s);
    return std::nullopt;
  }
  // A declared length reserves one step at most: 1000 bytes take 1000, five million take 65536. A
  // large claim alone holds no more memory than that.
  const std::size_t share = std::min<std::size_t>(declared.value_or(body_step), body_step);
  std::string key = address_key(address);
  if (!bodies_.try_take(key, share)) {
    refusal = busy_reading();
    return std::nullopt;
  }
  // The permit adopts the share just taken; its constructor takes none itself.
  return Permit(bodies_, std::move(key), share);
}

Outcome Submissions::submit(std::string_view tape) {
  std::optional<std::future<Verdict>> coming = replays_.verify(tape);
  if (!coming) {
    return refused(OutcomeKind::busy, "the board is busy replaying tapes; try again in a moment",
                   busy_retry_s);
  }
  const auto asked = std::chrono::steady_clock::now();
  // Blocks until the verdict comes, which also keeps the caller's tape alive for as long as the
  // verifier needs it.
  const Verdict verdict = coming->get();
  if (metrics_ != nullptr) {
    metrics_->replay(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  }
  switch (verdict.kind) {
    case VerdictKind::not_a_tape:
      return refused(OutcomeKind::not_a_tape, printable(verdict.reason, reason_bytes));
    case VerdictKind::no_game:
      return refused(OutcomeKind::no_game, verdict.reason);
    // The details go to the operator's log and the sender gets a general sentence; for cut_short
    // below, the sender is told the reason too.
    case VerdictKind::unavailable:
      note_("replays: " + verdict.reason);
      return refused(OutcomeKind::unavailable, "the board cannot replay tapes now; try again later",
                     unavailable_retry_s);
    case VerdictKind::cut_short:
      note_("replays: " + verdict.reason);
      return refused(OutcomeKind::unavailable, verdict.reason + "; try again later",
                     unavailable_retry_s);
    // The one kind that goes on to the storage; the others have returned.
    case VerdictKind::games:
      break;
  }
  std::vector<NewGame> games;
  for (const VerifiedGame& game : verdict.games) games.push_back({game.key, game.name, game.score});
  try {
    // The same answer whether the games are new or known: the tape is on the board.
    Submission submission = storage_.submit(tape, games, clock_());
    if (metrics_ != nullptr) {
      metrics_->games_stored(std::ranges::count_if(
          submission.games, [](const PostedGame& game) { return !game.known; }));
    }
    return {OutcomeKind::stored, {}, 0, std::move(submission)};
  } catch (const StorageError& failure) {
    note_(std::string("database: ") + failure.what());
    if (metrics_ != nullptr) metrics_->database_error();
    return refused(OutcomeKind::unavailable,
                   "the board's database is not answering; try again later", unavailable_retry_s);
  }
}

}  // namespace board
