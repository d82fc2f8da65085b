/*
 * Counts the bytes taken under one lock and lets callers either fail or wait when a share does not
 * fit.
 */
#include "board/memory_budget.h"

namespace board {

bool MemoryBudget::try_take(std::size_t bytes) {
  const std::lock_guard hold(lock_);
  // With a budget of 100, a share of 150 passes at 0 taken and fails at 1.
  if (taken_ != 0 && taken_ + bytes > bytes_) return false;
  taken_ += bytes;
  return true;
}

void MemoryBudget::take(std::size_t bytes) {
  std::unique_lock hold(lock_);
  freed_.wait(hold, [&] { return taken_ == 0 || taken_ + bytes <= bytes_; });
  taken_ += bytes;
}

void MemoryBudget::give_back(std::size_t bytes) {
  {
    const std::lock_guard hold(lock_);
    taken_ -= bytes;
  }
  // Waiters want different sizes, so all of them look again.
  freed_.notify_all();
}

}  // namespace board
